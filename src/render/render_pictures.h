// The pictures one note pass draws for quarv-render: a bitmap file, an SVG file, or both
// at once, and for a batch of variations the thumbnail of its contact sheet.
#pragma once

#include <string>

#include "interp/pass.h"

namespace render {

struct PictureOutputs {
    std::string bitmap;  // .bmp, .pcx, .tga or .png to write; empty: none
    std::string svg;     // .svg to write; empty: none
    // A raw thumbnail file for a contact sheet (draw/backend/contact_sheet.h); empty:
    // none. It costs nothing when it cannot be made.
    std::string thumbnail;
    int plane = 0;  // 0 xy, 1 zy, 2 zx
    int size = 1;   // the drawing's divisor: 1, 2, 3, 4 or 8
    int scale = 1;  // bitmap pictures at this many times the window's size
};

// The note pass drawing into every picture asked for (it runs even when none can be
// made, so that its notes can be saved); *pass_result receives its result and
// *segments the moves drawn. Returns 0 when every picture was written, else -1 with
// the first error text in *error.
int note_pass_with_pictures(const PictureOutputs& outputs, interp::NotePass& notes,
                            int* pass_result, long* segments, std::string* error);

}  // namespace render
