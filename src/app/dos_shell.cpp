// The command shell runs in the terminal Quarv was started from: the X11 window has no
// text console of its own. Without a terminal the shell would wait for input that never
// comes, so the user is told instead.
#include <allegro.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "app/commands.h"
#include "gui/alerts.h"
#include "gui/core/run_program.h"
#include "gui/outside_program.h"

namespace app {

int user_shell_command() {
    if (!isatty(STDIN_FILENO)) {
        gui::alert_box("The DOS shell runs in the terminal",
                       "that Quarv was started from:", "start Quarv from a terminal to use it.",
                       "OK", nullptr, 13, 0);
        return D_O_K;
    }
    std::string program = gui::user_shell();
    std::printf("\nQuarv waits: type exit to return to it.\n");
    std::fflush(stdout);
    std::string error;
    if (gui::run_outside_gui({program}, error) == -1)
        gui::alert_box("Can't start the shell", error.c_str(), nullptr, "OK", nullptr, 13, 0);
    return D_O_K;
}

}  // namespace app
