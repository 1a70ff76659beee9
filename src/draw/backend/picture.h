// Pictures of the turtle's path without a display, for the batch renderer: the note pass
// draws onto an off-screen canvas of the main window's size, as it draws on the screen,
// and the canvas with its frame is saved as BMP, PCX, TGA or PNG.
#pragma once

#include <allegro.h>

#include <cstddef>

#include "base/result.h"
#include "draw/view_settings.h"
#include "interp/pass.h"

namespace draw {

// Whether the extension of path names a format pictures can be saved in (bmp, pcx, tga
// or png, any letter case); the batch renderer can check it before it starts.
bool picture_type_known(const char* path);

// Starts the GUI library without a display, once per run (every function here that needs
// it calls it). Returns ok, or a failure that says why.
base::Result start_picture_library();

struct AllegroLibrary;

// The library's functions once start_picture_library succeeded, else null.
const AllegroLibrary* picture_library();

// The palette pictures are saved with: the screen's colours (kPicturePalette).
void fill_picture_palette(PALETTE pal);

// Saves bitmap with palette to path (format from its extension) through a temporary
// file, so that a failed save keeps the old file. Returns ok, or a failure "Can't write
// PATH: REASON". The library must have been started.
base::Result save_bitmap_file(const char* path, BITMAP* bitmap, const RGB* palette);

// Starts the GUI library without a display (once per run), computes the view from limits
// for a main window at (0, 0) and makes the canvas with its frame; at a scale above 1 the
// window, the view and the lines are that many times larger. Returns ok, or a failure
// that says why ("Object has 0 size" among them).
base::Result open_picture(const interp::InterpretLimits& limits, Plane plane, float size_divisor,
                          int scale = 1);

// The moves drawn onto the picture since it was opened.
long picture_segments();

// The note pass's drawing hook (an interp::DrawHook) onto the open picture.
void picture_step(float x, float y, float z, float dx, float dy, float dz, int32_t colour);

// Saves the canvas of the open picture with its frame to path, in the format its
// extension names (bmp, pcx, tga or png, any letter case), through a temporary file so
// that a failed save leaves an old picture as it was. Returns ok, or a failure
// "Unknown picture type: PATH" or "Can't write PATH: REASON".
base::Result save_picture(const char* path);

// The part of the open picture's canvas that save_picture saves, as a sub-bitmap the
// caller destroys; null with an error text when there is no canvas or memory runs out.
BITMAP* saved_part_of_picture(char* error, size_t error_size);

// Releases the canvas.
void close_picture();

// The picture of one note pass: open_picture with its limits, the note pass drawing
// onto it, save_picture to path, close_picture; size is the divisor 1, 2, 3, 4 or 8. The
// note pass runs even when the picture cannot be made, so that its notes can still be
// saved; *pass_result receives its result. Returns ok when the picture was saved, else a
// failure that says why. scale as for open_picture.
base::Result render_picture(const char* path, Plane plane, int size, interp::NotePass& notes,
                            int* pass_result, int scale = 1);

}  // namespace draw
