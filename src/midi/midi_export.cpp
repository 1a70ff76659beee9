// The track builder: walks the midinotelists into tracks through the file writer.
// The file is written through a temporary file that replaces it only when complete: a
// failed save leaves the old file as it was and tells which file and why; the program
// goes on, so the rules and maps in memory are not lost.
#include "midi/midi_export.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>
#ifdef __SSE2__
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && !defined(QUARV_NO_CPU_DISPATCH)
#include <immintrin.h>
#endif

#include "base/report.h"
#include "base/safe_file.h"
#include "interp/event_list.h"
#include "midi/midi_codes.h"
#include "midi/midi_file_writer.h"
#include "midi/midi_save_options.h"
#include "midi/program_census.h"
#include "tuning/scala_tuning.h"
#include "tuning/tuning_messages.h"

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

// A system exclusive event at delta 0: F0, the length of the rest, the rest (F7 last).
static void write_sysex(MidiFileWriter& writer, const std::vector<uint8_t>& message) {
    mf_write_var_len(writer, 0);
    mf_putc(writer, message[0]);
    mf_write_var_len(writer, static_cast<uint32_t>(message.size() - 1));
    for (size_t i = 1; i < message.size(); ++i) mf_putc(writer, message[i]);
}

// Registered parameter number, then its value through data entry, then the null
// parameter so that no later data entry changes it; all at delta 0.
static void write_rpn(MidiFileWriter& writer, int channel, uint8_t parameter, uint8_t value) {
    const uint8_t events[][2] = {{kRpnMsb, 0},       {kRpnLsb, parameter}, {kDataEntryMsb, value},
                                 {kDataEntryLsb, 0}, {kRpnMsb, kNullRpn},  {kRpnLsb, kNullRpn}};
    for (const auto& event : events)
        mf_write_midi_event(writer, 0, kControlChange, channel, event, 2);
}

// A track's start under a tuning: the channel selects the tuning program the messages
// filled, or, for pitch bends, gets their range.
static void write_tuning_start(MidiFileWriter& writer, int channel) {
    if (!tuning::active_tuning.active) return;
    if (tuning::active_tuning.bend)
        write_rpn(writer, channel, kRpnBendRange, tuning::kBendRange);
    else
        write_rpn(writer, channel, kRpnTuningProgram, tuning::kTuningProgram);
}

