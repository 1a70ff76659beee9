// Tests of the file selector's path rules.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "gui/core/drive_list.h"
#include "gui/core/path_rules.h"

namespace {

// The buffer is larger than the sizes the tests pass, so size is a limit for normalise_path to
// respect and not the real end of the memory. It must not exceed 512.
std::string normalised(const char* in, size_t size = 256, int* result = nullptr) {
    char path[512];
    std::snprintf(path, sizeof path, "%s", in);
    int r = gui::normalise_path(path, size);
    if (result != nullptr) *result = r;
    return path;
}

// EXPECT is used because ASSERT returns without a value and so does not compile in a function that
// returns a string.
std::string current_directory() {
    char cwd[PATH_MAX];
    EXPECT_NE(getcwd(cwd, sizeof cwd), nullptr);
    return cwd;
}

}  // namespace

// A final "." or ".." stands for a directory, so the result ends in a slash: "/a/b/.." gives
// "/a/". Going up from the root stays at the root, names such as "..b" are ordinary, and an empty
// path stays empty.
TEST(PathRules, NormaliseResolvesDotsAndKeepsTheTrailingSlash) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"/a/b/../c", "/a/c"},
        {"/a/./b/", "/a/b/"},
        {"/a/b/..", "/a/"},
        {"/a/b/.", "/a/b/"},
        {"/..", "/"},
        {"/../x", "/x"},
        {"/a/../../b/", "/b/"},
        {"//a///b", "/a/b"},
        {"/", "/"},
        {"/Mixed Case/Song.MID", "/Mixed Case/Song.MID"},
        {"/a/..b/c..", "/a/..b/c.."},
        {"", ""},
    };
    for (const Case& c : cases) {
        // Starts at a value other than the expected 0, so the call itself must have set it.
        int result = 1;
        EXPECT_EQ(normalised(c.in, 256, &result), c.out) << c.in;
        EXPECT_EQ(result, 0) << c.in;
    }
}

TEST(PathRules, NormaliseFillsInTheCurrentDirectory) {
    std::string cwd = current_directory();
    EXPECT_EQ(normalised("song.mid"), cwd + "/song.mid");
    EXPECT_EQ(normalised("./sub/"), cwd + "/sub/");
    // The parent is what precedes the last slash. For "/tmp" that is the empty string, and the
    // expected result becomes "/".
    std::string parent = cwd.substr(0, cwd.rfind('/'));
    EXPECT_EQ(normalised(".."), parent + "/");
}

TEST(PathRules, NormaliseRefusesAResultThatDoesNotFit) {
    int result = 0;
    // "/abc/def" has 8 characters and needs 9 bytes with its final null, so size 8 is refused and
    // the path stays as given, while 9 is enough.
    EXPECT_EQ(normalised("/abc/def", 8, &result), "/abc/def");
    EXPECT_EQ(result, -1);
    EXPECT_EQ(normalised("/abc/def", 9, &result), "/abc/def");
    EXPECT_EQ(result, 0);
    EXPECT_EQ(normalised("/abc/../d", 3, &result), "/d");  // the result fits, the input need not
    EXPECT_EQ(result, 0);
}

