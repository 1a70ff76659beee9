// The interpreter on any production: the limits pass, the note pass when the limits
// pass found objects, and the MIDI file of the notes, which must be a valid Standard
// MIDI File. The first two bytes choose the basic angle, the thickness and the save
// options; the rest is the production, read only within its length (it has no NUL end).
// A note pass that read the limits pass's moves back must make what a note pass that
// works everything out makes from the same stacks.
#include <cstdint>
#include <cstdio>
#include <vector>

#include "base/random.h"
#include "base/settings.h"
#include "fuzz_support.h"
#include "interp/event_list.h"
#include "interp/interpret_commands.h"
#include "interp/pass.h"
#include "interp/turtle_stacks.h"
#include "maps/map_model.h"
#include "midi/midi_export.h"
#include "midi/midi_save_options.h"
#include "smf_check.h"

// Every event of the sixteen lists in order, with the list it is in.
static std::vector<uint32_t> list_events() {
    std::vector<uint32_t> events;
    for (int i = 0; i < interp::kChannelCount; ++i) {
        interp::for_each_event(interp::midinotelist[i], [&](const interp::ListEvent& e) {
            events.push_back(static_cast<uint32_t>(i));
            events.push_back(e.delta);
            events.push_back(static_cast<uint32_t>(e.status) << 16 |
                             static_cast<uint32_t>(e.data1) << 8 | e.data2);
        });
    }
    return events;
}

// The stacks as the limits pass left them, for the note pass worked out again.
static struct {
    interp::BranchStack branches;
    interp::ValueStack<interp::Ticks> times;
    interp::ValueStack<int32_t> transpositions;
    interp::ValueStack<float> dfactors, vfactors;
} kept;

static void keep_stacks_and_run(interp::NotePass& pass, void*) {
    kept.branches = interp::turtle_stacks.branches;
    kept.times = interp::turtle_stacks.times;
    kept.transpositions = interp::turtle_stacks.transpositions;
    kept.dfactors = interp::turtle_stacks.dfactors;
    kept.vfactors = interp::turtle_stacks.vfactors;
    interp::run_note_pass(pass, nullptr);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2 || size > (1 << 16) + 2) return 0;
    static const std::string midi_path = fuzz::scratch_path("piece.mid");
    base::reset_settings();
    fuzz::silence_messages();
    maps::init_maps();
    interp::free_all_lists();
    interp::reset_channel_tables();
    midi::reset_save_options();
    base::settings.random_seed = 0;
    base::seeds.seed_in_use = base::seeds.kept_seed = data[0] * 7919u + data[1];

    const double angle = (data[0] & 0x7F) * 3.0;
    const float thickness = static_cast<float>(data[1] & 0x1F);
    midi::save_options.split_by_program = data[0] >> 7;
    midi::save_options.write_text_info = (data[1] >> 5) & 1;
    midi::save_options.loop_count = 1 + (data[1] >> 6);
    const interp::PassInput input{reinterpret_cast<const char*>(data + 2), size - 2, angle,
                                  thickness};

    interp::interpret_production(input, {keep_stacks_and_run, nullptr});
    const interp::Piece& piece = interp::current_piece;
    if (piece.notes_result == interp::kPassNotRun) return 0;
    const int notes = piece.notes_result;
    if (piece.end.replayed) {
        const std::vector<uint32_t> read_back = list_events();
        const interp::Ticks read_back_time = piece.total_time;
        interp::turtle_stacks.branches = kept.branches;
        interp::turtle_stacks.times = kept.times;
        interp::turtle_stacks.transpositions = kept.transpositions;
        interp::turtle_stacks.dfactors = kept.dfactors;
        interp::turtle_stacks.vfactors = kept.vfactors;
        interp::reinterpret(input, {});
        fuzz::expect(piece.notes_result == notes && !piece.end.replayed,
                     "the note pass worked out again ended otherwise");
        fuzz::expect(list_events() == read_back && piece.total_time == read_back_time,
                     "the note pass that read the moves back made other notes");
    }
    const interp::PassAlert alert =
        interp::note_pass_alert(notes, interp::current_piece.total_time);
    if (alert.kind == interp::AlertKind::kArithmetic) return 0;

    std::remove(midi_path.c_str());
    midi::MidiFileInfo info;
    info.title.rule_file = "FUZZ.LS";
    info.title.depth_text = "0";
    info.title.angle = static_cast<float>(angle);
    const base::Result written = midi::write_midi_file(midi_path.c_str(), info);
    if (!written.ok) fuzz::found("MIDI file not written: " + written.message);
    const std::string problem = fuzz::check_smf_file(midi_path.c_str());
    fuzz::expect(problem.empty(), "invalid MIDI file: " + problem);
    interp::free_all_lists();
    return 0;
}