// A note of a bent tuning: the nearest key, its note on after the bend that brings it to
// the scale's pitch. The bend is the channel's: a note still sounding takes it too.
template <typename Emit>
static inline void emit_bent(uint64_t delta, uint8_t type, uint8_t data1, uint8_t data2, int count,
                             Emit&& emit) {
    if (type != kNoteOn && type != kNoteOff) {
        emit(delta, type, data1, data2, count);
        return;
    }
    const tuning::BentKey bent = tuning::bent_key(tuning::active_tuning.keys, data1);
    if (type == kNoteOn) {
        emit(delta, kPitchBend, static_cast<uint8_t>(bent.bend & 0x7F),
             static_cast<uint8_t>(bent.bend >> 7), 2);
        delta = 0;
    }
    emit(delta, type, bent.key, data2, count);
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
    // The tuning goes first of all, in the track every player reads before the others.
    if (tuning::active_tuning.active && !tuning::active_tuning.bend)
        for (const std::vector<uint8_t>& message :
             tuning::note_tuning_messages(tuning::active_tuning.keys))
            write_sysex(writer, message);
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
    if (interp::carries_program(e) && e.program != last_program) {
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

// A node's last four bytes as one number, the status in the low byte: status, data1,
// data2 and the carried program. Shifted up by a byte and or-ed with a delta under 0x80,
// it is the node's event as a file holds it, ready for one store.
static_assert(
    offsetof(interp::MidiEventNode, data1) == offsetof(interp::MidiEventNode, status) + 1 &&
        offsetof(interp::MidiEventNode, data2) == offsetof(interp::MidiEventNode, status) + 2 &&
        offsetof(interp::MidiEventNode, program) == offsetof(interp::MidiEventNode, status) + 3,
    "a node's status, data and program are four bytes in a row");
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "node words are read little-endian");

static inline uint32_t node_word(const interp::MidiEventNode& e) {
    uint32_t word;
    std::memcpy(
        &word, reinterpret_cast<const unsigned char*>(&e) + offsetof(interp::MidiEventNode, status),
        sizeof word);
    return word;
}

static inline void put_word(uint8_t* out, uint32_t bytes) {
    std::memcpy(out, &bytes, sizeof bytes);
}

// The bits of a node's word that tell a plain note: the carried program, and the status
// without the bit that tells a note on (0x9n) from a note off (0x8n).
constexpr uint32_t kPlainNoteBits = 0xFF0000EF;

// The plain notes' bits of a note of the channel that carries program (kNoCarriedProgram:
// none; kNoProgram, no program written yet, gives the same bits).
static inline uint32_t plain_note(int channel, int program) {
    return static_cast<uint32_t>(program) << 24 | kNoteOff | static_cast<uint32_t>(channel);
}

// The bits of a node's word that tell a note's kind whatever its channel: the carried
// program and the type.
constexpr uint32_t kNoteKindBits = 0xFF0000F0;

// The room a node's events take at most: a program change and a note.
constexpr long kNodeBytes = 2 * kMostEventBytes;

#if defined(__x86_64__) && !defined(QUARV_NO_CPU_DISPATCH)
// Where the processor has AVX2, put_plain_notes takes groups of eight nodes at once: as
// many as are plain notes and fit the room (at + 28 at most limit, as with four) and the
// nodes in use (below used). Returns the first node not put and where its bytes go.
struct PlainEights {
    const interp::MidiEventNode* e;
    uint8_t* at;
};
__attribute__((target("avx2"))) static PlainEights put_plain_eights(const interp::MidiEventNode* e,
                                                                    uint8_t* at,
                                                                    const uint8_t* limit,
                                                                    size_t used, uint32_t uncarried,
                                                                    uint32_t carried) {
    const interp::MidiEventNode* const pool = interp::event_pool.nodes;
    const size_t ref = static_cast<size_t>(e - pool);
    if (at + 28 > limit || ref + 8 > used) return {e, at};
    const size_t room = static_cast<size_t>(limit - at - 28) / 32 + 1;
    const interp::MidiEventNode* const stop = e + 8 * std::min(room, (used - ref) / 8);
    const __m256i plain_bits = _mm256_set1_epi32(static_cast<int>(kPlainNoteBits));
    const __m256i wide_delta = _mm256_set1_epi32(~0x7F);
    const __m256i uncarried_kind = _mm256_set1_epi32(static_cast<int>(uncarried));
    const __m256i carried_kind = _mm256_set1_epi32(static_cast<int>(carried));
    // The vectors below hold nodes 0, 2, 4, 6 in their low half and 1, 3, 5, 7 in the high
    // one (the unpacks work within each half); in_order puts the words back in list order.
    __m256i nexts_wanted = _mm256_add_epi32(_mm256_set1_epi32(static_cast<int>(ref)),
                                            _mm256_setr_epi32(1, 3, 5, 7, 2, 4, 6, 8));
    const __m256i in_order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
    do {
        const __m256i* const n = reinterpret_cast<const __m256i*>(e);
        // Two nodes each, every node (delta, next, prev, word).
        const __m256i n01 = _mm256_loadu_si256(n), n23 = _mm256_loadu_si256(n + 1);
        const __m256i n45 = _mm256_loadu_si256(n + 2), n67 = _mm256_loadu_si256(n + 3);
        const __m256i low0123 = _mm256_unpacklo_epi32(n01, n23);
        const __m256i low4567 = _mm256_unpacklo_epi32(n45, n67);
        const __m256i words =
            _mm256_unpackhi_epi64(_mm256_unpackhi_epi32(n01, n23), _mm256_unpackhi_epi32(n45, n67));
        const __m256i deltas = _mm256_unpacklo_epi64(low0123, low4567);
        const __m256i nexts = _mm256_unpackhi_epi64(low0123, low4567);
        const __m256i kinds = _mm256_and_si256(words, plain_bits);
        const __m256i wrong = _mm256_or_si256(_mm256_xor_si256(nexts, nexts_wanted),
                                              _mm256_and_si256(deltas, wide_delta));
        const __m256i plain =
            _mm256_and_si256(_mm256_cmpeq_epi32(wrong, _mm256_setzero_si256()),
                             _mm256_or_si256(_mm256_cmpeq_epi32(kinds, uncarried_kind),
                                             _mm256_cmpeq_epi32(kinds, carried_kind)));
        if (_mm256_movemask_epi8(plain) != -1) break;
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(at),
                            _mm256_permutevar8x32_epi32(
                                _mm256_or_si256(_mm256_slli_epi32(words, 8), deltas), in_order));
        at += 32;
        e += 8;
        nexts_wanted = _mm256_add_epi32(nexts_wanted, _mm256_set1_epi32(8));
    } while (e != stop);
    return {e, at};
}

