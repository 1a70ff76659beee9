// The chain of quarv-render compiled to WebAssembly for the page: the same options, the
// same pipeline, the files in the module's own file system. The SVG picture is the
// only picture (bitmaps and audio need the desktop's libraries), and the note pass that
// draws it also keeps every drawn line, so that the page can draw the piece itself.
#include <emscripten/emscripten.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "base/report.h"
#include "draw/picture_palette.h"
#include "draw/svg_picture.h"
#include "draw/view.h"
#include "follow/follow_remake.h"
#include "interp/interpret_commands.h"
#include "interp/pass.h"
#include "maps/map_model.h"
#include "midi/backend/wav_render.h"
#include "render/render_file_checks.h"
#include "render/render_options.h"
#include "render/render_pipeline.h"

namespace midi {

// The page renders its WAV files with its own synthesizer.
base::Result render_wav(const char*, const char*, const char*, const WavLevel&, WavPeaks*) {
    return base::failure("--wav is not available here");
}

}  // namespace midi

namespace {

struct LastRun {
    std::string messages;           // every message reported, one a line
    std::string message;            // the last of them
    std::string status;             // the line quarv-render --watch prints
    std::vector<int32_t> lines;     // x1 y1 x2 y2 palette-index of every drawn move
    int32_t box[4] = {0, 0, 0, 0};  // the picture's region: x y width height
    uint32_t seed = 0;
    long notes = 0;
};

LastRun last;
draw::View page_view;

// Whether the page has a newer edit for this render: the worker answers from memory it
// shares with the page, so that a render stops at once and the module lives on.
EM_JS(int, newer_edit_waiting, (),
      { return Module["newerEditWaiting"] ? Module["newerEditWaiting"]() : 0; });

bool page_stop_poll() {
    return newer_edit_waiting() != 0;
}

// Symbols between two looks at the page's flag: a call out of the module costs about
// what a few symbols do.
constexpr long kSymbolsPerStopPoll = 4096;

void keep_message(const char* text) {
    last.messages += text;
    last.messages += '\n';
    last.message = text;
}

void keep_seed(uint32_t seed) {
    last.seed = seed;
}

void step(float x, float y, float z, float dx, float dy, float dz, int32_t colour) {
    draw::svg_step(x, y, z, dx, dy, dz, colour);
    const draw::ScreenLine l = draw::step_line(page_view, x, y, z, dx, dy, dz);
    const int index = draw::drawing_colour(colour, draw::view_settings.colours);
    last.lines.insert(last.lines.end(), {l.x1, l.y1, l.x2, l.y2, index});
}

// As quarv-render's SVG picture, keeping the lines on the way.
int note_pass_with_picture(const render::RenderOptions& o, interp::NotePass& notes,
                           int* pass_result) {
    const draw::Plane plane = static_cast<draw::Plane>(o.plane);
    const bool viewed = draw::make_view(page_view, draw::plane_extents(notes.piece.limits, plane),
                                        plane, static_cast<float>(o.picture_size), 0, 0) == 0;
    if (viewed) draw::svg_begin(page_view);
    *pass_result = interp::run_note_pass(notes, viewed ? step : nullptr);
    if (!viewed) {
        base::report_message(draw::kZeroSizeText);
        return -1;
    }
    const draw::Region r = draw::saved_region(page_view);
    last.box[0] = r.x;
    last.box[1] = r.y;
    last.box[2] = r.width;
    last.box[3] = r.height;
    const base::Result saved = draw::save_svg(o.picture.c_str());
    if (saved.ok) return 0;
    base::report_message(saved.message.c_str());
    return -1;
}

// What the desktop's quarv-render has and the page has not.
const char* unavailable(const render::RenderOptions& o) {
    if (!o.picture.empty() && !draw::svg_type(o.picture.c_str()))
        return "--picture takes a .svg file here";
    if (!o.wav.empty()) return "--wav is not available here";
    if (o.play || o.watch) return "--play and --watch are not available here";
    if (o.variations > 0) return "--variations is not available here";
    return nullptr;
}

std::string file_name(const std::string& path) {
    return path.substr(path.rfind('/') + 1);
}

}  // namespace

extern "C" {

// quarv-render's command line (argv[0] is the program's name); returns its exit status.
EMSCRIPTEN_KEEPALIVE int quarv_run(int argc, const char* const* argv) {
    last = LastRun();
    // Emscripten starts with a mask of 0777, which would leave every saved file unreadable.
    umask(022);
    render::RenderOptions options;
    std::string error;
    switch (render::parse_render_options(argc, argv, &options, &error)) {
        case render::ParseOutcome::kRun:
            break;
        case render::ParseOutcome::kUsageError:
            keep_message(("quarv-render: " + error).c_str());
            return 2;
        default:
            return 0;
    }
    if (const char* text = unavailable(options)) {
        keep_message(text);
        return 2;
    }
    if (render::check_outputs_against_inputs(options, &error) != 0) {
        keep_message(("quarv-render: " + error).c_str());
        return 2;
    }
    base::set_message_hook(keep_message);
    base::set_fatal_hook(keep_message);
    base::set_stop_poll(page_stop_poll, kSymbolsPerStopPoll);
    render::RenderObserver observer{};
    observer.seed_chosen = keep_seed;
    render::RenderExtras extras{note_pass_with_picture};
    const int status = render::render(options, &observer, nullptr, &extras);
    // As --watch words it: the summary, or the last message.
    const std::string name = file_name(options.rule_file);
    last.notes = follow::note_count();
    if (status == 0) {
        const long ticks = static_cast<long>(interp::current_piece.total_time) * options.loop_count;
        last.status = name + ": seed " + std::to_string(last.seed) + ", " +
                      follow::piece_summary(last.notes, ticks,
                                            options.tempo > 0 ? options.tempo : maps::tempo);
    } else {
        last.status = name + ": " + (last.message.empty() ? "failed" : last.message);
    }
    return status;
}

EMSCRIPTEN_KEEPALIVE const char* quarv_messages() {
    return last.messages.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* quarv_status_line() {
    return last.status.c_str();
}

EMSCRIPTEN_KEEPALIVE uint32_t quarv_seed() {
    return last.seed;
}

EMSCRIPTEN_KEEPALIVE long quarv_notes() {
    return last.notes;
}

EMSCRIPTEN_KEEPALIVE const int32_t* quarv_lines() {
    return last.lines.data();
}

EMSCRIPTEN_KEEPALIVE long quarv_line_count() {
    return static_cast<long>(last.lines.size() / 5);
}

EMSCRIPTEN_KEEPALIVE const int32_t* quarv_box() {
    return last.box;
}

// The drawing palette as #rrggbb text, 256 entries of 7 characters, scaled as the
// SVG picture scales it; the canvas and frame colours are entries kCanvasColour and
// kFrameColour.
EMSCRIPTEN_KEEPALIVE const char* quarv_palette() {
    static std::string text;
    if (text.empty()) {
        for (int i = 0; i < 256; ++i) {
            const uint8_t* c = draw::kPicturePalette[i];
            auto scale = [](uint8_t v) { return (std::min<int>(v, 63) * 255 + 31) / 63; };
            char entry[8];
            std::snprintf(entry, sizeof entry, "#%02x%02x%02x", scale(c[0]), scale(c[1]),
                          scale(c[2]));
            text += entry;
        }
    }
    return text.c_str();
}

EMSCRIPTEN_KEEPALIVE int quarv_canvas_colour() {
    return draw::kCanvasColour;
}

EMSCRIPTEN_KEEPALIVE int quarv_frame_colour() {
    return draw::kFrameColour;
}

}  // extern "C"
