// Finds the help file and composes the credits topic from its text.
#include "help/help_file.h"

#include <cstdio>

#include "base/version.h"

namespace help {

std::vector<std::string> help_file_paths(const char* quarvhelp, const std::string& program_folder) {
    // A named file is the user's choice: falling back to another one would hide a wrong name.
    if (quarvhelp != nullptr) return {quarvhelp};
    std::vector<std::string> paths = {"help.dat"};
    if (!program_folder.empty()) {
        paths.push_back(program_folder + "/help.dat");
        // An installed program: PREFIX/bin/quarv and PREFIX/share/quarv/help.dat.
        paths.push_back(program_folder + "/../share/quarv/help.dat");
    }
    return paths;
}

int compose_credits(const char* topic, char* buffer, size_t size) {
    int n = std::snprintf(buffer, size, "Quarv version %s, %s\n%s", base::kVersion,
                          base::kBuildDate, topic);
    return n >= 0 && static_cast<size_t>(n) < size ? 0 : -1;
}

}  // namespace help
