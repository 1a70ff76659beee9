// Labels shortened to the room their object gives, measured in the GUI font.
#pragma once

#include <cstddef>

struct DIALOG;

namespace gui {

// Copies text into label (of size bytes), with its middle left out ("a_really...name.ls")
// when it is wider than max_width pixels in the current GUI font.
void fit_label(char* label, size_t size, const char* text, int max_width);

// Gives the dialog's left-aligned text objects at least the size their text takes. The
// dialog manager hides the mouse pointer only over the area of the object it draws: over
// a text of size 0 x 0 the pointer stays, and when it moves it puts back what lay under it
// before the text was drawn, a hole in the text.
void size_text_objects(DIALOG* dialog);

}  // namespace gui
