// quarv-render: the batch command line. Reads the options, installs hooks that print to
// standard error, and runs the pipeline once; the exit status is the pipeline's, or 2
// for a bad command line.
#include <unistd.h>

#include <cstdio>
#include <string>

#include "draw/render/picture.h"
#include "shell/render/render_live.h"
#include "shell/render/render_progress.h"
#include "shell/render_options.h"
#include "shell/render_pipeline.h"
#include "shell/report.h"

namespace {

void print_message(const char* text) {
    // The message goes to the same stream as the progress display, so that line is cleared first;
    // otherwise the text would run on behind a half-drawn one.
    shell::clear_progress_line();
    std::fprintf(stderr, "%s\n", text);
}

void print_fatal(const char* text) {
    // Printing is the whole job here: the hook neither exits nor sets a status, so ending the run
    // is left to its caller.
    shell::clear_progress_line();
    std::fprintf(stderr, "%s\nExiting..\n", text);
}

void print_seed(uint32_t seed) {
    std::fprintf(stderr, "Seed: %u\n", seed);
}

// Pass hook handed to the pipeline through RenderExtras. It lets render_picture run the pass and
// fill pass_result, and returns 0, or -1 once the failure has been reported.
int note_pass_with_picture(const shell::RenderOptions& options, const interp::PassInput& input,
                           int* pass_result) {
    char error[300];
    // The plane is cast straight from the number parse_render_options stored, so the order of the
    // plane names there must match draw::Plane.
    if (draw::render_picture(options.picture.c_str(), static_cast<draw::Plane>(options.plane),
                             options.picture_size, input, pass_result, error, sizeof error) == 0)
        return 0;
    shell::report_message(error);
    return -1;
}

}  // namespace

int main(int argc, char** argv) {
    shell::RenderOptions options;
    std::string error;
    // Help and version go to standard output with status 0, so they can be piped; a usage error
    // puts its reason and the usage on standard error.
    switch (shell::parse_render_options(argc, argv, &options, &error)) {
        case shell::ParseOutcome::kHelp:
            std::fputs(shell::render_usage(), stdout);
            return 0;
        case shell::ParseOutcome::kVersion:
            std::printf("%s\n", shell::render_version_line().c_str());
            return 0;
        case shell::ParseOutcome::kUsageError:
            std::fprintf(stderr, "quarv-render: %s\n%s", error.c_str(), shell::render_usage());
            return 2;
        case shell::ParseOutcome::kRun:
            break;
    }
    // Checked before the pipeline starts, so a wrong ending costs no production or interpretation.
    if (!options.picture.empty() && !draw::picture_type_known(options.picture.c_str())) {
        std::fprintf(stderr,
                     "quarv-render: --picture takes a .bmp, .pcx, .tga or .png file, not '%s'\n",
                     options.picture.c_str());
        return 2;
    }
    shell::set_message_hook(print_message);
    shell::set_fatal_hook(print_fatal);
    shell::RenderObserver observer{};
    if (!options.quiet) {
        observer.seed_chosen = print_seed;
        // Progress is drawn on a terminal only; with standard error redirected to a file, the seed
        // is still printed but no progress lands in the log.
        if (isatty(STDERR_FILENO)) {
            shell::start_progress();
            observer.stage_begins = shell::progress_stage_begins;
            observer.stage_ends = shell::progress_stage_ends;
        }
    }
    shell::RenderExtras extras{note_pass_with_picture};
    if (options.play || options.watch) return shell::render_live(options, &observer, &extras);
    return shell::render(options, &observer, nullptr, &extras);
}
