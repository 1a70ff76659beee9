// The score goes beside the MIDI file the piece would be saved as, with the extension
// musicxml (".mxl" typed in the selector writes the compressed form).
#include "midi/gui/save_score_command.h"

#include <allegro.h>

#include <string>

#include "base/report.h"
#include "gui/file_selector.h"
#include "maps/map_model.h"
#include "midi/midi_save_options.h"
#include "midi/tick_counter.h"
#include "rules/file_names.h"
#include "rules/rule_set.h"
#include "score/score_musicxml.h"

namespace midi {

static char score_file_name[rules::kFileNameSize];

static void save_score_file() {
    const rules::RuleSet& set = rules::rule_set;
    rules::replace_extension(set.midi_file_name, score_file_name, "musicxml",
                             sizeof score_file_name);
    if (gui::save_file_selector("Save MusicXML file as:", score_file_name, "musicxml;mxl") <= 0)
        return;
    score::ScoreOptions options;
    options.split_by_program = save_options.split_by_program != 0;
    options.loop_count = save_options.loop_count;
    options.tempo = maps::tempo;
    options.title = set.rule_file_name;
    std::string error;
    if (score::write_musicxml(score_file_name, options, &error) != 0)
        base::report_message(error.c_str());
}

// As Save MIDI: the player's clock is put back once the selector is closed.
int save_score_command() {
    const int64_t kept_tick = tick_counter;
    save_score_file();
    tick_counter = kept_tick;
    return D_O_K;
}

}  // namespace midi
