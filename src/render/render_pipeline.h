// The chain of "Load, Make & Interpret" and "Save Midi" without a display: map file,
// rule file, seed, mutation, production, limits pass, note pass, MIDI file. quarv-render
// runs it once; the render benchmark runs it many times in one process.
#pragma once

#include "interp/pass.h"
#include "render/render_options.h"

namespace render {

enum class RenderStage { kProduction, kLimitsPass, kNotePass, kMidiFile };

// What the caller may watch; every member may be null.
struct RenderObserver {
    void (*seed_chosen)(uint32_t seed);
    // length: characters of the axiom (production) or of the production (passes);
    // depth: the passes the production will make (production only).
    void (*stage_begins)(RenderStage stage, long length, int depth);
    void (*stage_ends)(RenderStage stage);
};

// Outputs made with libraries the core does not link; quarv-render supplies them.
struct RenderExtras {
    // The note pass drawing into the picture options.picture: returns 0 when the picture
    // was saved, else -1 after telling why; *pass_result receives the note pass's result.
    int (*note_pass_with_picture)(const RenderOptions& options, interp::NotePass& notes,
                                  int* pass_result);
};

// Wall-clock seconds of each stage of the last run; stages not reached stay 0.
struct RenderTimings {
    double load_seconds;        // maps, map file, rule file, seed
    double mutate_seconds;      // mutations and --save-mutated
    double production_seconds;  // make production and --production
    double limits_seconds;      // limits pass
    double notes_seconds;       // note pass
    double midi_seconds;        // writing the MIDI file
    long production_length;     // characters of the production made
};

// The seconds the MIDI file of the last render lasts at its tempo (the file holds
// 60,000,000 / tempo microseconds a quarter, at most 16,777,215), its loops included.
double piece_seconds(const RenderOptions& options);

// Runs the whole chain on options from a fresh start (settings, maps, channel tables,
// rules and save options back to their start-up values). Failures are told through
// base::report_message. Returns the exit status: 0 when what was asked for was written
// (the MIDI file, or the production with --make-only, and the picture), 1 otherwise. A
// picture that cannot be made costs the exit status only: the MIDI file is still written.
int render(const RenderOptions& options, const RenderObserver* observer, RenderTimings* timings,
           const RenderExtras* extras = nullptr);

}  // namespace render
