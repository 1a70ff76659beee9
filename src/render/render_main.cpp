// quarv-render: the batch command line. Reads the options, installs hooks that print to
// standard error, and runs the pipeline once; the exit status is the pipeline's, or 2
// for a bad command line.
#include <unistd.h>

#include <cstdio>
#include <string>

#include "base/report.h"
#include "draw/backend/picture.h"
#include "draw/svg_picture.h"
#include "render/render_file_checks.h"
#include "render/render_live.h"
#include "render/render_options.h"
#include "render/render_pictures.h"
#include "render/render_pipeline.h"
#include "render/render_progress.h"
#include "render/render_variations.h"

namespace {

// Turns the parsed command line into a batch of variations, a live run that plays or watches, or a
// single render. The checks come first and each failure returns 2 before any rendering. The
// message hooks clear the progress line before they print, and the observer and extras built in
// main carry the seed line, the progress and the picture drawing into the pipeline.
void print_message(const char* text) {
    render::clear_progress_line();
    std::fprintf(stderr, "%s\n", text);
}

void print_fatal(const char* text) {
    render::clear_progress_line();
    std::fprintf(stderr, "%s\nExiting..\n", text);
}

void print_seed(uint32_t seed) {
    std::fprintf(stderr, "Seed: %u\n", seed);
}

int note_pass_with_picture(const render::RenderOptions& options, const interp::PassInput& input,
                           int* pass_result) {
    // One of the two paths is set, chosen by draw::svg_type; the other keeps its initial value.
    render::PictureOutputs outputs;
    (draw::svg_type(options.picture.c_str()) ? outputs.svg : outputs.bitmap) = options.picture;
    outputs.plane = options.plane;
    outputs.size = options.picture_size;
    outputs.scale = options.picture_scale;
    long segments = 0;
    std::string error;
    if (render::note_pass_with_pictures(outputs, input, pass_result, &segments, &error) == 0)
        return 0;
    // Reported through the hook in use and not printed here: under --watch the live renderer swaps
    // that hook, so the text ends up in the render's own line.
    base::report_message(error.c_str());
    return -1;
}

// The picture and audio options name files for one piece and formats for a batch.
bool outputs_named_well(const render::RenderOptions& options) {
    // An empty picture or wav means the option was not given, since the parser refuses empty
    // values.
    if (options.variations > 0) {
        if (!options.picture.empty() && !render::variation_picture_format(options.picture)) {
            std::fprintf(stderr,
                         "quarv-render: with --variations, --picture takes a format: png, bmp, "
                         "pcx, tga or svg, not '%s'\n",
                         options.picture.c_str());
            return false;
        }
        if (!options.wav.empty() && options.wav != "wav") {
            std::fprintf(stderr, "quarv-render: with --variations, --wav takes the format wav\n");
            return false;
        }
        return true;
    }
    if (!options.picture.empty() && !draw::picture_type_known(options.picture.c_str()) &&
        !draw::svg_type(options.picture.c_str())) {
        std::fprintf(stderr,
                     "quarv-render: --picture takes a .bmp, .pcx, .tga, .png or .svg file, not "
                     "'%s'\n",
                     options.picture.c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    render::RenderOptions options;
    std::string error;
    switch (render::parse_render_options(argc, argv, &options, &error)) {
        case render::ParseOutcome::kHelp:
            std::fputs(render::render_usage(), stdout);
            return 0;
        case render::ParseOutcome::kVersion:
            std::printf("%s\n", render::render_version_line().c_str());
            return 0;
        case render::ParseOutcome::kUsageError:
            std::fprintf(stderr, "quarv-render: %s\n%s", error.c_str(), render::render_usage());
            return 2;
        case render::ParseOutcome::kRun:
            break;
    }
    if (!outputs_named_well(options)) return 2;
    base::set_message_hook(print_message);
    base::set_fatal_hook(print_fatal);
    // A batch leaves before the comparison below, which works on paths: here --picture and --wav
    // hold formats.
    if (options.variations > 0) return render::render_variations(options);
    if (render::check_outputs_against_inputs(options, &error) != 0) {
        std::fprintf(stderr, "quarv-render: %s\n", error.c_str());
        return 2;
    }
    // The braces make every callback null, and with -q they stay null.
    render::RenderObserver observer{};
    if (!options.quiet) {
        observer.seed_chosen = print_seed;
        // When standard error is redirected to a file, only the seed is reported and no progress
        // is drawn into it.
        if (isatty(STDERR_FILENO)) {
            render::start_progress();
            observer.stage_begins = render::progress_stage_begins;
            observer.stage_ends = render::progress_stage_ends;
        }
    }
    render::RenderExtras extras{note_pass_with_picture};
    // --seq sets play as well, so it arrives here without --play. The observer and extras are
    // locals of main and last until the call returns.
    if (options.play || options.watch) return render::render_live(options, &observer, &extras);
    return render::render(options, &observer, nullptr, &extras);
}
