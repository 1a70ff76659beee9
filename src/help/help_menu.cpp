#include "help/help_menu.h"

#include <cstring>

#include "help/help_file.h"

namespace help {

// clang-format off
static const HelpEntry entries[] = {
    /* (menu text)                    (action)                (object)              (w)  (h) */
    {"process &Overview",            HelpAction::kPicture,    kOverviewPicture,      0,   0},
    {"&Production",                  HelpAction::kTopic,      kProductionMenuTopic, 350, 440},
    {"&Maps",                        HelpAction::kTopic,      kMapsMenuTopic,       350, 440},
    {"&Edit",                        HelpAction::kTopic,      kEditMenuTopic,       350, 440},
    {"m&Utate",                      HelpAction::kTopic,      kMutateMenuTopic,     350, 440},
    {"&Options",                     HelpAction::kTopic,      kOptionsMenuTopic,    350, 440},
    {"&Symbol alphabet",             HelpAction::kTopic,      kSymbolsTopic,        370, 440},
    {"m&Aps && map files",           HelpAction::kTopic,      kMapsTopic,           kMapsTopicWidth, kMapsTopicHeight},
    {"&Rule file format",            HelpAction::kTopic,      kRuleFormatTopic,     400, 340},
    {"s&Cales",                      HelpAction::kTopic,      kScalesTopic,         250, 440},
    {"instrument/timbre &Numbers",   HelpAction::kTopic,      kNumbersTopic,        550, 440},
    {"m&Idi files",                  HelpAction::kTopic,      kMidiFilesTopic,      350, 440},
    {"&Play",                        HelpAction::kTopic,      kPlayTopic,           kPlayTopicWidth, kPlayTopicHeight},
    {"&DOS command line",            HelpAction::kTopic,      kCommandLineTopic,    500, 440},
    {"&Trouble",                     HelpAction::kTopic,      kTroubleTopic,        450, 440},
    {"&L-systems",                   HelpAction::kTopic,      kLSystemsTopic,       500, 440},
    {"rules c&Ompatibility",         HelpAction::kTopic,      kCompatibilityTopic,  450, 440},
    {"s&Yystem info",                HelpAction::kSystemInfo, -1,                   350, 240},
    {"Quarv c&Redits",               HelpAction::kTopic,      kCreditsTopic,        250, 290},
};
// clang-format on

const HelpEntry* help_entry(const char* text) {
    if (text == nullptr) return nullptr;
    for (const HelpEntry& entry : entries)
        if (std::strcmp(entry.menu_text, text) == 0) return &entry;
    return nullptr;
}

}  // namespace help
