// Finds and runs outside programs (editor, shell) from an argument vector, with no
// command interpreter between.
#include "gui/core/run_program.h"

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sstream>

extern char** environ;

namespace gui {

static bool is_regular_file(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string find_program(const std::string& program) {
    if (program.empty()) return "";
    if (program.find('/') != std::string::npos) return is_regular_file(program) ? program : "";
    const char* path = std::getenv("PATH");
    std::istringstream folders(path != nullptr ? path : "/usr/bin:/bin");
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        // An empty entry of PATH stands for the current directory.
        std::string candidate = (folder.empty() ? "." : folder) + "/" + program;
        if (is_regular_file(candidate) && access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return "";
}

ArgumentVector editor_words(const char* editor) {
    if (!find_program(editor).empty()) return {editor};
    ArgumentVector words;
    std::istringstream split(editor);
    std::string word;
    while (split >> word) words.push_back(word);
    if (words.empty() || find_program(words[0]).empty()) return {};
    return words;
}

ArgumentVector editor_command(const char* editor, const char* file) {
    ArgumentVector command = editor_words(editor);
    const char* slash = std::strrchr(file, '/');
    const char* name = slash != nullptr ? slash + 1 : file;
    if (!command.empty() && name[0] != '\0') command.push_back(file);
    return command;
}

std::string user_shell() {
    const char* shell = std::getenv("SHELL");
    return shell != nullptr && shell[0] != '\0' ? shell : "/bin/sh";
}

// The terminal's interrupt keys are ignored here from before the child starts until it
// has ended, so that Ctrl-C in an editor or a shell does not end this program too: a
// child that is quick to press them must not find the old handlers still in place.
struct InterruptsIgnored {
    struct sigaction old_interrupt, old_quit;
    InterruptsIgnored() {
        struct sigaction ignore = {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        sigaction(SIGINT, &ignore, &old_interrupt);
        sigaction(SIGQUIT, &ignore, &old_quit);
    }
    ~InterruptsIgnored() {
        sigaction(SIGINT, &old_interrupt, nullptr);
        sigaction(SIGQUIT, &old_quit, nullptr);
    }
};

static int wait_for(pid_t child) {
    int status = 0;
    while (waitpid(child, &status, 0) == -1 && errno == EINTR) {
    }
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return WEXITSTATUS(status);
}

int run_program(const ArgumentVector& command, std::string& error) {
    if (command.empty()) {
        error = "no program";
        return -1;
    }
    std::string program = find_program(command[0]);
    if (program.empty()) {
        error = command[0] + ": " + std::strerror(ENOENT);
        return -1;
    }
    std::vector<char*> argv;
    for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);

    // The program starts with the signals in their default state and none blocked,
    // whatever this process did with them.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults, none;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGINT);
    sigaddset(&defaults, SIGQUIT);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    InterruptsIgnored ignored;
    pid_t child;
    int failure = posix_spawn(&child, program.c_str(), nullptr, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    if (failure != 0) {
        error = program + ": " + std::strerror(failure);
        return -1;
    }
    return wait_for(child);
}

}  // namespace gui