const bool kHasAvx2 = __builtin_cpu_supports("avx2");
#endif

// Puts the nodes from e on that each stand for one note of the channel at a delta under
// 0x80 and need no program change written, four bytes each at out, while out is at most
// limit. uncarried and carried are the plain notes' bits of such nodes: with no program
// and with the one last written. Returns the first node not put (nullptr past the tail),
// with out past the last one put. Nearly every node of a list is such a note: this loop
// is where a file of millions of notes spends its time. Where the processor has AVX, the
// same code takes its three-operand forms, which need no copies of the vectors it reads.
#if defined(__x86_64__) && !defined(QUARV_NO_CPU_DISPATCH)
__attribute__((target_clones("avx", "default")))
#endif
static const interp::MidiEventNode*
put_plain_notes(const interp::MidiEventNode* e, uint8_t*& out, const uint8_t* limit,
                uint32_t uncarried, uint32_t carried) {
    const interp::MidiEventNode* const pool = interp::event_pool.nodes;
    uint8_t* at = out;
    // Puts e and moves on: false at a node that is not a plain note or past the tail.
    const auto put = [&]() {
        const uint32_t word = node_word(*e);
        const uint32_t delta = e->delta;
        const uint32_t kind = word & kPlainNoteBits;
        if (delta >= 0x80 || (kind != uncarried && kind != carried)) return false;
        put_word(at, word << 8 | delta);
        at += 4;
        const interp::EventRef next = e->next;
        e = next != 0 ? pool + next : nullptr;
        return next != 0;
    };
#ifdef __SSE2__
    // Nodes below this one are in use, so their memory can be read.
    const size_t used = interp::event_pool.used;
    const __m128i plain_bits = _mm_set1_epi32(static_cast<int>(kPlainNoteBits));
    const __m128i wide_delta = _mm_set1_epi32(~0x7F);
    const __m128i uncarried_kind = _mm_set1_epi32(static_cast<int>(uncarried));
    const __m128i carried_kind = _mm_set1_epi32(static_cast<int>(carried));
    const __m128i following = _mm_setr_epi32(1, 2, 3, 4);
#endif
    // The last groups went on: eight at a time may go on too (read where AVX2 is taken).
    [[maybe_unused]] bool grouped = true;
    // Two at a time while there is room for both, saving a test of the room.
    while (at + 4 <= limit) {
#if defined(__x86_64__) && !defined(QUARV_NO_CPU_DISPATCH)
        if (kHasAvx2 && grouped) {
            const PlainEights eights = put_plain_eights(e, at, limit, used, uncarried, carried);
            e = eights.e;
            at = eights.at;
            if (at + 4 > limit) break;
        }
        grouped = false;
#endif
#ifdef __SSE2__
        // Four at once where the list runs through four nodes side by side that are all
        // plain notes, as the nodes of a list filled in time order do: the same words as
        // four puts. Group after group, as many as the room and the nodes in use allow.
        const size_t ref = static_cast<size_t>(e - pool);
        if (at + 12 <= limit && ref + 4 <= used) {
            const size_t room = static_cast<size_t>(limit - at - 12) / 16 + 1;
            const interp::MidiEventNode* const stop = e + 4 * std::min(room, (used - ref) / 4);
            __m128i nexts_wanted = _mm_add_epi32(_mm_set1_epi32(static_cast<int>(ref)), following);
            do {
                const __m128i* const n = reinterpret_cast<const __m128i*>(e);
                // Each node is (delta, next, prev, word).
                const __m128i n0 = _mm_loadu_si128(n), n1 = _mm_loadu_si128(n + 1);
                const __m128i n2 = _mm_loadu_si128(n + 2), n3 = _mm_loadu_si128(n + 3);
                const __m128i low01 = _mm_unpacklo_epi32(n0, n1);
                const __m128i low23 = _mm_unpacklo_epi32(n2, n3);
                const __m128i words =
                    _mm_unpackhi_epi64(_mm_unpackhi_epi32(n0, n1), _mm_unpackhi_epi32(n2, n3));
                const __m128i deltas = _mm_unpacklo_epi64(low01, low23);
                const __m128i nexts = _mm_unpackhi_epi64(low01, low23);
                const __m128i kinds = _mm_and_si128(words, plain_bits);
                // Bits set where a next is not the following node or a delta passes 0x7F.
                const __m128i wrong = _mm_or_si128(_mm_xor_si128(nexts, nexts_wanted),
                                                   _mm_and_si128(deltas, wide_delta));
                const __m128i plain =
                    _mm_and_si128(_mm_cmpeq_epi32(wrong, _mm_setzero_si128()),
                                  _mm_or_si128(_mm_cmpeq_epi32(kinds, uncarried_kind),
                                               _mm_cmpeq_epi32(kinds, carried_kind)));
                if (_mm_movemask_epi8(plain) != 0xFFFF) break;
                _mm_storeu_si128(reinterpret_cast<__m128i*>(at),
                                 _mm_or_si128(_mm_slli_epi32(words, 8), deltas));
                at += 16;
                e += 4;
                grouped = true;
                nexts_wanted = _mm_add_epi32(nexts_wanted, _mm_set1_epi32(4));
            } while (e != stop);
            if (at + 4 > limit) break;
        }
#endif
        if (!put() || !put()) {
            out = at;
            return e;
        }
    }
    while (at <= limit)
        if (!put()) break;
    out = at;
    return e;
}

