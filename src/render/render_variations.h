// quarv-render --variations: many pieces of one rule file, one seed after another, in
// several processes at once, with an index of their figures and a contact sheet.
#pragma once

#include "render/render_options.h"

namespace render {

// Whether text names a format --picture takes in a batch (png, bmp, pcx, tga or svg).
bool variation_picture_format(const std::string& text);

// Renders the variations first..first+count-1 of options.variations into options.out_dir:
// NAME-SEED.mid for each (and .png/.svg/.wav as --picture and --wav ask), index.csv and
// sheet.png. A failed variation costs only its own row. Returns the exit status: 0 when
// every variation was rendered, 1 when one failed or the batch could not start, 130
// when Ctrl-C stopped it (the finished files and their index stay).
int render_variations(const RenderOptions& options);

}  // namespace render
