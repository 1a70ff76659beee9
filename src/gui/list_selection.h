// The selected entry of a list drawn as a plain bar. The library's list marks it with a
// dotted rectangle as high as the font, which crosses the top and bottom rows of the
// letters: with a font that fills its whole height the entry cannot be read.
#pragma once

#include <allegro.h>

namespace gui {

// Draws the list's selected entry again, if it is in view, as the text in the list's
// background colour on a bar of its foreground colour, without the dotted rectangle.
// Call after d_list_proc has drawn the list.
void draw_list_selection(DIALOG* d);

// d_list_proc with the selected entry drawn by draw_list_selection.
int plain_selection_list_proc(int msg, DIALOG* d, int c);

}  // namespace gui
