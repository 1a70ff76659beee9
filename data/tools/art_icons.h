// The fourteen icon buttons of the main window: one tile each, painted in three states.
#pragma once

#include <allegro.h>

#include "art_draw.h"

namespace art {

constexpr int kIconWidth = 52;
constexpr int kIconHeight = 50;
constexpr int kTallIconHeight = 100;

struct Icon {
    int first_object;   // data file index of the normal picture; disabled +1, selected +2
    const char* name;   // object name part, e.g. "EDITFILE"
    const char* label;  // text under the pictogram
    int height;         // pixels: kIconHeight, or kTallIconHeight for Load, Make & Interpret
    void (*paint)(BITMAP* bmp, int x, int y, const Pen& pen);  // pictogram in its 44 x 33 box
};

extern const Icon kIcons[];
extern const int kIconCount;

// Creates the 8-bit picture of an icon in a state; the caller destroys it.
BITMAP* paint_icon(const Icon& icon, State state, const RGB* pal, FONT* label_font);

}  // namespace art
