// What each entry of the Help menu shows, and how large its window is.
#pragma once

namespace help {

// The commands of the Help menu and its "&Menus && buttons" submenu, each entry one.
enum class HelpCommand {
    kOverview,
    kMenusAndButtons,  // opens the submenu
    kProductionMenu,
    kMapsMenu,
    kEditMenu,
    kMutateMenu,
    kOptionsMenu,
    kSymbols,
    kMaps,
    kRuleFormat,
    kScales,
    kNumbers,
    kMidiFiles,
    kPlay,
    kCommandLine,
    kTrouble,
    kLSystems,
    kCompatibility,
    kSystemInfo,
    kCredits,
    kCount
};

enum class HelpAction {
    kTopic,       // a text object of the help file in the topic window
    kPicture,     // the overview picture
    kSystemInfo,  // the text composed from what the GUI library detected
    kSubmenu,     // the entry opens the submenu of the menu topics
};

struct HelpEntry {
    HelpCommand command;
    const char* menu_text;  // the entry's text as the menu shows it, "&" marks included
    HelpAction action;
    int object;         // help file object for kTopic and kPicture
    int width, height;  // pixels: the topic window's box (kTopic, kSystemInfo)
};

// The entry of a command (every command below kCount has one).
const HelpEntry& help_entry(HelpCommand command);

// The Help menu top to bottom, and the submenu that kMenusAndButtons opens.
inline constexpr HelpCommand kHelpMenu[] = {
    HelpCommand::kOverview,      HelpCommand::kMenusAndButtons, HelpCommand::kSymbols,
    HelpCommand::kMaps,          HelpCommand::kRuleFormat,      HelpCommand::kScales,
    HelpCommand::kNumbers,       HelpCommand::kMidiFiles,       HelpCommand::kPlay,
    HelpCommand::kCommandLine,   HelpCommand::kTrouble,         HelpCommand::kLSystems,
    HelpCommand::kCompatibility, HelpCommand::kSystemInfo,      HelpCommand::kCredits,
};
inline constexpr HelpCommand kMenusAndButtonsMenu[] = {
    HelpCommand::kProductionMenu, HelpCommand::kMapsMenu,    HelpCommand::kEditMenu,
    HelpCommand::kMutateMenu,     HelpCommand::kOptionsMenu,
};

// Window sizes of the two topics that other windows' "&Help" buttons show.
constexpr int kMapsTopicWidth = 450, kMapsTopicHeight = 440;
constexpr int kPlayTopicWidth = 400, kPlayTopicHeight = 240;

}  // namespace help
