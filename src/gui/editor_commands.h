// The external editor and the command shell: Pick editor, running the editor on a file,
// and the DOS shell entry, which runs the user's shell in the terminal Quarv came from.
// The editor path itself and the configuration file are in gui/core/config_file.h.
#pragma once

namespace shell {

// Pick editor: the open-file prompt "Use DOS editor:"; a chosen program becomes the editor
// path and is written to quarv.cfg.
int choose_editor_command();

// Runs the editor on file_path (no file argument when its name part is empty), asking
// for an editor first when none is set. Returns 0 after the editor ran, -1 when no editor
// is available or it could not be started (an alert has said why).
int run_editor(const char* file_path);

// DOS shell: the user's shell, in the terminal Quarv was started from; an alert when
// there is none.
int user_shell_command();

}  // namespace shell
