// The table of the Help menu's entries: topic, picture and window size of each.
#include "help/help_menu.h"

#include "help/help_file.h"

namespace help {

// clang-format off
static const HelpEntry entries[] = {
    /* (command)                      (menu text)                     (action)                (object)              (w)  (h) */
    {HelpCommand::kOverview,          "process &Overview",            HelpAction::kPicture,    kOverviewPicture,      0,   0},
    {HelpCommand::kMenusAndButtons,   "&Menus && buttons",            HelpAction::kSubmenu,    -1,                    0,   0},
    {HelpCommand::kProductionMenu,    "&Production",                  HelpAction::kTopic,      kProductionMenuTopic, 350, 440},
    {HelpCommand::kMapsMenu,          "&Maps",                        HelpAction::kTopic,      kMapsMenuTopic,       350, 440},
    {HelpCommand::kEditMenu,          "&Edit",                        HelpAction::kTopic,      kEditMenuTopic,       350, 440},
    {HelpCommand::kMutateMenu,        "m&Utate",                      HelpAction::kTopic,      kMutateMenuTopic,     350, 440},
    {HelpCommand::kOptionsMenu,       "&Options",                     HelpAction::kTopic,      kOptionsMenuTopic,    350, 440},
    {HelpCommand::kSymbols,           "&Symbol alphabet",             HelpAction::kTopic,      kSymbolsTopic,        370, 440},
    {HelpCommand::kMaps,              "m&Aps && map files",           HelpAction::kTopic,      kMapsTopic,           kMapsTopicWidth, kMapsTopicHeight},
    {HelpCommand::kRuleFormat,        "&Rule file format",            HelpAction::kTopic,      kRuleFormatTopic,     400, 340},
    {HelpCommand::kScales,            "s&Cales",                      HelpAction::kTopic,      kScalesTopic,         250, 440},
    {HelpCommand::kNumbers,           "instrument/timbre &Numbers",   HelpAction::kTopic,      kNumbersTopic,        550, 440},
    {HelpCommand::kMidiFiles,         "m&Idi files",                  HelpAction::kTopic,      kMidiFilesTopic,      350, 440},
    {HelpCommand::kPlay,              "&Play",                        HelpAction::kTopic,      kPlayTopic,           kPlayTopicWidth, kPlayTopicHeight},
    {HelpCommand::kCommandLine,       "&DOS command line",            HelpAction::kTopic,      kCommandLineTopic,    500, 440},
    {HelpCommand::kTrouble,           "&Trouble",                     HelpAction::kTopic,      kTroubleTopic,        450, 440},
    {HelpCommand::kLSystems,          "&L-systems",                   HelpAction::kTopic,      kLSystemsTopic,       500, 440},
    {HelpCommand::kCompatibility,     "r&Ules compatibility",         HelpAction::kTopic,      kCompatibilityTopic,  450, 440},
    {HelpCommand::kSystemInfo,        "s&Yystem info",                HelpAction::kSystemInfo, -1,                   350, 240},
    {HelpCommand::kCredits,           "Quarv cr&Edits",               HelpAction::kTopic,      kCreditsTopic,        250, 290},
};
// clang-format on
static_assert(sizeof entries / sizeof entries[0] == static_cast<int>(HelpCommand::kCount),
              "one help entry per help command");

// The command's numeric value is the row number, so the table rows must stand in the same order as
// the HelpCommand enumerators: kMaps has the value 8 and row 8 holds kMapsTopic at 450 by 440. The
// static_assert compares only the counts; two swapped rows still compile and open each other's
// topics. A new command therefore needs its row at the matching place. kCount is no command: as an
// index, it lies one past the last row. The reference points into a static table and stays valid.
// Look at action before using object, which is -1 for kSubmenu and kSystemInfo.
const HelpEntry& help_entry(HelpCommand command) {
    // The table is in command order.
    return entries[static_cast<int>(command)];
}

}  // namespace help