// The length counts up to and including the last slash: "/a/b/" is 5. A path without a slash has
// directory length 0 and is all file name.
TEST(PathRules, DirectoryPartAndFileName) {
    struct Case {
        const char* path;
        size_t directory_length;
        bool has_file_name;
    } cases[] = {
        {"/a/b/song.mid", 5, true}, {"/a/b/", 5, false}, {"/", 1, false},
        {"song.mid", 0, true},      {"", 0, false},      {"/song", 1, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(gui::directory_length(c.path), c.directory_length) << c.path;
        EXPECT_EQ(gui::has_file_name(c.path), c.has_file_name) << c.path;
    }
}

// The text after the last dot must equal one of the extensions, which may be separated by
// semicolons, commas or spaces. A filter that is null, empty or made of separators alone lets
// everything through.
TEST(PathRules, FilterMatchesExtensionsIgnoringCase) {
    struct Case {
        const char* filter;
        const char* name;
        bool matches;
    } cases[] = {
        {"mid", "song.mid", true},
        {"mid", "SONG.MID", true},
        {"mid", "song.midi", false},
        {"mid", "mid", false},
        {"mid", "a.tar.mid", true},
        {"mid", "song.mid.bak", false},
        {"ini;map", "quarv.ini", true},
        {"ini;map", "x.Map", true},
        {"ini;map", "x.mid", false},
        {"l;ls;qv", "bush.l", true},
        {"l;ls;qv", "bush.ls", true},
        {"l;ls;qv", "bush.lsx", false},
        {"exe, com bat", "run.bat", true},
        {"exe, com bat", "run.com", true},
        {"exe, com bat", "run.sh", false},
        {nullptr, "anything", true},
        {"", "anything", true},
        {"; ,", "anything", true},
        {"out", ".out", true},
        {"mid", "song.", false},
    };
    // A null filter is replaced for the message, since streaming a null char pointer is undefined.
    for (const Case& c : cases)
        EXPECT_EQ(gui::filter_matches(c.filter, c.name), c.matches)
            << (c.filter ? c.filter : "(null)") << " " << c.name;
}

// Single means exactly one extension; a filter that lets everything through names none and does
// not count.
TEST(PathRules, SingleExtensionFilters) {
    EXPECT_TRUE(gui::filter_is_single("mid"));
    EXPECT_TRUE(gui::filter_is_single("out"));
    EXPECT_FALSE(gui::filter_is_single("ini;map"));
    EXPECT_FALSE(gui::filter_is_single("exe,com"));
    EXPECT_FALSE(gui::filter_is_single("exe com"));
    EXPECT_FALSE(gui::filter_is_single(""));
    EXPECT_FALSE(gui::filter_is_single(nullptr));
}

// Dots are looked for in the file name alone, so "/d.dir/song" still gets its extension, while the
// leading dot of ".hidden" counts as having one.
TEST(PathRules, DefaultExtensionOnlyForASingleFilterAndANameWithoutDot) {
    struct Case {
        const char* path;
        const char* filter;
        const char* out;
    } cases[] = {
        {"/d/SONG", "mid", "/d/SONG.mid"},         {"/d/SONG", "ini;map", "/d/SONG"},
        {"/d/SONG", nullptr, "/d/SONG"},           {"/d/song.x", "mid", "/d/song.x"},
        {"/d.dir/song", "mid", "/d.dir/song.mid"}, {"/d/.hidden", "mid", "/d/.hidden"},
    };
    for (const Case& c : cases) {
        char path[256];
        std::snprintf(path, sizeof path, "%s", c.path);
        EXPECT_EQ(gui::add_default_extension(path, sizeof path, c.filter), 0) << c.path;
        EXPECT_STREQ(path, c.out);
    }
    // The array holds the name but not the completed one, and the name must come back unchanged,
    // not cut or half extended.
    char path[10] = "/d/song";  // "/d/song.mid" needs 12 bytes
    EXPECT_EQ(gui::add_default_extension(path, sizeof path, "mid"), -1);
    EXPECT_STREQ(path, "/d/song");
}

// Save Rule File As with "edited" must write a file that Load Rule File lists: the save
// selector completes a bare name from the proposal, else from the filter's first entry.
TEST(PathRules, SaveExtensionForFiltersOfSeveralExtensions) {
    // The extension of the proposed name wins if the filter contains it, and keeps its letter
    // case; otherwise the first one in the filter is used. A name that already has an extension,
    // or a filter without several, leaves the path alone.
    struct Case {
        const char* path;
        const char* filter;
        const char* proposal;
        const char* out;
    } cases[] = {
        {"/d/edited", "l;ls;qv", "/r/plant.ls", "/d/edited.ls"},
        {"/d/edited", "l;ls;qv", "/r/mutation.qv", "/d/edited.qv"},
        {"/d/mine", "ini;map", "/r/quarv.ini", "/d/mine.ini"},
        {"/d/mine", "ini;map", "/r/SONG.MAP", "/d/mine.MAP"},   // letter case as proposed
        {"/d/mine", "ini;map", "/r/notes.txt", "/d/mine.ini"},  // not in the filter
        {"/d/mine", "ini;map", "/r/", "/d/mine.ini"},           // no proposed name
        {"/d/mine", "ini;map", "/r.x/quarv", "/d/mine.ini"},    // a dot in the folder only
        {"/d/mine", "ini;map", "/r/quarv.", "/d/mine.ini"},
        {"/d/mine", " ini;map", "", "/d/mine.ini"},
        {"/d/mine.old", "ini;map", "/r/quarv.ini", "/d/mine.old"},  // has an extension
        {"/d.dir/mine", "ini;map", "/r/quarv.map", "/d.dir/mine.map"},
        {"/d/song", "mid", "/r/x.ls", "/d/song"},  // single filters: the selector's own rule
        {"/d/song", "", "/r/x.ls", "/d/song"},
        {"/d/song", nullptr, "/r/x.ls", "/d/song"},
    };
    for (const Case& c : cases) {
        char path[256];
        // The function extends the path in place, so each case works on a copy with room to grow.
        std::snprintf(path, sizeof path, "%s", c.path);
        EXPECT_EQ(gui::add_save_extension(path, sizeof path, c.filter, c.proposal), 0) << c.path;
        EXPECT_STREQ(path, c.out) << c.proposal;
    }
    char path[10] = "/d/song";  // "/d/song.ini" needs 12 bytes
    EXPECT_EQ(gui::add_save_extension(path, sizeof path, "ini;map", "quarv.ini"), -1);
    EXPECT_STREQ(path, "/d/song");
}

TEST(PathRules, TypedCharacters) {
    // Backspace and 127 are let through although they print nothing. The list type is spelled out
    // because a braced list mixing char and int has no type the loop could deduce.
    for (int c : std::initializer_list<int>{'\b', ' ', 'a', 'Z', '/', '~', ':', '*', 127})
        EXPECT_TRUE(gui::path_char_accepted(c)) << c;
    // Other control characters are refused, and so is everything tried from 128 up, including a
    // code that does not fit in a char.
    for (int c : std::initializer_list<int>{0, '\t', '\r', '\n', 27, 31, 128, 0xE9, 0x263A})
        EXPECT_FALSE(gui::path_char_accepted(c)) << c;
}

TEST(PathRules, EnterActions) {
    char dir_template[] = "/tmp/quarv_enter_XXXXXX";
    ASSERT_NE(mkdtemp(dir_template), nullptr);
    std::string dir = dir_template;
    ASSERT_EQ(mkdir((dir + "/sub").c_str(), 0755), 0);
    std::FILE* file = std::fopen((dir + "/song.mid").c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fclose(file);
    // A link to a directory must act as a directory, so the cases below expect link and sub to
    // behave alike.
    ASSERT_EQ(symlink((dir + "/sub").c_str(), (dir + "/link").c_str()), 0);

    using gui::EnterAction;
    // A final slash means rescan even if the directory does not exist. Without one, an existing
    // directory is entered, and anything else is accepted, including a missing file, which may be
    // a new name to save under.
    struct Case {
        std::string path;
        EnterAction action;
    } cases[] = {
        {dir + "/", EnterAction::kRescan},
        {dir + "/nothing/", EnterAction::kRescan},
        {dir + "/sub", EnterAction::kEnterDirectory},
        {dir + "/link", EnterAction::kEnterDirectory},
        {dir, EnterAction::kEnterDirectory},
        {dir + "/song.mid", EnterAction::kAccept},
        {dir + "/missing", EnterAction::kAccept},
        {"", EnterAction::kAccept},
    };
    for (const Case& c : cases)
        EXPECT_EQ(gui::path_enter_action(c.path.c_str()), c.action) << c.path;

    // rmdir removes empty directories only, so the link and the file go first, then sub, then the
    // directory around it.
    std::remove((dir + "/link").c_str());
    std::remove((dir + "/song.mid").c_str());
    rmdir((dir + "/sub").c_str());
    rmdir(dir.c_str());
}

// The home directory is listed after the root if it is an absolute path other than "/". It is
// normalised and given a final slash: "/home/./u/../v" becomes "/home/v/".
TEST(DriveList, RootAndHome) {
    using List = std::vector<std::string>;
    EXPECT_EQ(gui::drive_entries(nullptr), List{"/"});
    EXPECT_EQ(gui::drive_entries(""), List{"/"});
    EXPECT_EQ(gui::drive_entries("/"), List{"/"});
    EXPECT_EQ(gui::drive_entries("relative"), List{"/"});
    EXPECT_EQ(gui::drive_entries("/home/u"), (List{"/", "/home/u/"}));
    EXPECT_EQ(gui::drive_entries("/home/u/"), (List{"/", "/home/u/"}));
    EXPECT_EQ(gui::drive_entries("/home/./u/../v"), (List{"/", "/home/v/"}));
}

// A path belongs to an entry if it starts with the whole entry, slash included. That is why
// "/home/user2/x" and even "/home/u" fall back to the root at index 0, as does an empty path.
TEST(DriveList, SelectionFollowsThePath) {
    std::vector<std::string> drives = {"/", "/home/u/"};
    EXPECT_EQ(gui::drive_index_for_path(drives, "/home/u/song.mid"), 1);
    EXPECT_EQ(gui::drive_index_for_path(drives, "/home/u/"), 1);
    EXPECT_EQ(gui::drive_index_for_path(drives, "/home/u"), 0);
    EXPECT_EQ(gui::drive_index_for_path(drives, "/home/user2/x"), 0);
    EXPECT_EQ(gui::drive_index_for_path(drives, "/tmp/"), 0);
    EXPECT_EQ(gui::drive_index_for_path(drives, ""), 0);
}
