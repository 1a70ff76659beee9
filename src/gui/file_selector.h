// The program's file selector: every file name the program asks for goes through here,
// in a plain variant and a save variant that asks before overwriting. Saving a MIDI file
// adds the MIDI module's save options to the dialog.
#pragma once

namespace gui {

constexpr int kPathSize = 256;  // bytes of every path buffer passed below

// Asks for a file name. path (kPathSize bytes) holds the proposal, an empty one standing
// for the current directory, and receives the full path of the answer; filter lists the
// extensions shown ("mid", "ini;map"; null or "" for all files). A name typed without
// extension gets the filter's when the filter is a single extension.
// Returns -1 when a file name was accepted, 0 when cancelled or when the answer names no
// file.
int file_selector(const char* title, char* path, const char* filter);

// As file_selector, then completes a name typed without extension for a filter of
// several extensions (add_save_extension, from the proposal in path), then asks
// "<path> already exists, overwrite?" when the file exists:
// "No" asks for a name again. The filter "mid" (any letter case) runs midi_save_dialog.
// Returns 1 when the caller may write to path, 0 otherwise.
int save_file_selector(const char* title, char* path, const char* filter);

// The MIDI save settings that the MIDI variant shows and sets. The MIDI module owns them
// and points the selector at them once, before the first save.
struct MidiSaveOptions {
    int* split_by_program;  // 1: one track per program
    int* write_text_info;   // 1: the title line goes into the file
    int* loop_count;        // passes of the piece written, 1 or more
};

// Points the MIDI variant at the MIDI module's settings. Until it is called the variant
// uses settings of its own that start as split off, text info on and one loop.
void set_midi_save_options(const MidiSaveOptions& options);

// The file selector with the three MIDI save options below its lists. Returns what
// file_selector returns. The check boxes are stored only when a name was accepted, the
// loop count as soon as it is chosen from its menu.
int midi_save_dialog(const char* title, char* path, const char* filter);

}  // namespace gui
