// The help file: a data file of topic texts, a font and a picture, addressed by index.
// It is loaded for one window at a time and unloaded when that window closes.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace help {

// The objects of the help file, in the order the file holds them.
enum HelpObject {
    kCommandLineTopic = 0,
    kCreditsTopic = 1,
    kEditMenuTopic = 2,
    kCompatibilityTopic = 3,
    kHelpFont = 4,
    kNumbersTopic = 5,
    kLSystemsTopic = 6,
    kMapsTopic = 7,
    kMapsMenuTopic = 8,
    kMidiFilesTopic = 9,
    kMutateMenuTopic = 10,
    kOptionsMenuTopic = 11,
    kOverviewPicture = 12,
    kPlayTopic = 13,
    kProductionMenuTopic = 14,
    kRuleFormatTopic = 15,
    kScalesTopic = 16,
    kSymbolsTopic = 17,
    kTroubleTopic = 18,
    kHelpObjectCount = 19
};

// The files to try, in order: only the one QUARVHELP names when it is set (quarvhelp not
// null), else help.dat in the current directory, in program_folder, and in the
// share/quarv folder beside program_folder (an installed program).
std::vector<std::string> help_file_paths(const char* quarvhelp, const std::string& program_folder);

// Writes the credits topic into buffer (size bytes): the version line "Quarv version
// 0.7b, Dec 25 1998", then topic. Returns 0, or -1 when the buffer was too small (the
// text is then cut, but ended).
int compose_credits(const char* topic, char* buffer, size_t size);

}  // namespace help
