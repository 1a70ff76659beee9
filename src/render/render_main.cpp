// quarv-render: the batch command line. Reads the options, installs hooks that print to
// standard error, and runs the pipeline once; the exit status is the pipeline's, or 2
// for a bad command line. Every message is one line starting with "quarv-render: ",
// except the batch contract's fixed messages ("File not found", "Interpret failed: Stack
// full!", ...), which callers compare: they stand at the start of their line as always.
#include <unistd.h>

#include <cstdio>
#include <cstring>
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

constexpr const char* kProgram = "quarv-render";

// An alert's text and the file's "Can't read PATH: REASON" under it go on one line; a
// report that follows a message (the turtle's state after an arithmetic error) keeps its
// own lines.
std::string one_line(const char* text) {
    std::string line = text;
    size_t end = line.find('\n');
    while (end != std::string::npos && line.compare(end + 1, 6, "Can't ") == 0) {
        const char before = end > 0 ? line[end - 1] : ' ';
        line.replace(end, 1, before == '.' || before == '!' ? " " : ": ");
        end = line.find('\n', end);
    }
    return line;
}

// The messages of the batch contract, as its callers see them.
bool fixed_message(const char* text) {
    static const char* const kFixed[] = {
        "File not found",     "production failed: ",
        "Interpret failed: ", "Arithmetic error while interpreting.",
        "No objects. Done.",  "Total time of piece is 0. Done.",
        "Can't find ",
    };
    for (const char* fixed : kFixed)
        if (std::strncmp(text, fixed, std::strlen(fixed)) == 0) return true;
    return false;
}

void print_message(const char* text) {
    render::clear_progress_line();
    if (fixed_message(text))
        std::fprintf(stderr, "%s\n", one_line(text).c_str());
    else
        std::fprintf(stderr, "%s: %s\n", kProgram, one_line(text).c_str());
}

void print_fatal(const char* text) {
    render::clear_progress_line();
    std::fprintf(stderr, "%s: %s\n", kProgram, one_line(text).c_str());
}

void print_seed(uint32_t seed) {
    std::fprintf(stderr, "Seed: %u\n", seed);
}

int note_pass_with_picture(const render::RenderOptions& options, interp::NotePass& notes,
                           int* pass_result) {
    render::PictureOutputs outputs;
    (draw::svg_type(options.picture.c_str()) ? outputs.svg : outputs.bitmap) = options.picture;
    outputs.plane = options.plane;
    outputs.size = options.picture_size;
    outputs.scale = options.picture_scale;
    long segments = 0;
    std::string error;
    if (render::note_pass_with_pictures(outputs, notes, pass_result, &segments, &error) == 0)
        return 0;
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

// A MIDI file on a terminal is of no use to anyone and can leave it in a strange state:
// standard output must be a file or a pipe for it (a production is text and may go there).
bool binary_output_allowed(const render::RenderOptions& options) {
    if (options.midi_file != "-" || options.make_only || !isatty(STDOUT_FILENO)) return true;
    std::fprintf(stderr,
                 "%s: standard output is a terminal: not writing the MIDI file there (redirect "
                 "it, or name a file with -o)\n",
                 kProgram);
    return false;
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
            std::fprintf(stderr, "%s: %s\n%s\n", kProgram, error.c_str(),
                         render::render_try_help().c_str());
            return 2;
        case render::ParseOutcome::kRun:
            break;
    }
    if (!outputs_named_well(options) || !binary_output_allowed(options)) return 2;
    base::set_message_hook(print_message);
    base::set_fatal_hook(print_fatal);
    if (options.variations > 0) return render::render_variations(options);
    if (render::check_outputs_against_inputs(options, &error) != 0) {
        std::fprintf(stderr, "%s: %s\n", kProgram, error.c_str());
        return 2;
    }
    render::RenderObserver observer{};
    if (!options.quiet) {
        observer.seed_chosen = print_seed;
        if (isatty(STDERR_FILENO)) {
            render::start_progress();
            observer.stage_begins = render::progress_stage_begins;
            observer.stage_ends = render::progress_stage_ends;
        }
    }
    render::RenderExtras extras{note_pass_with_picture};
    if (options.play || options.watch) return render::render_live(options, &observer, &extras);
    return render::render(options, &observer, nullptr, &extras);
}
