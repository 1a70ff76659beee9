// The off-screen canvas: the GUI library started without a display, an 8-bit memory
// bitmap in the place of the main window, and the program's palette from a table. The
// library is reached through its backend, opened for the first picture.
#include "draw/backend/picture.h"

#include <strings.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/safe_file.h"
#include "draw/backend/allegro_library.h"
#include "draw/picture_palette.h"
#include "draw/view.h"
#include "interp/interpret_commands.h"
#include "interp/interpret_limits.h"

namespace draw {

// The main window's size: the canvas stands where the screen would show it.
static const int kWindowPixelsWide = 640;
static const int kWindowPixelsHigh = 480;

static const AllegroLibrary* allegro = nullptr;  // set when the library has started
static BITMAP* canvas = nullptr;
static int line_width = 1;  // pixels: the picture's scale
static long segments = 0;

static const char* const kPictureTypes[] = {"bmp", "pcx", "tga", "png"};

// What follows the last '.' of the file name part, as the library's get_extension finds
// it; the end of path when there is none.
static const char* extension_of(const char* path) {
    const char* end = path + std::strlen(path);
    for (const char* p = end; p > path && p[-1] != '/'; --p)
        if (p[-1] == '.') return p;
    return end;
}

bool picture_type_known(const char* path) {
    const char* extension = extension_of(path);
    for (const char* type : kPictureTypes)
        if (strcasecmp(extension, type) == 0) return true;
    return false;
}

// The library once per run, with no display, no input and no sound; PNG joins the
// formats save_bitmap knows.
base::Result start_picture_library() {
    if (allegro != nullptr) return base::success();
    std::string missing;
    const AllegroLibrary* library = allegro_library(&missing);
    if (library == nullptr) return base::failure("Can't start the picture library: " + missing);
    if (library->install_allegro_version_check(
            SYSTEM_NONE, &errno, atexit,
            MAKE_VERSION(ALLEGRO_VERSION, ALLEGRO_SUB_VERSION, ALLEGRO_WIP_VERSION)) != 0)
        return base::failure(std::string("Can't start the picture library: ") +
                             library->allegro_error);
    library->set_color_depth(8);
    library->register_png_file_type();
    allegro = library;
    return base::success();
}

// The view of a window scale times the size: every pixel distance grows, the frame and
// margins keep their widths.
static void scale_view(View& v, int scale) {
    v.h_scale *= static_cast<float>(scale);
    v.v_scale *= static_cast<float>(scale);
    v.left *= scale;
    v.bottom *= scale;
    v.right = v.left + static_cast<int>((v.h_max - v.h_min) * v.h_scale);
    v.top = v.bottom - static_cast<int>((v.v_max - v.v_min) * v.v_scale);
}

const AllegroLibrary* picture_library() {
    return allegro;
}

base::Result open_picture(const interp::InterpretLimits& limits, Plane plane, float size_divisor,
                          int scale) {
    close_picture();
    const base::Result started = start_picture_library();
    if (!started.ok) return started;
    if (make_view(view, plane_extents(limits, plane), plane, size_divisor, 0, 0) != 0)
        return base::failure(kZeroSizeText);
    if (scale > 1) scale_view(view, scale);
    line_width = scale > 1 ? scale : 1;
    segments = 0;
    canvas = allegro->create_bitmap(kWindowPixelsWide * line_width, kWindowPixelsHigh * line_width);
    if (canvas == nullptr) return base::failure("Out of memory for the picture");
    clear_to_color(canvas, kAreaColour);
    const Region frame = frame_region(view);
    rectfill(canvas, frame.x, frame.y, frame.x + frame.width - 1, frame.y + frame.height - 1,
             kFrameColour);
    const Region paper = canvas_region(view);
    rectfill(canvas, paper.x, paper.y, paper.x + paper.width - 1, paper.y + paper.height - 1,
             kCanvasColour);
    return base::success();
}

void picture_step(float x, float y, float z, float dx, float dy, float dz, int32_t colour) {
    const ScreenLine l = step_line(view, x, y, z, dx, dy, dz);
    const int index = drawing_colour(colour, view_settings.colours);
    ++segments;
    if (line_width == 1)
        line(canvas, l.x1, l.y1, l.x2, l.y2, index);
    else
        // A square brush of the line width along the line: the line drawn at every
        // offset the brush covers.
        for (int dy = 0; dy < line_width; ++dy)
            for (int dx = 0; dx < line_width; ++dx)
                line(canvas, l.x1 + dx, l.y1 + dy, l.x2 + dx, l.y2 + dy, index);
}

long picture_segments() {
    return segments;
}

void fill_picture_palette(PALETTE pal) {
    for (int i = 0; i < kPaletteSize; ++i) {
        pal[i].r = kPicturePalette[i][0];
        pal[i].g = kPicturePalette[i][1];
        pal[i].b = kPicturePalette[i][2];
        pal[i].filler = 0;
    }
}

base::Result save_bitmap_file(const char* path, BITMAP* bitmap, const RGB* palette) {
    // The library writes the picture by name: it writes the temporary file, whose name
    // keeps the extension that chooses the format.
    base::SafeSave save;
    const std::string suffix = std::string(".") + extension_of(path);
    int result = base::begin_save(save, path, suffix.c_str());
    if (result == 0) {
        // The library's own errno values do not tell a full disk: ask the file.
        const int written = allegro->save_bitmap(base::save_path(save), bitmap, palette);
        if (written != 0) errno = base::probe_write_error(save);
        result = base::end_save(save, written);
    }
    if (result == 0) return base::success();
    return base::failure(base::write_error_text(path, save.error));
}

BITMAP* saved_part_of_picture(char* error, size_t error_size) {
    const Region r = saved_region(view);
    BITMAP* part = canvas != nullptr
                       ? allegro->create_sub_bitmap(canvas, r.x, r.y, r.width, r.height)
                       : nullptr;
    if (part == nullptr) std::snprintf(error, error_size, "Out of memory for the picture");
    return part;
}

base::Result save_picture(const char* path) {
    if (!picture_type_known(path))
        return base::failure(std::string("Unknown picture type: ") + path);
    PALETTE pal;
    fill_picture_palette(pal);
    char error[64];
    BITMAP* part = saved_part_of_picture(error, sizeof error);
    if (part == nullptr) return base::failure(error);
    const base::Result saved = save_bitmap_file(path, part, pal);
    allegro->destroy_bitmap(part);
    return saved;
}

void close_picture() {
    if (canvas != nullptr) allegro->destroy_bitmap(canvas);
    canvas = nullptr;
}

base::Result render_picture(const char* path, Plane plane, int size, interp::NotePass& notes,
                            int* pass_result, int scale) {
    segments = 0;
    base::Result result =
        picture_type_known(path)
            ? open_picture(notes.piece.limits, plane, static_cast<float>(size), scale)
            : base::failure(std::string("Unknown picture type: ") + path);
    *pass_result = interp::run_note_pass(notes, result.ok ? picture_step : nullptr);
    if (result.ok) result = save_picture(path);
    close_picture();
    return result;
}

}  // namespace draw
