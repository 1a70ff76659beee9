// The GUI's Load, Make & Interpret with drawing on and Auto Play off against quarv-render
// on the same 34 MB production, in one process: the chain is the same, with the note
// pass drawing every step on the screen through the GUI's drawing hook. Needs a display
// (xvfb-run build/bench/bench_gui_draw); without one the benchmarks report an error.
//
// Counters: render_s is quarv-render's whole run, gui_s the GUI's stages (no MIDI file),
// gui_over_render their ratio, draw_over_notes the note pass with drawing against the
// note pass without.
#include <allegro.h>
#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "bench_support.h"
#include "draw/gui/drawing.h"
#include "draw/view.h"
#include "interp/interpret_commands.h"
#include "render/render_options.h"
#include "render/render_pipeline.h"

namespace {

// The render benchmark's forest: a row of 29 plants of depth 8, 33,984,317 characters.
const int kDepth = 8;
const int kTrees = 29;

std::string write_rule_file(const std::string& folder) {
    std::string path = folder + "/forest.ls";
    std::FILE* f = std::fopen(path.c_str(), "w");
    if (f == nullptr) return path;
    std::fprintf(f, "%d\n22.5\n10\n%s\nF=F[+'F]F[-'F]F\n@\n", kDepth,
                 std::string(kTrees, 'F').c_str());
    std::fclose(f);
    return path;
}

// The GUI library as the program starts it: input, timer and the 640 x 480 window, with
// the mouse pointer shown as while a pass runs.
bool start_gui() {
    static int started = -1;
    if (started >= 0) return started == 1;
    started = 0;
    if (allegro_init() != 0) return false;
    install_keyboard();
    install_mouse();
    install_timer();
    set_color_depth(8);
    if (set_gfx_mode(GFX_AUTODETECT_WINDOWED, 640, 480, 0, 0) != 0) return false;
    show_mouse(screen);
    started = 1;
    return true;
}

// The GUI's note pass: the view, the cleared canvas, then the pass drawing on the screen.
int note_pass_on_screen(const render::RenderOptions&, interp::NotePass& notes, int* pass_result) {
    if (draw::compute_view(notes.piece.limits) != 0) return -1;
    draw::prepare_canvas();
    *pass_result = interp::run_note_pass(notes, draw::draw_step);
    draw::finish_drawing();
    return 0;
}

render::RenderOptions forest_options(const std::string& folder) {
    return bench::quiet_render_options(write_rule_file(folder), folder + "/forest.mid");
}

double stages(const render::RenderTimings& t, bool with_midi) {
    return t.load_seconds + t.mutate_seconds + t.production_seconds + t.limits_seconds +
           t.notes_seconds + (with_midi ? t.midi_seconds : 0);
}

void load_make_interpret(benchmark::State& state) {
    if (!start_gui()) {
        state.SkipWithError("no display for the GUI library");
        return;
    }
    const std::string folder = bench::make_folder("gui-draw-bench");
    render::RenderOptions plain = forest_options(folder);
    render::RenderOptions drawn = plain;
    drawn.picture = "screen";  // routes the note pass to the extras
    const render::RenderExtras on_screen{note_pass_on_screen};

    double render = 0, gui = 0, notes = 0, drawn_notes = 0;
    for (auto _ : state) {
        render::RenderTimings t{}, d{};
        if (render::render(plain, nullptr, &t) != 0 ||
            render::render(drawn, nullptr, &d, &on_screen) != 0) {
            state.SkipWithError("the render failed");
            break;
        }
        render += stages(t, true);
        gui += stages(d, false);
        notes += t.notes_seconds;
        drawn_notes += d.notes_seconds;
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["render_s"] = render / runs;
    state.counters["gui_s"] = gui / runs;
    state.counters["gui_over_render"] = render > 0 ? gui / render : 0;
    state.counters["draw_over_notes"] = notes > 0 ? drawn_notes / notes : 0;
    std::remove(plain.midi_file.c_str());
    std::remove(plain.rule_file.c_str());
    rmdir(folder.c_str());
}

}  // namespace

BENCHMARK(load_make_interpret)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(2);

BENCHMARK_MAIN();
