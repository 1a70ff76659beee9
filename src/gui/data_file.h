// The program's data file: palette, GUI font, mouse pointers and icon pictures,
// addressed by index. It stays loaded for the whole run.
#pragma once

#include <allegro.h>

namespace gui {

// Where the position bar's pointer points: the middle of its seek line. The other pointers
// point with the arrow tip at their top-left corner.
constexpr int kPositionBarFocusX = 12;
constexpr int kPositionBarFocusY = 12;

enum DataIndex {
    kIconEditFile = 0,
    kIconInterpret = 3,
    kStartupPicture = 6,
    kIconLoadRules = 7,
    kIconLoadMakeInterpret = 10,
    kIconMakeProduction = 13,
    kIconMutateRemake = 16,
    kIconMutate = 19,
    kPalette = 22,
    kIconPlay = 23,
    kPointerPositionBar = 26,  // its focus is the seek line, at the two below
    kIconQuit = 27,
    kIconRemakeInterpret = 30,
    kIconReinterpret = 33,
    kIconEditMemory = 36,
    kIconSaveMidi = 39,
    kIconSaveRules = 42,
    kGuiFont = 45,
    kPointerProduction = 46,
    kPointerInterpreting = 48,
    kPointerLimits = 49,
    kDataObjectCount = 50,
};

extern DATAFILE* data_file;

// Loads the data file named by QUARVDATA, else quarv.dat in the current directory,
// else quarv.dat next to the executable (argv0). Returns 0, or -1 when none loads.
int load_data_file(const char* argv0);

inline BITMAP* data_bitmap(int index) {
    return static_cast<BITMAP*>(data_file[index].dat);
}

}  // namespace gui