// One track per list: every event on the list's channel. The events go straight into the
// writer's buffer from a pointer kept here (the writer's own fields would be read again
// after every byte stored), a run of plain notes at a time, the rest node by node; only
// a step too long for one delta, a channel above 15 or a failed writer take the general
// way.
static void write_list_track(MidiFileWriter& writer, int track) {
    int index = enabled_list(track);
    if (index < 0) return;
    const interp::MidiNoteList& list = interp::midinotelist[index];
    const int channel = list.channel;
    const int passes = state_of(writer).options.loop_count;
    uint64_t pending = 0;
    int last_program = kNoProgram;
    const auto general = [&](uint64_t delta, uint8_t type, uint8_t data1, uint8_t data2,
                             int count) {
        write_event(writer, delta, type, channel, data1, data2, count);
    };
    write_tuning_start(writer, channel);
    if (tuning::active_tuning.active && tuning::active_tuning.bend) {
        const auto bent = [&](uint64_t delta, uint8_t type, uint8_t data1, uint8_t data2,
                              int count) { emit_bent(delta, type, data1, data2, count, general); };
        for (int pass = 0; pass < passes; ++pass)
            for (const interp::MidiEventNode* e = list.first; e != nullptr;
                 e = interp::next_event(e))
                list_track_node(*e, pending, last_program, bent);
        return;
    }
    uint8_t* out = channel <= kMaxChannel ? mf_reserve(writer, kNodeBytes) : nullptr;
    if (out == nullptr) {
        for (int pass = 0; pass < passes; ++pass)
            for (const interp::MidiEventNode* e = list.first; e != nullptr;
                 e = interp::next_event(e))
                list_track_node(*e, pending, last_program, general);
        return;
    }
    const auto put = [&](uint64_t delta, uint8_t type, uint8_t data1, uint8_t data2, int count) {
        out = mf_put_channel_event(out, static_cast<uint32_t>(delta),
                                   static_cast<uint8_t>(type | channel), data1, data2, count);
    };
    // The buffer stays where it is: room for a node's events is out at most limit.
    const uint8_t* const limit = writer.buffer + kWriterBufferSize - kNodeBytes;
    const uint32_t uncarried = plain_note(channel, interp::kNoCarriedProgram);
    for (int pass = 0; pass < passes; ++pass) {
        const interp::MidiEventNode* e = list.first;
        while (e != nullptr) {
            if (out > limit) {
                mf_commit_buffer(writer, out);
                out = mf_reserve(writer, kNodeBytes);
                if (out == nullptr) return;  // the writer failed: nothing more is written
            }
            if (pending == 0) {
                e = put_plain_notes(e, out, limit, uncarried, plain_note(channel, last_program));
                if (e == nullptr) break;
                if (out > limit) continue;
            }
            // Time carried from a dropped event, a program change to write, a delta of more
            // than a byte, another type of event or a note of another channel.
            if (pending + e->delta <= kMaxVarLen) {
                list_track_node(*e, pending, last_program, put);
            } else {
                mf_commit_buffer(writer, out);
                list_track_node(*e, pending, last_program, general);
                out = mf_reserve(writer, kNodeBytes);
                if (out == nullptr) return;
            }
            e = interp::next_event(e);
        }
    }
    mf_commit_buffer(writer, out);
}

