// quarv-render --play and --watch: the rendered piece played in real time, and the
// rule file and map file followed, so that an editor in one terminal and quarv-render
// in another make a live instrument.
#pragma once

#include "render/render_options.h"
#include "render/render_pipeline.h"

namespace render {

// Renders as render() does, then plays the MIDI file to its end (--play) or renders
// again on every save until Ctrl-C (--watch), printing one line per render on standard
// output. Ctrl-C stops playing with all notes off. Returns the render's status for
// --play alone; 0 when Ctrl-C ends --watch; 1 when the player's output or the watch
// cannot be opened.
int render_live(RenderOptions options, const RenderObserver* observer, const RenderExtras* extras);

}  // namespace render
