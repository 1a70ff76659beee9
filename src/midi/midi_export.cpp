// The track builder: walks the midinotelists into tracks through the file writer.
// The file is written through a temporary file that replaces it only when complete: a
// failed save leaves the old file as it was and tells which file and why; the program
// goes on, so the rules and maps in memory are not lost.
#include "midi/midi_export.h"

#include <cerrno>
#include <cstdio>
#include <string>

#include "base/report.h"
#include "base/safe_file.h"
#include "interp/event_list.h"
#include "midi/midi_codes.h"
#include "midi/midi_file_writer.h"
#include "midi/midi_save_options.h"
#include "midi/program_census.h"

namespace midi {

namespace {

struct ExportState {
    std::FILE* file;
    const MidiFileInfo* info;
    MidiSaveOptions options;
    ProgramCensus census;
};

constexpr int kNoProgram = -1;
constexpr int kDefaultTempo = 120;
static_assert(kDivision == interp::TICKS_PER_QUARTER, "files keep the ticks of the lists");

}  // namespace

static std::string last_error;

static ExportState& state_of(MidiFileWriter& writer) {
    return *static_cast<ExportState*>(writer.user);
}

static int put_file_byte(void* user, int byte) {
    return std::fputc(byte, static_cast<ExportState*>(user)->file) == EOF ? -1 : byte;
}

static long put_file_bytes(void* user, const uint8_t* bytes, long count) {
    const size_t n = static_cast<size_t>(count);
    return std::fwrite(bytes, 1, n, static_cast<ExportState*>(user)->file) == n ? count : -1;
}

static void tempo_track_events(MidiFileWriter& writer, int) {
    const ExportState& state = state_of(writer);
    if (state.options.write_text_info) {
        std::string title = midi_title_line(state.info->title);
        mf_write_meta_event(writer, 0, kMetaText, reinterpret_cast<const uint8_t*>(title.data()),
                            static_cast<int>(title.size()));
    }
    int tempo = state.info->tempo < 1 ? kDefaultTempo : state.info->tempo;
    mf_write_tempo(writer, kMicrosecondsPerMinute / static_cast<uint32_t>(tempo));
}

static void write_tempo_track(MidiFileWriter& writer, std::FILE* file) {
    mf_write_track_chunk(writer, file, tempo_track_events, 0);
}

// The k-th enabled list (k from 1), or -1.
static int enabled_list(int k) {
    for (int i = 0; i < interp::kChannelCount; ++i)
        if (interp::list_enabled(i) && --k == 0) return i;
    return -1;
}

// A time step longer than a variable-length quantity holds is written as steps of the
// longest length, each ending in an empty Text meta event: the one event that a reader
// must accept anywhere in a track and that sounds nothing. (A channel event cannot
// stand alone without a delta, and no delta may pass four bytes.) Returns the rest.
static uint64_t write_long_step(MidiFileWriter& writer, uint64_t delta) {
    while (delta > kMaxVarLen) {
        mf_write_meta_event(writer, kMaxVarLen, kMetaText, nullptr, 0);
        delta -= kMaxVarLen;
    }
    return delta;
}

// A channel event through the writer's inline path; channels above 15 take the general
// one, which reports them.
static inline void write_event(MidiFileWriter& writer, uint64_t step, uint8_t type, int channel,
                               uint8_t data1, uint8_t data2, int count) {
    const uint32_t delta = static_cast<uint32_t>(write_long_step(writer, step));
    if (channel > kMaxChannel) {
        const uint8_t data[2] = {data1, data2};
        mf_write_midi_event(writer, delta, type, channel, data, count);
        return;
    }
    mf_write_channel_event(writer, delta, static_cast<uint8_t>(type | channel), data1, data2,
                           count);
}

// The events of one node of a list track through emit(delta, type, data1, data2, count):
// a program change that repeats the program last written is dropped, its time carried
// to the next event written.
template <typename Emit>
static inline void list_track_node(const interp::MidiEventNode& e, uint64_t& pending,
                                   int& last_program, Emit&& emit) {
    pending += e.delta;
    if (interp::carriesProgram(e) && e.program != last_program) {
        emit(pending, kProgramChange, e.program, 0, 1);
        last_program = e.program;
        pending = 0;
    }
    uint8_t type = e.status & kTypeMask;
    if (type == kProgramChange) {
        if (e.data1 == last_program) return;
        emit(pending, kProgramChange, e.data1, 0, 1);
        last_program = e.data1;
        pending = 0;
    } else if (type == kNoteOn || type == kNoteOff) {
        emit(pending, type, e.data1, e.data2, 2);
        pending = 0;
    }
}

// One track per list: every event on the list's channel. The events go straight into the
// writer's buffer while it has room for a node's events, from a pointer kept here (the
// writer's own fields would be read again after every byte stored).
static void write_list_track(MidiFileWriter& writer, int track) {
    int index = enabled_list(track);
    if (index < 0) return;
    const interp::MidiNoteList& list = interp::midinotelist[index];
    const int channel = list.channel;
    uint64_t pending = 0;
    int last_program = kNoProgram;
    constexpr long kNodeBytes = 2 * kMostEventBytes;
    const auto slow = [&](uint64_t delta, uint8_t type, uint8_t data1, uint8_t data2, int count) {
        write_event(writer, delta, type, channel, data1, data2, count);
    };
    uint8_t* out = nullptr;  // where the next byte goes, when taken from the buffer
    const uint8_t* room_end = nullptr;
    for (int pass = 0; pass < state_of(writer).options.loop_count; ++pass) {
        for (const interp::MidiEventNode* e = list.first; e != nullptr; e = interp::nextEvent(e)) {
            // A step too long for one delta goes the general way, which splits it.
            const bool long_step = pending + e->delta > kMaxVarLen;
            if (long_step || out == nullptr || room_end - out < kNodeBytes) {
                if (out != nullptr) mf_commit_buffer(writer, out);
                out = channel <= kMaxChannel && !long_step ? mf_buffer_room(writer, kNodeBytes)
                                                           : nullptr;
                if (out == nullptr) {
                    list_track_node(*e, pending, last_program, slow);
                    continue;
                }
                room_end = writer.buffer + kWriterBufferSize;
            }
            list_track_node(
                *e, pending, last_program,
                [&](uint64_t delta, uint8_t type, uint8_t data1, uint8_t data2, int count) {
                    out = mf_put_channel_event(out, static_cast<uint32_t>(delta),
                                               static_cast<uint8_t>(type | channel), data1, data2,
                                               count);
                });
        }
    }
    if (out != nullptr) mf_commit_buffer(writer, out);
}

// One track per (list, program) pair: the notes the list plays in that program, and the
// note offs of notes opened in this track even after the list changed program.
static void write_program_track(MidiFileWriter& writer, int track) {
    const ExportState& state = state_of(writer);
    int index, program;
    if (!census_pair(state.census, track, &index, &program)) return;
    const interp::MidiNoteList& list = interp::midinotelist[index];
    int channel =
        list.channel == kPercussionChannel ? kPercussionChannel : state.census.channel[program];
    uint8_t program_byte = static_cast<uint8_t>(program);
    mf_write_midi_event(writer, 0, kProgramChange, channel, &program_byte, 1);

    bool in_program = program == 0;
    uint64_t pending = 0;
    int open_notes[256] = {};  // note ons written minus note offs written, per key
    for (int pass = 0; pass < state.options.loop_count; ++pass) {
        for (const interp::MidiEventNode* e = list.first; e != nullptr; e = interp::nextEvent(e)) {
            pending += e->delta;
            if (interp::carriesProgram(*e)) in_program = e->program == program;
            uint8_t type = e->status & kTypeMask;
            if (type == kProgramChange) {
                in_program = e->data1 == program;
            } else if (type == kNoteOn && in_program) {
                write_event(writer, pending, kNoteOn, channel, e->data1, e->data2, 2);
                ++open_notes[e->data1];
                pending = 0;
            } else if (type == kNoteOff && open_notes[e->data1] > 0) {
                write_event(writer, pending, kNoteOff, channel, e->data1, e->data2, 2);
                --open_notes[e->data1];
                pending = 0;
            }
        }
    }
}

static int fail(const std::string& text) {
    last_error = text;
    base::report_message(text.c_str());
    return -1;
}

int write_midi_file(const char* path, const MidiFileInfo& info) {
    last_error.clear();
    int enabled = 0;
    for (int i = 0; i < interp::kChannelCount; ++i) enabled += interp::list_enabled(i) ? 1 : 0;

    base::SafeSave save;
    if (base::begin_save(save, path) != 0)
        return fail(std::string("Unable to open file for writing.\n") +
                    base::write_error_text(path, save.error));
    std::FILE* file = save.stream;

    ExportState state{file, &info, save_options, {}};
    MidiFileWriter writer;
    writer.Mf_putc = put_file_byte;
    writer.Mf_write = put_file_bytes;
    writer.tempo_track = write_tempo_track;
    writer.user = &state;
    int tracks;
    if (state.options.split_by_program) {
        tracks = census_programs(state.census);
        writer.Mf_mf_writetrack = write_program_track;
    } else {
        tracks = enabled;
        writer.Mf_mf_writetrack = write_list_track;
    }

    errno = 0;
    const int result = mfmf_write(writer, kFormatMultiTrack, tracks + 1, kDivision, file);
    // A failed byte or seek leaves its reason in errno; a failure of the writer's own
    // has none and is told in the writer's words.
    const int reason = errno;
    if (result != 0 && reason == 0) {
        base::cancel_save(save);
        return fail(writer.error);
    }
    // The old file is replaced only now, with every byte on the disk.
    if (base::end_save(save, result) != 0) return fail(base::write_error_text(path, save.error));
    return 0;
}

const char* midi_file_error() {
    return last_error.c_str();
}

}  // namespace midi
