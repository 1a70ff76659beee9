// Tests of the file watch behind Follow files and --watch: saves in place and by
// rename, unfinished writes, a missing folder.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "follow/file_watch.h"

namespace {

struct Folder {
    std::string path;
    Folder() {
        char name[] = "/tmp/quarv-watch-XXXXXX";
        path = mkdtemp(name);
    }
    ~Folder() { std::system(("rm -rf " + path).c_str()); }
    std::string file(const char* name) const { return path + "/" + name; }
};

void write_file(const std::string& path, const char* text) {
    std::FILE* out = std::fopen(path.c_str(), "w");
    ASSERT_NE(out, nullptr);
    std::fputs(text, out);
    std::fclose(out);
}

// The way many editors save: a new file beside the old one, renamed over it.
void write_and_rename(const std::string& path, const char* text) {
    write_file(path + ".new", text);
    ASSERT_EQ(std::rename((path + ".new").c_str(), path.c_str()), 0);
}

}  // namespace

TEST(FollowFileWatch, SavesInPlaceAndByRenameAreSeenOncePerFile) {
    Folder dir;
    std::string rules = dir.file("plant.ls"), map = dir.file("plant.ini");
    write_file(rules, "F\n");
    write_file(map, "tempo=120\n");
    follow::FileWatch watch;
    std::string error;
    ASSERT_EQ(follow::start_watch(watch, {rules, map}, &error), 0) << error;

    struct Case {
        const char* what;
        void (*save)(const std::string&, const char*);
        const std::string* file;
        unsigned bits;
    };
    const Case cases[] = {
        {"rules in place", write_file, &rules, 1u},
        {"rules renamed", write_and_rename, &rules, 1u},
        {"map in place", write_file, &map, 2u},
        {"map renamed", write_and_rename, &map, 2u},
    };
    // Both end the save: the close of the write or the rename says the file is whole.
    long long t = follow::monotonic_ms();
    for (const Case& c : cases) {
        c.save(*c.file, "changed\n");
        t += 1000;
        EXPECT_EQ(follow::poll_watch(watch, t), c.bits) << c.what;
        EXPECT_EQ(follow::poll_watch(watch, t + 10000), 0u) << c.what << ": reported twice";
    }
    // Another file of the folder is none of the watch's business.
    write_file(dir.file("other.ls"), "F\n");
    EXPECT_EQ(follow::poll_watch(watch, t + 20000), 0u);
    follow::stop_watch(watch);
    EXPECT_EQ(watch.fd, -1);
}

// A write in place that has not ended holds back every save until it is closed, or until
// it has been quiet for the settling time (a writer that never closes); what changed
// meanwhile comes in the same report.
TEST(FollowFileWatch, AnUnendedWriteWaitsForItsCloseOrTheSettlingTime) {
    Folder dir;
    std::string rules = dir.file("plant.ls"), map = dir.file("plant.ini");
    write_file(rules, "F\n");
    follow::FileWatch watch;
    std::string error;
    ASSERT_EQ(follow::start_watch(watch, {rules, map}, &error), 0) << error;
    for (bool closed : {true, false}) {
        long long t = follow::monotonic_ms() + (closed ? 0 : 100000);
        std::FILE* out = std::fopen(rules.c_str(), "w");  // truncates, then writes in two goes
        ASSERT_NE(out, nullptr);
        std::fputs("F", out);
        std::fflush(out);
        EXPECT_EQ(follow::poll_watch(watch, t), 0u) << "closed " << closed;
        write_file(map, "tempo=90\n");
        std::fputs("F\n", out);
        std::fflush(out);
        EXPECT_EQ(follow::poll_watch(watch, t + 100), 0u) << "closed " << closed;
        if (closed) {
            std::fclose(out);
            EXPECT_EQ(follow::poll_watch(watch, t + 100), 3u);
        } else {
            EXPECT_EQ(follow::poll_watch(watch, t + 100 + follow::kSettleMs - 1), 0u);
            EXPECT_EQ(follow::poll_watch(watch, t + 100 + follow::kSettleMs), 3u);
            std::fclose(out);
            EXPECT_EQ(follow::poll_watch(watch, t + 200 + follow::kSettleMs), 1u) << "the close";
        }
    }
}

TEST(FollowFileWatch, WaitReturnsARenamedSaveAtOnceAndAMissingFolderFails) {
    Folder dir;
    std::string rules = dir.file("plant.ls");
    write_file(rules, "F\n");
    follow::FileWatch watch;
    std::string error;
    ASSERT_EQ(follow::start_watch(watch, {rules}, &error), 0) << error;
    EXPECT_EQ(follow::wait_watch(watch, 50), 0u);
    write_and_rename(rules, "FF\n");
    long long before = follow::monotonic_ms();
    EXPECT_EQ(follow::wait_watch(watch, 5000), 1u);
    EXPECT_LT(follow::monotonic_ms() - before, follow::kSettleMs);

    EXPECT_EQ(follow::start_watch(watch, {dir.file("no-such-folder/plant.ls")}, &error), -1);
    EXPECT_NE(error.find("no-such-folder"), std::string::npos) << error;
    EXPECT_EQ(watch.fd, -1);
}

// The watch follows the folder's path: a folder renamed away and one made in its place,
// or a folder removed and made again, are watched anew; while no folder is there the
// file is marked lost. A file already saved in the new folder counts as a save.
TEST(ShellFileWatch, AReplacedFolderIsFollowedAndAMissingOneMarkedLost) {
    Folder parent;
    const std::string dir = parent.file("music"), rules = dir + "/plant.ls";
    for (int round = 0; round < 2; ++round) {
        ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
        write_file(rules, "F\n");
        follow::FileWatch watch;
        std::string error;
        ASSERT_EQ(follow::start_watch(watch, {rules}, &error), 0) << error;
        EXPECT_EQ(follow::wait_watch(watch, 10), 0u);
        if (round == 0)
            ASSERT_EQ(std::rename(dir.c_str(), (dir + ".old").c_str()), 0);
        else
            ASSERT_EQ(std::system(("rm -rf " + dir).c_str()), 0);
        EXPECT_EQ(follow::wait_watch(watch, 2 * follow::kFolderCheckMs), 0u);
        EXPECT_EQ(watch.lost, 1u) << round;
        // Made again with the file in it: that counts as a save; later saves are seen.
        ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
        write_file(rules, "FF\n");
        EXPECT_EQ(follow::wait_watch(watch, 5000), 1u) << round;
        EXPECT_EQ(watch.lost, 0u);
        write_and_rename(rules, "FFF\n");
        EXPECT_EQ(follow::wait_watch(watch, 5000), 1u) << round;
        // Renamed away and replaced between two looks: the new folder is watched.
        ASSERT_EQ(std::rename(dir.c_str(), (dir + ".gone").c_str()), 0);
        ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
        write_and_rename(rules, "F\n");
        EXPECT_EQ(follow::wait_watch(watch, 5000), 1u) << round;
        write_file(rules, "FF\n");
        EXPECT_EQ(follow::wait_watch(watch, 5000), 1u) << round;
        follow::stop_watch(watch);
        std::system(("rm -rf " + dir + " " + dir + ".old " + dir + ".gone").c_str());
    }
}
