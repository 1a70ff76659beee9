// The progress line of quarv-render: a percentage on standard error that is rewritten in
// place while a long production or pass runs. Only for a terminal; nothing is printed for
// stages that end within a fraction of a second.
#pragma once

#include "render/render_pipeline.h"

namespace render {

// Installs the ticks (the stop poll, called once per symbol) and the production hook.
void start_progress();

// The pipeline's stage hooks.
void progress_stage_begins(RenderStage stage, long length, int depth);
void progress_stage_ends(RenderStage stage);

// Wipes the progress line, so that a message starts at the left margin.
void clear_progress_line();

}  // namespace render
