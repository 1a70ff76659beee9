// Outside libraries that only some commands need (the software synthesizer, the ALSA
// sequencer, the picture library) are opened when first used rather than linked, so that
// the programs start fast and run on machines without them.
#pragma once

#include <string>

namespace base {

// The environment variable naming a folder to open every such library from, instead of
// the system's search path; it also lets a test make a library missing.
constexpr const char kLibraryFolderVariable[] = "QUARVLIBDIR";

// Opens the shared library file (a file name such as "libfluidsynth.so.3"), from the
// folder named by QUARVLIBDIR when that is set. what names it for the user. Returns its
// handle, or null with "<what> is not installed (<the loader's reason>)" in error.
void* open_shared_library(const char* what, const char* file, std::string* error);

// The address of the function or variable name in library, or null with
// "<what> in <file> has no <name>" in error.
void* find_library_symbol(void* library, const char* what, const char* file, const char* name,
                          std::string* error);

// find_library_symbol into a typed slot (a function pointer or a pointer to a variable).
// Returns whether it was found.
template <typename Pointer>
bool find_library_symbol(void* library, const char* what, const char* file, const char* name,
                         Pointer* slot, std::string* error) {
    *slot = reinterpret_cast<Pointer>(find_library_symbol(library, what, file, name, error));
    return *slot != nullptr;
}

}  // namespace base
