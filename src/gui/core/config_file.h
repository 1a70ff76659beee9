// The configuration file: one line, the path of the external editor. Read from the file
// that QUARVCFG names, else quarv.cfg in the current directory; always written to
// quarv.cfg in the current directory.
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
// its line end. Returns 0, or -1 when the file cannot be read (the path stays as it was);
// a file that exists but cannot be read is told ("Can't read PATH: REASON").
int read_configuration();

// After Pick editor: writes the editor path, without a line end, to quarv.cfg in the
// current directory, through a temporary file so that a failed save keeps the old one.
// Returns 0, or -1 after telling "Can't write quarv.cfg: REASON".
int write_configuration();

}  // namespace gui
