// Labels shortened to the room their object gives, measured in the GUI font.
#pragma once

#include <cstddef>

namespace gui {

// Copies text into label (of size bytes), with its middle left out ("a_really...name.ls")
// when it is wider than max_width pixels in the current GUI font.
void fit_label(char* label, size_t size, const char* text, int max_width);

}  // namespace gui
