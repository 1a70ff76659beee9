// Pieces the help windows share.
#pragma once

#include <allegro.h>

namespace help {

// Loads the help file (QUARVHELP, else help.dat here, else next to the program). When
// none loads, shows "Error reading help.dat" and returns null.
DATAFILE* load_help_file();

// The number of objects of a loaded data file.
int object_count(const DATAFILE* data);

// Runs the topic window on text, its box width x height pixels, in the current GUI font,
// until "X" or Esc closes it.
void run_topic_window(const char* text, int width, int height);

}  // namespace help
