// The map editor dialog: one map's cords, spreads, multiplier, transposition, scale and
// switches, with the basic angle and the human touch, going to and copying maps, and
// loading a map file.
#pragma once

namespace maps {

// Runs the editor on map (which becomes the current map). Returns -1 when it was left
// with "Cancel" or Esc: the maps, their changed flag, the angle and the human touch are
// then as they were when it opened (or when a map file was last loaded from it). Else the
// index of the closing object, after storing the controls into the current map and the
// touch (a touch out of range is told and the editor stays open).
int open_map_editor(int map);

// Refreshes the editor's controls from the current map after a map file was loaded.
void refresh_editor_after_load();

}  // namespace maps
