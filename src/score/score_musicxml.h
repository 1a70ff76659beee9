// The piece as a score: MusicXML 4.0 (score-partwise) from the sixteen midinotelists, one
// part per list or, split by program, per list and program; notes on a grid, tied across
// bar lines, notes that sound together as chords, rests between them.
#pragma once

#include <string>

namespace score {

struct ScoreOptions {
    int grid = 16;                  // notes per whole note the starts and ends snap to (1 to 128);
                                    // 0: the finest the notation writes, a 128th
    int beats = 4;                  // the time signature's upper number, 1 to 64
    int beat_type = 4;              // its lower number: 1, 2, 4, 8 or 16
    bool split_by_program = false;  // one part per (list, program) instead of per list
    int loop_count = 1;             // the piece this many times in a row, as in the MIDI file
    int tempo = 120;                // beats per minute (quarter notes)
    std::string title;              // the work's title; empty: none
};

// Whether grid is one MusicXML can write: 0 or a power of two from 1 to 128.
bool grid_allowed(int grid);

// Reads a time signature "N/D" (N 1 to 64, D 1, 2, 4, 8 or 16) into *options; false when
// text is not one.
bool read_meter(const char* text, ScoreOptions* options);

// The MusicXML text of the current midinotelists.
std::string musicxml_text(const ScoreOptions& options);

// Writes it to path (through a temporary file that replaces path only when complete);
// ".mxl" at the end of path writes the compressed container instead. Returns 0, or -1
// with *error saying which file and why.
int write_musicxml(const char* path, const ScoreOptions& options, std::string* error);

}  // namespace score
