// Tests of the configuration file: its editor line, where it is read and written.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "base/settings.h"
#include "gui/core/config_file.h"

namespace {

// Each test runs in a fresh directory of its own, without QUARVCFG.
class ConfigFile : public ::testing::Test {
   protected:
    // The default configuration file is a bare name looked up in the current directory, so moving
    // into a new one keeps the tests away from a real file. QUARVCFG is removed because it would
    // direct reading elsewhere.
    void SetUp() override {
        ASSERT_NE(getcwd(old_directory, sizeof old_directory), nullptr);
        std::string pattern = ::testing::TempDir() + "quarv_cfg_XXXXXX";
        // mkdtemp fills in the X's in place, so the pattern is copied to a writable buffer, which
        // also keeps the name for TearDown.
        std::strcpy(directory, pattern.c_str());
        ASSERT_NE(mkdtemp(directory), nullptr);
        ASSERT_EQ(chdir(directory), 0);
        unsetenv("QUARVCFG");
        gui::editor_path[0] = '\0';
    }
    void TearDown() override {
        unsetenv("QUARVCFG");
        gui::editor_path[0] = '\0';
        // The process leaves the directory before it is deleted; otherwise the next SetUp would
        // call getcwd in a directory that no longer exists.
        ASSERT_EQ(chdir(old_directory), 0);
        std::string clean = std::string("rm -rf '") + directory + "'";
        ASSERT_EQ(std::system(clean.c_str()), 0);
    }
    // Binary mode puts "\r\n" on disk unchanged. The temporary stream closes at the end of the
    // statement, so the file is complete when the helper returns.
    static void write(const char* path, const std::string& text) {
        std::ofstream(path, std::ios::binary) << text;
    }
    // A file that cannot be opened also reads as "", so the tests compare the result with text
    // that is not empty.
    static std::string read(const char* path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    char old_directory[4096];
    char directory[4096];
};

TEST_F(ConfigFile, ReadsTheFirstLineWithoutItsLineEnd) {
    struct Case {
        std::string file;
        std::string editor;
    };
    // Stands for a line that may be longer than the buffer; the expected path keeps
    // kEditorPathSize - 1 characters and leaves one for the final null.
    const std::string long_line(300, 'e');
    const Case cases[] = {
        {"/usr/bin/vi", "/usr/bin/vi"},
        {"/usr/bin/vi\n", "/usr/bin/vi"},
        {"/usr/bin/vi\r\n", "/usr/bin/vi"},
        {"/opt/My Editor/ed --wait\n/second/line\n", "/opt/My Editor/ed --wait"},
        {"", ""},
        {"\n/usr/bin/vi\n", ""},
        {long_line, long_line.substr(0, gui::kEditorPathSize - 1)},
    };
    for (const Case& c : cases) {
        // Starting from some other text shows that an empty file or empty first line clears the
        // path and does not merely leave it alone.
        std::strcpy(gui::editor_path, "before");
        write("quarv.cfg", c.file);
        EXPECT_EQ(gui::read_configuration(), 0);
        EXPECT_EQ(gui::editor_path, c.editor) << c.file;
    }
}

TEST_F(ConfigFile, MissingFileLeavesTheEditorPath) {
    EXPECT_EQ(gui::read_configuration(), -1);
    EXPECT_STREQ(gui::editor_path, "");
    // From here quarv.cfg exists but the variable names a missing file, so -1 also shows that
    // reading does not fall back to the default.
    setenv("QUARVCFG", "/nonexistent/quarv.cfg", 1);
    write("quarv.cfg", "/usr/bin/vi");  // not read: the variable names the file
    EXPECT_EQ(gui::read_configuration(), -1);
    EXPECT_STREQ(gui::editor_path, "");
}

// Reading follows QUARVCFG while writing goes to quarv.cfg in the current directory, so the file
// named by the variable keeps its contents.
TEST_F(ConfigFile, ReadsTheNamedFileButWritesHere) {
    mkdir("elsewhere", 0700);
    write("elsewhere/my.cfg", "/usr/bin/emacs\n");
    setenv("QUARVCFG", "elsewhere/my.cfg", 1);
    EXPECT_STREQ(gui::configuration_path(), "elsewhere/my.cfg");
    ASSERT_EQ(gui::read_configuration(), 0);
    EXPECT_STREQ(gui::editor_path, "/usr/bin/emacs");

    std::strcpy(gui::editor_path, "/usr/bin/nano");
    EXPECT_EQ(gui::write_configuration(), 0);
    EXPECT_EQ(read("quarv.cfg"), "/usr/bin/nano");  // no line end
    EXPECT_EQ(read("elsewhere/my.cfg"), "/usr/bin/emacs\n");

    // An empty variable counts as not set.
    setenv("QUARVCFG", "", 1);
    EXPECT_STREQ(gui::configuration_path(), "quarv.cfg");
}

TEST_F(ConfigFile, WrittenPathReadsBackWhole) {
    // The longest path the buffer holds, far beyond one short line.
    std::string path = "/opt/" + std::string(gui::kEditorPathSize - 9, 'x') + "/ed";
    // 5 characters of "/opt/", kEditorPathSize - 9 of x and 3 of "/ed" add up to kEditorPathSize -
    // 1, the most that fits with the final null.
    ASSERT_EQ(path.size(), static_cast<size_t>(gui::kEditorPathSize - 1));
    std::strcpy(gui::editor_path, path.c_str());
    ASSERT_EQ(gui::write_configuration(), 0);
    // Emptied so that the path compared below can come from nowhere but the file.
    gui::editor_path[0] = '\0';
    ASSERT_EQ(gui::read_configuration(), 0);
    EXPECT_EQ(gui::editor_path, path);
}

TEST_F(ConfigFile, UnwritableFileFails) {
    mkdir("quarv.cfg", 0700);  // a directory cannot be opened for writing
    std::strcpy(gui::editor_path, "/usr/bin/vi");
    EXPECT_EQ(gui::write_configuration(), -1);
    EXPECT_STREQ(gui::editor_path, "/usr/bin/vi");
}

}  // namespace

TEST_F(ConfigFile, FollowFilesIsASecondLineWrittenOnlyWhileOn) {
    struct Case {
        std::string file;
        int follow;  // the setting after reading, from off
    };
    // In the last case the words follow 300 characters on the same line. What is left of an
    // overlong first line must be skipped, not taken for the second line.
    const Case cases[] = {
        {"/usr/bin/vi\nfollow files", 1},
        {"/usr/bin/vi\r\nfollow files\r\n", 1},
        {"\nfollow files\n", 1},
        {"follow files", 0},  // the first line is the editor, whatever it says
        {"/usr/bin/vi\nfollow files later", 0},
        {std::string(300, 'e') + "follow files\n", 0},
    };
    for (const Case& c : cases) {
        // Each case starts from off, so a 1 left by the case before cannot pass for one read from
        // the file.
        base::settings.follow_files = 0;
        write("quarv.cfg", c.file);
        EXPECT_EQ(gui::read_configuration(), 0);
        EXPECT_EQ(base::settings.follow_files, c.follow) << c.file;
    }
    std::strcpy(gui::editor_path, "/usr/bin/vi");
    base::settings.follow_files = 1;
    EXPECT_EQ(gui::write_configuration(), 0);
    EXPECT_EQ(read("quarv.cfg"), "/usr/bin/vi\nfollow files");
    base::settings.follow_files = 0;
    EXPECT_EQ(gui::read_configuration(), 0);
    EXPECT_EQ(base::settings.follow_files, 1);
    EXPECT_STREQ(gui::editor_path, "/usr/bin/vi");
    // Writing with the setting off must drop the second line from the existing file. It also
    // leaves the setting off for later tests, since SetUp does not reset it.
    base::settings.follow_files = 0;
    EXPECT_EQ(gui::write_configuration(), 0);
    EXPECT_EQ(read("quarv.cfg"), "/usr/bin/vi");
}
