// The start-up picture and the mouse pointers.
#pragma once

#include <allegro.h>

namespace art {

constexpr int kStartupWidth = 199;
constexpr int kStartupHeight = 114;

// Grey coverage picture (0 = none, 255 = full) of the title lettering.
struct Coverage {
    int width = 0, height = 0;  // pixels
    unsigned char* values = nullptr;
};

// Start-up picture: an L-system plant, the title and a staff of notes. Caller destroys it.
BITMAP* paint_startup(const RGB* pal, FONT* font, const Coverage& title);

enum class Pointer { kPositionBar, kProducing, kInterpreting, kFindingLimits };

// Mouse pointer with its tip at the top left; colour 0 is transparent. Caller destroys it.
BITMAP* paint_pointer(Pointer which);

}  // namespace art
