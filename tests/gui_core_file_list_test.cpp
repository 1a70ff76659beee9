// Tests of the file selector's directory listing: order, filter, links and odd entries.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "gui/core/file_list.h"

namespace {

using Entries = std::vector<std::string>;

// A directory of files and subdirectories, removed again after each test.
class FileListTest : public ::testing::Test {
   protected:
    // The path is kept with its final slash, so the tests can append a name directly, and
    // scan_directory takes it as a directory to list.
    void SetUp() override {
        char name[] = "/tmp/quarv_list_XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        dir_ = name;
        dir_ += "/";
    }
    void TearDown() override { ASSERT_EQ(std::system(("rm -rf '" + dir_ + "'").c_str()), 0); }

    // Creates an empty file. Its ASSERT returns from this helper alone, so the test goes on after
    // recording the failure.
    void make_file(const std::string& name) {
        std::FILE* file = std::fopen((dir_ + name).c_str(), "w");
        ASSERT_NE(file, nullptr);
        std::fclose(file);
    }
    void make_dir(const std::string& name) { ASSERT_EQ(mkdir((dir_ + name).c_str(), 0755), 0); }

    std::string dir_;
    gui::FileList list_;
};

}  // namespace

// In byte order capitals come before "_" and "_" before small letters, so "Zed" precedes "_x" and
// "_x" precedes "a.ls". Names starting with a dot are left out, for files and directories alike.
TEST_F(FileListTest, DirectoriesFirstThenFilesInByteOrder) {
    for (const char* name : {"b.mid", "B.mid", "a.ls", "_x", "Zed"}) make_file(name);
    for (const char* name : {"sub", "Alpha", "zz"}) make_dir(name);
    make_file(".hidden");
    make_dir(".config");

    // There is no song.mid here: just the directory part of the path counts, so a name typed but
    // not yet created does no harm.
    ASSERT_EQ(gui::scan_directory(list_, (dir_ + "song.mid").c_str(), nullptr), 0);
    EXPECT_EQ(list_.directory, dir_);
    EXPECT_EQ(list_.entries,
              (Entries{"../", "Alpha/", "sub/", "zz/", "B.mid", "Zed", "_x", "a.ls", "b.mid"}));
}

// The filter ignores letter case, so Q2.MAP passes "map", while the file named plain "ini" has no
// extension and is dropped. The directory x.mid stays under both filters.
TEST_F(FileListTest, FilterDropsFilesButNeverDirectories) {
    for (const char* name : {"q.ini", "Q2.MAP", "song.mid", "notes.txt", "ini"}) make_file(name);
    make_dir("maps.dir");
    make_dir("x.mid");

    ASSERT_EQ(gui::scan_directory(list_, dir_.c_str(), "ini;map"), 0);
    EXPECT_EQ(list_.entries, (Entries{"../", "maps.dir/", "x.mid/", "Q2.MAP", "q.ini"}));
    ASSERT_EQ(gui::scan_directory(list_, dir_.c_str(), "mid"), 0);
    EXPECT_EQ(list_.entries, (Entries{"../", "maps.dir/", "x.mid/", "song.mid"}));
}

TEST_F(FileListTest, LinksCountAsWhatTheyPointToAndOddEntriesAreLeftOut) {
    make_dir("real");
    make_file("f.mid");
    ASSERT_EQ(symlink((dir_ + "real").c_str(), (dir_ + "dirlink").c_str()), 0);
    ASSERT_EQ(symlink((dir_ + "f.mid").c_str(), (dir_ + "filelink.mid").c_str()), 0);
    // Nothing is ever created under the name "gone", so this link leads nowhere.
    ASSERT_EQ(symlink((dir_ + "gone").c_str(), (dir_ + "broken.mid").c_str()), 0);
    // The pipe and the broken link carry the wanted extension, so it is their kind that keeps them
    // out of the list, not the filter.
    ASSERT_EQ(mkfifo((dir_ + "pipe.mid").c_str(), 0644), 0);

    ASSERT_EQ(gui::scan_directory(list_, dir_.c_str(), "mid"), 0);
    // Links appear under their own names: dirlink gets the slash of a directory and filelink.mid
    // sorts among the files.
    EXPECT_EQ(list_.entries, (Entries{"../", "dirlink/", "real/", "f.mid", "filelink.mid"}));
}

// Both scans use the same list, so sub/ or outer.mid would still be there if the second scan added
// to the entries and did not replace them.
TEST_F(FileListTest, RescanReplacesTheEntries) {
    make_dir("sub");
    make_file("sub/inner.mid");
    make_file("outer.mid");
    ASSERT_EQ(gui::scan_directory(list_, dir_.c_str(), nullptr), 0);
    ASSERT_EQ(gui::scan_directory(list_, (dir_ + "sub/").c_str(), nullptr), 0);
    EXPECT_EQ(list_.directory, dir_ + "sub/");
    EXPECT_EQ(list_.entries, (Entries{"../", "inner.mid"}));
}

TEST_F(FileListTest, UnreadableDirectoryIsAnError) {
    // Fills the list first, so the empty list expected at the end shows that the failed scan
    // cleared it. The directory is still set to the one asked for.
    ASSERT_EQ(gui::scan_directory(list_, dir_.c_str(), nullptr), 0);
    EXPECT_EQ(gui::scan_directory(list_, (dir_ + "missing/x.mid").c_str(), nullptr), -1);
    EXPECT_EQ(list_.directory, dir_ + "missing/");
    EXPECT_TRUE(list_.entries.empty());
}

TEST(FileList, RootHasNoParentEntry) {
    gui::FileList list;
    ASSERT_EQ(gui::scan_directory(list, "/", nullptr), 0);
    // Without this an empty list would pass, as the loop below would check nothing.
    ASSERT_FALSE(list.entries.empty());
    // A first character other than "." rules out "../" as well as hidden names.
    for (const std::string& entry : list.entries) EXPECT_NE(entry[0], '.') << entry;
}

TEST(FileList, InsertStopsAtTheLimitAndDropsDot) {
    gui::FileList list;
    insert_entry(list, ".", true);
    EXPECT_TRUE(list.entries.empty());
    char name[16];
    // Zero padding to five digits makes byte order equal number order, so the last name, f02047,
    // belongs to a limit of 2,048 entries.
    for (int i = 0; i < gui::kMaxFileEntries; ++i) {
        std::snprintf(name, sizeof name, "f%05d", i);
        insert_entry(list, name, false);
    }
    // Past the limit nothing more goes in, not even a name that would sort first.
    insert_entry(list, "a_directory", true);
    // Both late names sort before "f00000", so an insertion that pushed out the last entry would
    // show at the front.
    insert_entry(list, "a_file", false);
    ASSERT_EQ(list.entries.size(), static_cast<size_t>(gui::kMaxFileEntries));
    EXPECT_EQ(list.entries.front(), "f00000");
    EXPECT_EQ(list.entries.back(), "f02047");
}
