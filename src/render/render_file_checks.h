// What quarv-render checks about its files before it reads any: no output may be one of
// its inputs, since writing it would destroy what the run reads (a rule file named
// x.mid is its own default MIDI file).
#pragma once

#include <string>

#include "render/render_options.h"

namespace render {

// The path of the MIDI file a run writes: -o, else the rule file's path with the
// extension "mid".
std::string render_midi_path(const RenderOptions& options);

// 0 when every output (MIDI file, --production, --save-mutated, --picture, --wav) is
// a file other than every input (rule file, -m map file, --soundfont), compared by
// device and inode so that links and other spellings count; -1 with *error naming both
// ("-o r.ls is the rule file r.ls").
int check_outputs_against_inputs(const RenderOptions& options, std::string* error);

}  // namespace render
