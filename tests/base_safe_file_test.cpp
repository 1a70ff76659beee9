// Tests of the safe save: the old file stays until the new one is complete, links and
// modes are kept, and failures say why.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "base/report.h"
#include "base/safe_file.h"
#include "base/settings.h"
#include "maps/map_file.h"
#include "maps/map_model.h"
#include "midi/midi_export.h"
#include "midi_test_support.h"
#include "production/production_file.h"
#include "production/production_store.h"
#include "rules/rule_set.h"
#include "rules/rule_writer.h"

namespace {

std::vector<std::string> messages;
void keep_message(const char* text) {
    messages.push_back(text);
}

std::string read_file(const std::string& path) {
    std::string text;
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
        for (int c; (c = std::fgetc(f)) != EOF;) text += static_cast<char>(c);
        std::fclose(f);
    }
    return text;
}

void write_file(const std::string& path, const std::string& text) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    std::fputs(text.c_str(), f);
    std::fclose(f);
}

mode_t mode_of(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

class SafeFile : public ::testing::Test {
   protected:
    void SetUp() override {
        dir = ::testing::TempDir() + "quarv_safe_" + std::to_string(getpid()) + "/";
        mkdir(dir.c_str(), 0700);
        messages.clear();
        base::set_message_hook(keep_message);
    }
    void TearDown() override {
        base::set_message_hook(nullptr);
        std::system(("rm -rf '" + dir + "'").c_str());
    }
    // Saves text to path through the helper; the errno value of a failure, or 0.
    static int save(const std::string& path, const std::string& text) {
        base::SafeSave s;
        if (base::begin_save(s, path.c_str()) != 0) return s.error;
        const int written = std::fputs(text.c_str(), s.stream) == EOF ? -1 : 0;
        return base::end_save(s, written) == 0 ? 0 : s.error;
    }
    std::string dir;
};

TEST_F(SafeFile, SaveReplacesTheFileAndKeepsItsMode) {
    const std::string path = dir + "a.txt";
    ASSERT_EQ(save(path, "first"), 0);
    EXPECT_EQ(read_file(path), "first");
    const mode_t mask = umask(0);
    umask(mask);
    EXPECT_EQ(mode_of(path), 0666 & ~mask);  // as a file fopen makes
    chmod(path.c_str(), 0640);
    ASSERT_EQ(save(path, "second"), 0);
    EXPECT_EQ(read_file(path), "second");
    EXPECT_EQ(mode_of(path), 0640u);
    EXPECT_EQ(midi_test::files_beside(path), 1);
}

TEST_F(SafeFile, SaveThroughALinkKeepsTheLink) {
    const std::string real = dir + "real.txt", link = dir + "link.txt";
    write_file(real, "old");
    ASSERT_EQ(symlink(real.c_str(), link.c_str()), 0);
    ASSERT_EQ(save(link, "new"), 0);
    struct stat info;
    ASSERT_EQ(lstat(link.c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    EXPECT_EQ(read_file(real), "new");
}

// A link to a file that is not there yet makes that file, and stays a link; the link may
// name it relative to its own folder or by its whole path.
TEST_F(SafeFile, SaveThroughADanglingLinkMakesTheFileItNames) {
    mkdir((dir + "sub").c_str(), 0700);
    const std::string link = dir + "link.mid";
    const std::string relative = "sub/target.mid", absolute = dir + "made.mid";
    for (const std::string& named : {relative, absolute}) {
        std::remove(link.c_str());
        ASSERT_EQ(symlink(named.c_str(), link.c_str()), 0);
        ASSERT_EQ(save(link, "bytes"), 0) << named;
        struct stat info;
        ASSERT_EQ(lstat(link.c_str(), &info), 0);
        EXPECT_TRUE(S_ISLNK(info.st_mode)) << named;
        EXPECT_EQ(read_file(named[0] == '/' ? named : dir + named), "bytes") << named;
    }
}

// A file we may write in a folder that does not let us make one is not written in place
// (a failure would leave it truncated): the save is refused, naming the folder.
TEST_F(SafeFile, AFolderThatTakesNoNewFileRefusesTheSave) {
    const std::string folder = dir + "locked", path = folder + "/song.mid";
    chmod(dir.c_str(), 0755);
    mkdir(folder.c_str(), 0755);
    write_file(path, "old");
    chmod(path.c_str(), 0666);
    chmod(folder.c_str(), 0555);
    // Root may make files anywhere: the save then runs as another user.
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(3);
        if (access(path.c_str(), W_OK) != 0) _exit(4);
        base::SafeSave s;
        const bool refused = base::begin_save(s, path.c_str()) != 0 &&
                             s.error == base::kFolderNotWritable &&
                             base::write_error_text(path.c_str(), s.error) ==
                                 "Can't write " + path + ": the folder " + folder +
                                     " does not let a new file be made (a save writes a new file "
                                     "and renames it over the old one, so that a failure never "
                                     "costs the old file)";
        _exit(refused ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    chmod(folder.c_str(), 0755);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 3 || WEXITSTATUS(status) == 4)
        GTEST_SKIP() << "no other user to save as";
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(read_file(path), "old");
}

// The temporary file of a save killed where no handler runs (SIGKILL) is removed by the
// next save of the same file once it is an hour old; a fresh one may be another save's,
// and files of other names are not the program's.
TEST_F(SafeFile, TheNextSaveRemovesStaleTemporariesOfTheSameFile) {
    const std::string path = dir + "keep.txt";
    write_file(path, "old");
    const std::string stale = dir + ".keep.txt.ab12CD", fresh = dir + ".keep.txt.zz99ZZ";
    const std::vector<std::string> others = {dir + ".keep.txt.toolong1", dir + "keep.txt.ab12CD",
                                             dir + ".other.txt.ab12CD", dir + ".keep.txt.ab-2CD"};
    for (const std::string& name : others) write_file(name, "x");
    write_file(stale, "x");
    write_file(fresh, "x");
    const time_t old = std::time(nullptr) - 2 * 3600;
    const struct timespec times[2] = {{old, 0}, {old, 0}};
    for (const std::string& name : others) utimensat(AT_FDCWD, name.c_str(), times, 0);
    ASSERT_EQ(utimensat(AT_FDCWD, stale.c_str(), times, 0), 0);
    ASSERT_EQ(save(path, "new"), 0);
    EXPECT_EQ(read_file(path), "new");
    EXPECT_EQ(access(stale.c_str(), F_OK), -1);
    EXPECT_EQ(access(fresh.c_str(), F_OK), 0);
    for (const std::string& name : others) EXPECT_EQ(access(name.c_str(), F_OK), 0) << name;
}

TEST_F(SafeFile, FailedOrCancelledSaveLeavesTheOldFile) {
    const std::string path = dir + "keep.txt";
    write_file(path, "old");
    base::SafeSave s;
    ASSERT_EQ(base::begin_save(s, path.c_str()), 0);
    std::fputs("half of the new", s.stream);
    errno = ENOSPC;
    EXPECT_EQ(base::end_save(s, -1), -1);
    EXPECT_EQ(s.error, ENOSPC);
    EXPECT_EQ(read_file(path), "old");
    EXPECT_EQ(midi_test::files_beside(path), 1);

    ASSERT_EQ(base::begin_save(s, path.c_str()), 0);
    std::fputs("new", s.stream);
    base::cancel_save(s);
    EXPECT_EQ(read_file(path), "old");
    EXPECT_EQ(midi_test::files_beside(path), 1);
}

TEST_F(SafeFile, TargetsThatAreNotRegularFiles) {
    const std::string fifo = dir + "fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    struct Target {
        std::string path;
        int error;  // of the save
    };
    const Target targets[] = {
        {"/dev/null", 0},           // written in place, not replaced
        {"/dev/full", ENOSPC},      // the device's own failure
        {dir, EISDIR},              // a folder
        {fifo, ENXIO},              // a FIFO nobody reads: fails at once, never waits
        {dir + "no/such", ENOENT},  // a folder that does not exist
    };
    for (const Target& t : targets)
        EXPECT_EQ(save(t.path, std::string(8192, 'x')), t.error) << t.path;
    struct stat info;
    ASSERT_EQ(stat("/dev/null", &info), 0);
    EXPECT_TRUE(S_ISCHR(info.st_mode));
    ASSERT_EQ(lstat(fifo.c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
    EXPECT_EQ(base::write_error_text("out.mid", ENOSPC),
              "Can't write out.mid: No space left on device");
}

TEST_F(SafeFile, ReadingOpensRegularFilesOnly) {
    const std::string file = dir + "r.ls", fifo = dir + "f.ls";
    write_file(file, "0\n");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    struct Source {
        std::string path;
        int error;
    };
    const Source sources[] = {
        {file, 0},
        {dir, EISDIR},
        {fifo, base::kNotRegularFile},  // opened without waiting for a writer
        {"/dev/null", base::kNotRegularFile},
        {dir + "missing", ENOENT},
    };
    for (const Source& s : sources) {
        int error = 0;
        std::FILE* in = base::open_for_reading(s.path.c_str(), "r", &error);
        EXPECT_EQ(in != nullptr ? 0 : error, s.error) << s.path;
        if (in != nullptr) std::fclose(in);
    }
    EXPECT_EQ(base::read_error_text("x.ls", EISDIR), "Can't read x.ls: Is a directory");
    EXPECT_EQ(base::read_error_text("f.ls", base::kNotRegularFile),
              "Can't read f.ls: Not a regular file");
}

// A signal in the middle of a save ends the program as it would have, but the temporary
// file goes first and the old file stays.
TEST_F(SafeFile, SignalDuringASaveRemovesTheTemporaryFile) {
    const std::string path = dir + "old.mid";
    for (int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
        write_file(path, "old");
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            std::signal(signal_number, SIG_DFL);
            base::SafeSave s;
            if (base::begin_save(s, path.c_str()) != 0) _exit(3);
            std::fputs(std::string(10000, 'n').c_str(), s.stream);
            std::fflush(s.stream);
            raise(signal_number);
            _exit(4);  // not reached: the signal's default action ends the process
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal_number) << signal_number;
        EXPECT_EQ(read_file(path), "old") << signal_number;
        EXPECT_EQ(midi_test::files_beside(path), 1) << signal_number;
    }
}

// Past the file size limit (ulimit -f) the save fails with "File too large" instead of
// the process being killed, and the limit's signal has its old meaning afterwards.
TEST_F(SafeFile, FileSizeLimitFailsTheSaveNotTheProgram) {
    const std::string path = dir + "old.out";
    write_file(path, "old");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_DFL);
        struct rlimit small = {1024, 1024};
        if (setrlimit(RLIMIT_FSIZE, &small) != 0) _exit(3);
        const int error = save(path, std::string(100000, 'n'));
        struct sigaction after;
        sigaction(SIGXFSZ, nullptr, &after);
        _exit(error == EFBIG && after.sa_handler == SIG_DFL ? 0 : 5);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(read_file(path), "old");
    EXPECT_EQ(midi_test::files_beside(path), 1);
}

// Every save of the program, over a file that exists, with the disk "full" part-way:
// the old file stays whole, no temporary file is left, and the message names the file
// and the reason.
TEST_F(SafeFile, EverySaveKeepsTheOldFileWhenWritingFails) {
    base::reset_settings();
    maps::init_maps();
    rules::RuleSet set;
    set.axiom = "F";
    set.rules = {"F=" + std::string(2000, 'F')};
    std::snprintf(set.depth_text, sizeof set.depth_text, "2");
    interp::free_all_lists();
    interp::reset_channel_tables();
    for (uint32_t t = 0; t < 200; ++t) midi_test::add_note(0, t * 48, 3, 60, 64, 48);
    const std::string long_production(5000, 'F');
    production::set_production(long_production.c_str(), static_cast<long>(long_production.size()));
    struct Save {
        const char* name;
        std::function<int(const char*)> run;
    };
    const std::time_t when = 914239090;
    const Save saves[] = {
        {"rules.ls", [&](const char* p) { return rules::save_rule_file(set, p, when); }},
        {"mutation.qv", [&](const char* p) { return rules::save_mutated_rules(set, p, when); }},
        {"prod.out", [](const char* p) { return production::save_production_file(p); }},
        {"quarv.ini",
         [](const char* p) {
             const base::Result written = maps::write_map_file(p, nullptr, false);
             if (!written.ok) base::report_message(written.message.c_str());
             return written.ok ? 0 : -1;
         }},
        {"piece.mid",
         [](const char* p) { return midi::write_midi_file(p, midi::MidiFileInfo{}).ok ? 0 : -1; }},
    };
    for (const Save& s : saves) {
        const std::string path = dir + s.name;
        write_file(path, "old");
        messages.clear();
        struct rlimit old_limit;
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old_limit), 0);
        struct rlimit small = old_limit;
        small.rlim_cur = 512;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        const int result = s.run(path.c_str());
        setrlimit(RLIMIT_FSIZE, &old_limit);
        EXPECT_EQ(result, -1) << s.name;
        EXPECT_EQ(read_file(path), "old") << s.name;
        EXPECT_EQ(midi_test::files_beside(path), 1) << s.name;
        EXPECT_EQ(messages, std::vector<std::string>{"Can't write " + path + ": File too large"})
            << s.name;
    }
    production::clear_production();
    interp::free_all_lists();
    rules::free_rules(set);
    base::reset_settings();
}

}  // namespace
