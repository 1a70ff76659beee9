// What each entry of the Help menu shows, and how large its window is.
#pragma once

namespace help {

enum class HelpAction {
    kTopic,       // a text object of the help file in the topic window
    kPicture,     // the overview picture
    kSystemInfo,  // the text composed from what the GUI library detected
};

struct HelpEntry {
    const char* menu_text;  // the entry's text as the menu shows it, "&" marks included
    HelpAction action;
    int object;         // help file object for kTopic and kPicture
    int width, height;  // pixels: the topic window's box (kTopic, kSystemInfo)
};

// The entry whose menu text is text (the Help menu and its "&Menus && buttons" submenu),
// or null for a text that is none of them.
const HelpEntry* help_entry(const char* text);

// Window sizes of the two topics that other windows' "&Help" buttons show.
constexpr int kMapsTopicWidth = 450, kMapsTopicHeight = 440;
constexpr int kPlayTopicWidth = 400, kPlayTopicHeight = 240;

}  // namespace help
