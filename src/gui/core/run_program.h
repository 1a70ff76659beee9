// Starting outside programs without a command interpreter: an argument vector whose first
// word is found as execvp finds it, run with this process's terminal and waited for. A
// file name given to a program is one argument of its own and never read by a shell.
#pragma once

#include <string>
#include <vector>

namespace gui {

using ArgumentVector = std::vector<std::string>;

// The file that runs for program: a name holding "/" when it is an existing file, else
// the first executable file of that name in the folders of PATH; "" when there is none.
std::string find_program(const std::string& program);

// The program and arguments of an editor setting: the whole setting when its program is
// found (a path may hold blanks), else its blank-separated words when the first one is
// found ("code --wait"); empty when neither is.
ArgumentVector editor_words(const char* editor);

// The command that edits file: the editor's words, then file as one more argument unless
// its name part is empty (no file: the editor starts without one). Empty when the
// editor's program is not found.
ArgumentVector editor_command(const char* editor, const char* file);

// The user's command interpreter: $SHELL when it is set and not empty, else /bin/sh.
std::string user_shell();

// Runs command (its first word found with find_program) with this process's standard
// streams and waits for it; meanwhile Ctrl-C and Ctrl-\ in the terminal stop only the
// program, as with system(). Returns its exit status (128 + the signal when a signal
// ended it), or -1 with the reason in error when it could not be started.
int run_program(const ArgumentVector& command, std::string& error);

}  // namespace gui
