// Tests of running outside programs: how they are found, their arguments, the shell.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "gui/core/run_program.h"

namespace {

using gui::ArgumentVector;

// A fresh directory with a recording program ("ed" and "my editor": they write their
// arguments one per line to args.log) and a file that is not executable.
class RunProgram : public ::testing::Test {
   protected:
    void SetUp() override {
        std::string pattern = ::testing::TempDir() + "quarv_run_XXXXXX";
        std::strcpy(buffer, pattern.c_str());
        ASSERT_NE(mkdtemp(buffer), nullptr);
        dir = buffer;
        const std::string recorder =
            "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + dir +
            "/args.log'\nexit 0\n";
        make_file("ed", recorder, 0700);
        make_file("my editor", recorder, 0700);
        make_file("notes.txt", "not a program\n", 0600);
        const char* path = std::getenv("PATH");
        old_path = path != nullptr ? path : "";
    }
    void TearDown() override {
        setenv("PATH", old_path.c_str(), 1);
        ASSERT_EQ(std::system(("rm -rf '" + dir + "'").c_str()), 0);
    }
    void make_file(const std::string& name, const std::string& text, mode_t mode) {
        std::ofstream(dir + "/" + name) << text;
        chmod((dir + "/" + name).c_str(), mode);
    }
    std::string args_log() {
        std::ifstream in(dir + "/args.log");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    char buffer[4096];
    std::string dir;
    std::string old_path;
};

TEST_F(RunProgram, FindsProgramsAsExecvpDoes) {
    setenv("PATH", ("/nonexistent::" + dir + ":/bin:/usr/bin").c_str(), 1);
    struct Case {
        std::string program;
        std::string found;
    };
    const Case cases[] = {
        {"ed", dir + "/ed"},                       // the first folder of PATH that has it
        {dir + "/ed", dir + "/ed"},                // a path is taken as it is
        {dir + "/notes.txt", dir + "/notes.txt"},  // even when it cannot run: starting says why
        {"notes.txt", ""},                         // PATH offers executable files only
        {dir, ""},                                 // a directory is no program
        {dir + "/missing", ""},
        {"no-such-program-anywhere", ""},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(gui::find_program(c.program), c.found) << c.program;
    EXPECT_NE(gui::find_program("sh"), "");
}

TEST_F(RunProgram, EditorCommandKeepsTheFileOneArgument) {
    setenv("PATH", (dir + ":/bin:/usr/bin").c_str(), 1);
    const std::string ed = dir + "/ed";
    const std::string spaced = dir + "/my editor";
    struct Case {
        std::string editor;
        std::string file;
        ArgumentVector command;
    };
    const Case cases[] = {
        {ed, "/work/rules/tree.ls", {ed, "/work/rules/tree.ls"}},
        {ed, "QUARVDIT.TMP", {ed, "QUARVDIT.TMP"}},
        {spaced, "a b.ls", {spaced, "a b.ls"}},  // a path with blanks is not split
        {ed + " --wait  -n", "x.ls", {ed, "--wait", "-n", "x.ls"}},
        {"ed --wait", "x.ls", {"ed", "--wait", "x.ls"}},
        {ed, "", {ed}},              // no rule file loaded: no file argument
        {ed, "/work/rules/", {ed}},  // a path without a name part neither
        {ed, "x; rm -rf ~ $(id)", {ed, "x; rm -rf ~ $(id)"}},
        {dir + "/missing", "x.ls", {}},
        {dir + "/missing --wait", "x.ls", {}},
        {"", "x.ls", {}},
        {"   ", "x.ls", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(gui::editor_command(c.editor.c_str(), c.file.c_str()), c.command)
            << c.editor << " / " << c.file;
}

TEST_F(RunProgram, ArgumentsReachTheProgramUnread) {
    const std::string tricky = "it's \"a\" b; touch " + dir + "/pwned $(touch " + dir + "/pwned) *";
    std::string error;
    ASSERT_EQ(gui::run_program({dir + "/my editor", tricky, "", "two"}, error), 0) << error;
    EXPECT_EQ(args_log(), tricky + "\n\ntwo\n");
    EXPECT_NE(access((dir + "/pwned").c_str(), F_OK), 0);
}

TEST_F(RunProgram, ResultsAndFailures) {
    struct Case {
        ArgumentVector command;
        int result;
        const char* error;  // a part of the error text, for failures
    };
    const Case cases[] = {
        {{"sh", "-c", "exit 0"}, 0, ""},
        {{"sh", "-c", "exit 3"}, 3, ""},
        {{"sh", "-c", "kill -TERM $$"}, 128 + SIGTERM, ""},
        {{dir + "/notes.txt"}, -1, "Permission denied"},
        {{"no-such-program-anywhere", "x"}, -1, "no-such-program-anywhere"},
        {{}, -1, "no program"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(gui::run_program(c.command, error), c.result);
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        if (c.result >= 0) {
            EXPECT_EQ(error, "");
        }
    }
}

TEST_F(RunProgram, TerminalInterruptsStopOnlyTheProgram) {
    struct sigaction before;
    sigaction(SIGINT, nullptr, &before);
    std::string error;
    // What Ctrl-C does in the terminal: the interrupt goes to both processes.
    EXPECT_EQ(
        gui::run_program({"sh", "-c", "kill -INT $PPID; kill -QUIT $PPID; kill -INT $$"}, error),
        128 + SIGINT);
    struct sigaction after;
    sigaction(SIGINT, nullptr, &after);
    EXPECT_EQ(after.sa_handler, before.sa_handler);
}

TEST(UserShell, TakesShellOrTheStandardOne) {
    const char* old = std::getenv("SHELL");
    std::string saved = old != nullptr ? old : "";
    setenv("SHELL", "/usr/bin/fish", 1);
    EXPECT_EQ(gui::user_shell(), "/usr/bin/fish");
    setenv("SHELL", "", 1);
    EXPECT_EQ(gui::user_shell(), "/bin/sh");
    unsetenv("SHELL");
    EXPECT_EQ(gui::user_shell(), "/bin/sh");
    if (old != nullptr) setenv("SHELL", saved.c_str(), 1);
}

}  // namespace