// The notes of a program track: calls emit(type, node, delta) for each note on that the
// list plays in program and each note off of a note that this track opened, delta the
// ticks since the previous note written, and stops when emit returns false. Inlined with
// its emit, so that the emitter's state stays in registers.
template <typename Emit>
__attribute__((always_inline)) static inline void program_track_notes(
    const interp::MidiNoteList& list, int program, int passes, Emit&& emit) {
    bool in_program = program == 0;
    uint64_t pending = 0;
    int open_notes[256] = {};  // note ons written minus note offs written, per key
    // Kept here: the bytes stored through emit could be the pool's address, for all the
    // compiler knows.
    const interp::MidiEventNode* const pool = interp::event_pool.nodes;
    const uint32_t uncarried_off =
        static_cast<uint32_t>(interp::kNoCarriedProgram) << 24 | kNoteOff;
    // No node carries program 255 (the byte says it carries none): its track has no such
    // note on, and the bits given match no node (kind has no channel).
    const uint32_t carried_on =
        program != interp::kNoCarriedProgram ? static_cast<uint32_t>(program) << 24 | kNoteOn : 1;
    for (int pass = 0; pass < passes; ++pass) {
        for (const interp::MidiEventNode* e = list.first; e != nullptr;
             e = e->next != 0 ? pool + e->next : nullptr) {
            const uint32_t word = node_word(*e);
            pending += e->delta;
            const uint8_t key = static_cast<uint8_t>(word >> 8);
            // The two nodes of nearly every note first: a note off with no program, and a
            // note on that carries the track's program.
            const uint32_t kind = word & kNoteKindBits;
            if (kind == uncarried_off) {
                if (open_notes[key] <= 0) continue;
                --open_notes[key];
                if (!emit(kNoteOff, *e, pending)) return;
                pending = 0;
                continue;
            }
            if (kind == carried_on) {
                in_program = true;
                ++open_notes[key];
                if (!emit(kNoteOn, *e, pending)) return;
                pending = 0;
                continue;
            }
            const uint8_t carried = static_cast<uint8_t>(word >> 24);
            if (carried != interp::kNoCarriedProgram) in_program = carried == program;
            const uint8_t type = word & kTypeMask;
            if (type == kNoteOn) {
                if (!in_program) continue;
                ++open_notes[key];
            } else if (type == kNoteOff) {
                if (open_notes[key] <= 0) continue;
                --open_notes[key];
            } else {
                if (type == kProgramChange) in_program = key == program;
                continue;
            }
            if (!emit(type, *e, pending)) return;
            pending = 0;
        }
    }
}

