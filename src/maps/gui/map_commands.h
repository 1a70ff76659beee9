// The map commands of the main window and of the note pass: the Maps menu's map editor,
// Load Map and Save Map. Each command takes no arguments and returns D_O_K.
#pragma once

namespace maps {

// The Maps menu's "&0" .. "&9": opens the map editor on the chosen entry's map.
int map_editor_command();

// Opens the map editor on map 0 before a note pass: 1 when the user left it with
// "Done", 0 with "Cancel" or Esc (the pass is not to run).
int edit_map_before_pass();

// "Load a Map file", the "Load Map" button: asks for an existing map file and reads it
// into the maps, starting with the current map.
int load_map_command();
// The same, for the map editor's "Load a &Map": true when a file was read (the maps are
// then the file's and count as saved).
bool load_map_file();

// "Save Map", the "Save Map" button and Quit's "Save, then quit": asks for a name, lets
// the user review the current map in the editor and writes the ten maps. A cancelled
// selector or a file that cannot be written clears gui::save_succeeded.
int save_map_command();

}  // namespace maps
