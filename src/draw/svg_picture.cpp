// A run grows while each move starts where the last one ended and keeps its colour; the
// coordinates are the bitmap's pixel centres, so the two pictures line up exactly.
#include "draw/svg_picture.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "base/safe_file.h"
#include "draw/picture_palette.h"
#include "interp/interpret_commands.h"
#include "interp/interpret_limits.h"

namespace draw {

namespace {

// One drawing in progress: svg_step extends run, finish_run moves it into paths, and svg_text
// wraps paths in the document.
struct SvgState {
    View view;
    std::string paths;  // the finished path elements
    std::string run;    // the "d" text of the run being drawn
    int run_colour = -1;
    int end_x = 0, end_y = 0;  // pixels: where the run ends
    long segments = 0;
};

// Shared by the functions below because the drawing hook has no parameter for a context; so only
// one SVG can be drawn at a time.
SvgState state;

}  // namespace

// #rrggbb of a palette index, scaled from 0..63 as the PNG writer scales it.
static std::string rgb_text(int index) {
    char text[16];
    const uint8_t* c = kPicturePalette[index & 0xFF];
    // Adding 31, half of 63, rounds to nearest: 32 gives 8191 / 63 = 130, and 63 gives 255. The
    // cap at 63 keeps each part to two hex digits.
    auto scale = [](uint8_t v) { return (std::min<int>(v, 63) * 255 + 31) / 63; };
    std::snprintf(text, sizeof text, "#%02x%02x%02x", scale(c[0]), scale(c[1]), scale(c[2]));
    return text;
}

// Leaves run_colour and the end point as they were, so an empty run is the only sign that a new
// one must start.
static void finish_run() {
    if (state.run.empty()) return;
    state.paths +=
        "<path stroke=\"" + rgb_text(state.run_colour) + "\" d=\"" + state.run + "\"/>\n";
    state.run.clear();
}

bool svg_type(const char* path) {
    // The length test keeps the comparison from starting before the string.
    const size_t length = std::strlen(path);
    return length >= 4 && strcasecmp(path + length - 4, ".svg") == 0;
}

void svg_begin(const View& v) {
    // Drops whatever an earlier drawing left, an unfinished run included.
    state = SvgState();
    state.view = v;
}

// Pixel centres: a bitmap's pixel x covers x..x+1 in the viewBox.
static void add_point(char command, int x, int y) {
    char text[40];
    std::snprintf(text, sizeof text, "%c%d.5 %d.5", command, x, y);
    state.run += text;
}

void svg_step(float x, float y, float z, float dx, float dy, float dz, int32_t colour) {
    const ScreenLine l = step_line(state.view, x, y, z, dx, dy, dz);
    const int index = drawing_colour(colour, view_settings.colours);
    ++state.segments;
    // Moves (10,10)-(12,10) and (12,10)-(12,15) of one colour become "M10.5 10.5L12.5 10.5L12.5
    // 15.5". The empty test matters after svg_text has closed a run: colour and end may still
    // match, but a path must begin with M.
    if (index != state.run_colour || l.x1 != state.end_x || l.y1 != state.end_y ||
        state.run.empty()) {
        finish_run();
        state.run_colour = index;
        add_point('M', l.x1, l.y1);
    }
    add_point('L', l.x2, l.y2);
    state.end_x = l.x2;
    state.end_y = l.y2;
}

std::string svg_text() {
    // Without this the last run would be missing, since svg_step closes a run only when the next
    // begins.
    finish_run();
    const Region box = saved_region(state.view);
    const Region frame = frame_region(state.view);
    const Region paper = canvas_region(state.view);
    char head[512];
    // The frame comes before the canvas, which would otherwise be hidden under it. Square caps
    // make a move within one pixel show as a dot.
    std::snprintf(head, sizeof head,
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                  "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%d\" height=\"%d\" "
                  "viewBox=\"%d %d %d %d\">\n"
                  "<rect x=\"%d\" y=\"%d\" width=\"%d\" height=\"%d\" fill=\"%s\"/>\n"
                  "<rect x=\"%d\" y=\"%d\" width=\"%d\" height=\"%d\" fill=\"%s\"/>\n"
                  "<g fill=\"none\" stroke-width=\"1\" stroke-linecap=\"square\" "
                  "stroke-linejoin=\"miter\">\n",
                  box.width, box.height, box.x, box.y, box.width, box.height, frame.x, frame.y,
                  frame.width, frame.height, rgb_text(kFrameColour).c_str(), paper.x, paper.y,
                  paper.width, paper.height, rgb_text(kCanvasColour).c_str());
    return head + state.paths + "</g>\n</svg>\n";
}

base::Result save_svg(const char* path) {
    const std::string text = svg_text();
    base::SafeSave save;
    int result = base::begin_save(save, path);
    if (result == 0) {
        // A short write reaches end_save as -1, and its result decides between success and the
        // error text.
        const bool written = std::fwrite(text.data(), 1, text.size(), save.stream) == text.size();
        result = base::end_save(save, written ? 0 : -1);
    }
    if (result == 0) return base::success();
    return base::failure(base::write_error_text(path, save.error));
}

base::Result render_svg(const char* path, Plane plane, int size, interp::NotePass& notes,
                        int* pass_result, long* segments) {
    View v;
    const bool viewed = make_view(v, plane_extents(notes.piece.limits, plane), plane,
                                  static_cast<float>(size), 0, 0) == 0;
    // Must precede the pass, as svg_step projects with state.view.
    if (viewed) svg_begin(v);
    *pass_result = interp::run_note_pass(notes, viewed ? svg_step : nullptr);
    *segments = viewed ? state.segments : 0;
    if (!viewed) return base::failure(kZeroSizeText);
    const base::Result saved = save_svg(path);
    // Frees the text whether or not the save worked; the segment count was taken before.
    state = SvgState();
    return saved;
}

}  // namespace draw
