// Opening the outside libraries at run time: a missing library or function is refused
// with a text that names it, and QUARVLIBDIR moves the search to one folder.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "base/shared_library.h"

namespace {

// Sets QUARVLIBDIR (or clears it for null) for the test's lifetime.
class LibraryFolder {
   public:
    explicit LibraryFolder(const char* folder) {
        const char* old = std::getenv(base::kLibraryFolderVariable);
        had_ = old != nullptr;
        if (had_) old_ = old;
        if (folder != nullptr) {
            setenv(base::kLibraryFolderVariable, folder, 1);
        } else {
            unsetenv(base::kLibraryFolderVariable);
        }
    }
    ~LibraryFolder() {
        if (had_) {
            setenv(base::kLibraryFolderVariable, old_.c_str(), 1);
        } else {
            unsetenv(base::kLibraryFolderVariable);
        }
    }

   private:
    bool had_ = false;
    std::string old_;
};

TEST(SharedLibrary, MissingLibraryIsNamed) {
    struct Case {
        const char* folder;
        const char* file;
        const char* error;
    } cases[] = {
        {"/nonexistent", "libm.so.6",
         "Maths is not installed (/nonexistent/libm.so.6: cannot open shared object file: No "
         "such file or directory)"},
        {nullptr, "libquarv-nonexistent.so.1",
         "Maths is not installed (libquarv-nonexistent.so.1: cannot open shared object file: No "
         "such file or directory)"},
    };
    for (const Case& c : cases) {
        LibraryFolder folder(c.folder);
        std::string error;
        EXPECT_EQ(base::open_shared_library("Maths", c.file, &error), nullptr) << c.file;
        EXPECT_EQ(error, c.error);
    }
}

TEST(SharedLibrary, FunctionsFoundOrNamed) {
    LibraryFolder folder(nullptr);
    std::string error;
    void* maths = base::open_shared_library("Maths", "libm.so.6", &error);
    ASSERT_NE(maths, nullptr) << error;
    double (*cosine)(double) = nullptr;
    ASSERT_TRUE(base::find_library_symbol(maths, "Maths", "libm.so.6", "cos", &cosine, &error));
    EXPECT_EQ(cosine(0.5), std::cos(0.5));
    EXPECT_FALSE(base::find_library_symbol(maths, "Maths", "libm.so.6", "new_fluid_settings",
                                           &cosine, &error));
    EXPECT_EQ(cosine, nullptr);
    EXPECT_EQ(error, "Maths in libm.so.6 has no new_fluid_settings");
}

// A library of the right file name in the folder that is not the library asked for: it
// opens, and the first function it lacks is named.
TEST(SharedLibrary, FolderIsSearchedInstead) {
    char folder_name[] = "/tmp/quarv-libdir-XXXXXX";
    ASSERT_NE(mkdtemp(folder_name), nullptr);
    const std::string link = std::string(folder_name) + "/libfluidsynth.so.3";
    Dl_info maths;  // where this machine keeps the maths library
    double (*cosine)(double) = std::cos;
    ASSERT_NE(dladdr(reinterpret_cast<void*>(cosine), &maths), 0);
    ASSERT_EQ(symlink(maths.dli_fname, link.c_str()), 0) << maths.dli_fname;
    {
        LibraryFolder folder(folder_name);
        std::string error;
        void* library = base::open_shared_library("FluidSynth", "libfluidsynth.so.3", &error);
        ASSERT_NE(library, nullptr) << error;
        void* function = base::find_library_symbol(library, "FluidSynth", "libfluidsynth.so.3",
                                                   "new_fluid_settings", &error);
        EXPECT_EQ(function, nullptr);
        EXPECT_EQ(error, "FluidSynth in libfluidsynth.so.3 has no new_fluid_settings");
        EXPECT_NE(
            base::find_library_symbol(library, "FluidSynth", "libfluidsynth.so.3", "sqrt", &error),
            nullptr);
    }
    unlink(link.c_str());
    rmdir(folder_name);
}

}  // namespace
