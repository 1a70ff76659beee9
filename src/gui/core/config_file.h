// The configuration file: one line, the path of the external editor, and a second line
// "follow files" while Options > Follow files is on. Read from the file that QUARVCFG
// names, else quarv.cfg in the current directory; always written to quarv.cfg in the
// current directory.
#pragma once

namespace gui {

constexpr int kEditorPathSize = 256;  // bytes of the editor path
constexpr const char* kConfigFileName = "quarv.cfg";

// The editor setting: a program path, or a program and its arguments ("code --wait").
// Empty until the configuration file is read or an editor is picked.
extern char editor_path[kEditorPathSize];

// The file the configuration is read from.
const char* configuration_path();

// Start-up: reads the first line of the configuration file as the editor path, without
// its line end; a later line "follow files" switches following on. Returns 0, or -1 when
// the file cannot be opened (the path and the setting stay as they were).
int read_configuration();

// After Pick editor and Follow files: writes the editor path, without a line end, to
// quarv.cfg in the current directory, then, while following is on, a line end and
// "follow files". Returns 0, or -1 when the file cannot be written.
int write_configuration();

}  // namespace gui