// A note of a program track that does not go as four bytes at out: past limit, with a
// delta of more than a byte, or with a step too long for one delta. Returns where the
// next bytes go, or nullptr when the writer failed. Kept out of the loop that calls it,
// whose registers it would take.
__attribute__((noinline)) static uint8_t* put_note_slowly(MidiFileWriter& writer, uint8_t* out,
                                                          uint64_t delta, uint8_t status,
                                                          uint8_t data1, uint8_t data2) {
    if (out > writer.buffer + kWriterBufferSize - kMostEventBytes) {
        mf_commit_buffer(writer, out);
        out = mf_reserve(writer, kMostEventBytes);
        if (out == nullptr) return nullptr;
        if (delta < 0x80) {
            put_word(out, static_cast<uint32_t>(data2) << 24 | static_cast<uint32_t>(data1) << 16 |
                              static_cast<uint32_t>(status) << 8 | static_cast<uint32_t>(delta));
            return out + 4;
        }
    }
    if (delta <= kMaxVarLen)
        return mf_put_channel_event(out, static_cast<uint32_t>(delta), status, data1, data2, 2);
    mf_commit_buffer(writer, out);
    write_event(writer, delta, status & kTypeMask, status & kChannelMask, data1, data2, 2);
    return mf_reserve(writer, kMostEventBytes);
}

// One track per (list, program) pair: the notes the list plays in that program, and the
// note offs of notes opened in this track even after the list changed program. The notes
// go straight into the writer's buffer as in write_list_track.
static void write_program_track(MidiFileWriter& writer, int track) {
    const ExportState& state = state_of(writer);
    int index, program;
    if (!census_pair(state.census, track, &index, &program)) return;
    const interp::MidiNoteList& list = interp::midinotelist[index];
    const int channel =
        list.channel == kPercussionChannel ? kPercussionChannel : state.census.channel[program];
    uint8_t program_byte = static_cast<uint8_t>(program);
    mf_write_midi_event(writer, 0, kProgramChange, channel, &program_byte, 1);
    write_tuning_start(writer, channel);

    const int passes = state.options.loop_count;
    const bool bend = tuning::active_tuning.active && tuning::active_tuning.bend;
    uint8_t* out = channel <= kMaxChannel && !bend ? mf_reserve(writer, kMostEventBytes) : nullptr;
    if (bend) {
        const auto general = [&](uint64_t delta, uint8_t type, uint8_t data1, uint8_t data2,
                                 int count) {
            write_event(writer, delta, type, channel, data1, data2, count);
        };
        program_track_notes(list, program, passes,
                            [&](uint8_t type, const interp::MidiEventNode& e, uint64_t delta) {
                                emit_bent(delta, type, e.data1, e.data2, 2, general);
                                return true;
                            });
        return;
    }
    if (out == nullptr) {
        program_track_notes(list, program, passes,
                            [&](uint8_t type, const interp::MidiEventNode& e, uint64_t delta) {
                                write_event(writer, delta, type, channel, e.data1, e.data2, 2);
                                return true;
                            });
        return;
    }
    const uint8_t* const limit = writer.buffer + kWriterBufferSize - kMostEventBytes;
    program_track_notes(
        list, program, passes, [&](uint8_t, const interp::MidiEventNode& e, uint64_t delta) {
            // The node's word with its status made the track's: the note as the file holds
            // it when shifted up a byte and or-ed with a delta under 0x80.
            const uint32_t word = (node_word(e) & 0x00FFFFF0u) | static_cast<uint32_t>(channel);
            if (out <= limit && delta < 0x80) {
                put_word(out, word << 8 | static_cast<uint32_t>(delta));
                out += 4;
                return true;
            }
            out =
                put_note_slowly(writer, out, delta, static_cast<uint8_t>(word),
                                static_cast<uint8_t>(word >> 8), static_cast<uint8_t>(word >> 16));
            return out != nullptr;
        });
    if (out != nullptr) mf_commit_buffer(writer, out);
}

static base::Result fail(const std::string& text) {
    base::report_message(text.c_str());
    return base::failure(text);
}

base::Result write_midi_file(const char* path, const MidiFileInfo& info) {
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
    return base::success();
}

}  // namespace midi
