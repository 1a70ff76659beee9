/*
 * Checks the watch that reports saved files once they have been quiet for kSettleMs. start_watch
 * takes a list of paths, and a poll returns a bit mask in which the file at index i has the value
 * 1 << i. poll_watch gets the current time from its caller, so most of the timing is tested with
 * made-up times and no sleeping. Only wait_watch runs against the real clock.
 */
#include <gtest/gtest.h>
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
    // Runs on an early return from a failed ASSERT too, so the folder doesn't stay behind.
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

TEST(ShellFileWatch, SavesInPlaceAndByRenameAreSeenOncePerFile) {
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
        // The rules are first in the list given to start_watch and have bit 1, the map is second
        // and has bit 2.
        unsigned bits;
    };
    const Case cases[] = {
        {"rules in place", write_file, &rules, 1u},
        {"rules renamed", write_and_rename, &rules, 1u},
        {"map in place", write_file, &map, 2u},
        {"map renamed", write_and_rename, &map, 2u},
    };
    long long t = follow::monotonic_ms();
    for (const Case& c : cases) {
        c.save(*c.file, "changed\n");
        t += 1000;
        // The first poll after a save notices the change and starts the settling time at t. The
        // bit is handed out at t + kSettleMs and cleared by that, so the later poll gives 0.
        EXPECT_EQ(follow::poll_watch(watch, t), 0u) << c.what << ": reported before settling";
        EXPECT_EQ(follow::poll_watch(watch, t + follow::kSettleMs), c.bits) << c.what;
        EXPECT_EQ(follow::poll_watch(watch, t + 10000), 0u) << c.what << ": reported twice";
    }
    // Another file of the folder is none of the watch's business.
    write_file(dir.file("other.ls"), "F\n");
    EXPECT_EQ(follow::poll_watch(watch, t + 20000), 0u);
    follow::stop_watch(watch);
    EXPECT_EQ(watch.fd, -1);
}

// The map file does not exist when the watch starts. Its folder does, and that is enough for its
// creation to be seen.
TEST(ShellFileWatch, ChangesWithinTheSettlingTimeCountAsOne) {
    Folder dir;
    std::string rules = dir.file("plant.ls"), map = dir.file("plant.ini");
    write_file(rules, "F\n");
    follow::FileWatch watch;
    std::string error;
    ASSERT_EQ(follow::start_watch(watch, {rules, map}, &error), 0) << error;
    long long t = follow::monotonic_ms();
    write_file(rules, "F");  // an editor that truncates, then writes in two goes
    EXPECT_EQ(follow::poll_watch(watch, t), 0u);
    write_file(map, "tempo=90\n");
    // The second change restarts the settling time for both files. It now runs from t + 100, so
    // one millisecond before t + 100 + kSettleMs there is still nothing, and then both bits come
    // together as 1 + 2 = 3.
    EXPECT_EQ(follow::poll_watch(watch, t + 100), 0u);
    EXPECT_EQ(follow::poll_watch(watch, t + 100 + follow::kSettleMs - 1), 0u);
    EXPECT_EQ(follow::poll_watch(watch, t + 100 + follow::kSettleMs), 3u);
}

TEST(ShellFileWatch, WaitReturnsASettledSaveAndAMissingFolderFails) {
    Folder dir;
    std::string rules = dir.file("plant.ls");
    write_file(rules, "F\n");
    follow::FileWatch watch;
    std::string error;
    ASSERT_EQ(follow::start_watch(watch, {rules}, &error), 0) << error;
    // With no change the wait ends at its timeout of 50 ms and returns 0.
    EXPECT_EQ(follow::wait_watch(watch, 50), 0u);
    write_and_rename(rules, "FF\n");
    long long before = follow::monotonic_ms();
    EXPECT_EQ(follow::wait_watch(watch, 5000), 1u);
    // The one millisecond less allows for rounding in the two clock readings.
    EXPECT_GE(follow::monotonic_ms() - before, follow::kSettleMs - 1);

    // The watch is still running from above. A failed start must leave fd at -1 and name the
    // folder in the error text.
    EXPECT_EQ(follow::start_watch(watch, {dir.file("no-such-folder/plant.ls")}, &error), -1);
    EXPECT_NE(error.find("no-such-folder"), std::string::npos) << error;
    EXPECT_EQ(watch.fd, -1);
}
