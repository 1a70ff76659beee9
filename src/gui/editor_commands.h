// The external editor: Pick editor and running the editor on a file.
// The editor path itself and the configuration file are in gui/core/config_file.h.
#pragma once

namespace gui {

// Pick editor: the open-file prompt "Use DOS editor:"; a chosen program becomes the editor
// path and is written to quarv.cfg.
int choose_editor_command();

// Runs the editor on file_path (no file argument when its name part is empty), asking
// for an editor first when none is set. Returns 0 after the editor ran, -1 when no editor
// is available or it could not be started (an alert has said why).
int run_editor(const char* file_path);

}  // namespace gui
