// Loads the program's data file (palette, font, pointers, icons) from QUARVDATA, the
// current folder, the program's folder or the install's share folder.
#include "gui/data_file.h"

#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <string>

namespace gui {

DATAFILE* data_file = nullptr;

static int object_count(DATAFILE* data) {
    int n = 0;
    while (data[n].type != DAT_END) ++n;
    return n;
}

static DATAFILE* try_load(const std::string& path) {
    DATAFILE* data = load_datafile(path.c_str());
    if (data != nullptr && object_count(data) < kDataObjectCount) {
        unload_datafile(data);
        return nullptr;
    }
    return data;
}

// The folder of the running executable, so that a build folder or an installed copy
// finds its own data file whatever the current directory is.
static std::string executable_folder(const char* argv0) {
    char buffer[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    std::string path = n > 0 ? std::string(buffer, static_cast<size_t>(n)) : std::string(argv0);
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

int load_data_file(const char* argv0) {
    const char* named = std::getenv("QUARVDATA");
    if (named != nullptr) {
        data_file = try_load(named);
    } else {
        const std::string folder = executable_folder(argv0);
        // Here, beside the program (a build folder), then where an install puts it.
        for (const std::string& path : {std::string("quarv.dat"), folder + "/quarv.dat",
                                        folder + "/../share/quarv/quarv.dat"}) {
            if (data_file == nullptr) data_file = try_load(path);
        }
    }
    return data_file != nullptr ? 0 : -1;
}

}  // namespace gui
