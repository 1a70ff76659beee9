// The libraries are never closed: their functions stay in tables until the program ends,
// and some (the synthesizer's audio threads) run until then.
#include "base/shared_library.h"

#include <dlfcn.h>

#include <cstdlib>

namespace base {

void* open_shared_library(const char* what, const char* file, std::string* error) {
    std::string path = file;
    const char* folder = std::getenv(kLibraryFolderVariable);
    if (folder != nullptr && *folder != '\0') path = std::string(folder) + "/" + file;
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        const char* reason = dlerror();
        *error =
            std::string(what) + " is not installed (" + (reason != nullptr ? reason : path) + ")";
    }
    return library;
}

void* find_library_symbol(void* library, const char* what, const char* file, const char* name,
                          std::string* error) {
    void* symbol = dlsym(library, name);
    if (symbol == nullptr) *error = std::string(what) + " in " + file + " has no " + name;
    return symbol;
}

}  // namespace base
