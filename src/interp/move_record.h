// The turtle's geometry after every move of a limits pass, kept for the note pass that
// follows it on the same production. The two passes turn and move the turtle through
// the same values, so the note pass can read each move's position and directions back
// instead of working out every turn and move a second time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "interp/turtle_state.h"

#ifdef __SSE2__
#include <xmmintrin.h>
#endif

namespace interp {

// Floats kept per move, taken from TurtleState::x on: the position and the forward vector,
// or also the up and left vectors when a map reads one of them.
constexpr int kMoveFloats = 6;
constexpr int kMoveFloatsWithAllDirections = 12;

// The moves in the order of the pass, written and read a step at a time; what the note
// pass has read is given back at once, so that the record and the note lists do not peak
// together.
// The record lives in one address range reserved when it is first written, aligned to
// 2 MiB, and returned by release_move_record.
struct MoveRecord {
    bool spoiled;        // grew past its room: the note pass cannot use it
    float* write;        // the next move's place
    float* write_end;    // the end of the room taken for writing
    float* read;         // the next move to read
    float* read_end;     // the end of the moves taken for reading
    int floats;          // per move: kMoveFloats or kMoveFloatsWithAllDirections
    void* mapping;       // what was mapped: the range and up to 2 MiB around it
    char* range;         // the reserved range, or null
    size_t range_bytes;  // its size
    float* written_end;  // where the moves written end, once reading starts
    size_t read_step;    // bytes of moves taken for reading at a time
    size_t kept_behind;  // read bytes kept behind the reader for the note lists to take
    char* given_back;    // the range below it holds no memory
    char* touched;       // the range above it was never written since given back
    // The production that a replay reads, when the record gives back its pages behind the
    // reader: the pages from here on are kept (null: the production is kept whole).
    char* text_kept;
    // Where a spoiled record goes on being written, over and over.
    float scrap[kMoveFloatsWithAllDirections * 256];
};

// An empty record of kMoveFloats per move that holds no range.
void init_move_record(MoveRecord& r);
// Gives the record's range back to the system.
void release_move_record(MoveRecord& r);

// Forgets what was recorded and starts a record of floats per move.
void begin_move_record(MoveRecord& r, int floats);
// Gives back what the record holds.
void clear_move_record(MoveRecord& r);

// More room for writing, when the record holds no more than 32 bytes per sounding move
// of the pass so far (what the notes of those moves take later) and 16 MiB: otherwise
// the record is spoiled and goes on being written over a scrap of its own, so that it
// never makes the pass need much more memory than its notes will.
void start_move_block(MoveRecord& r, long sounding_moves);
void start_move_replay(MoveRecord& r);  // ends writing; reading starts at the first move
// Makes the record unfit for the note pass: a random turn, or a pop of an empty stack, may
// go otherwise there. What is still recorded goes over a scrap of the record's own.
void spoil_move_record(MoveRecord& r);
// Gives back what was read and takes the next moves to read; reading is where the replay
// reads the production (everything before it is read), or null.
void next_move_block(MoveRecord& r, const char* reading);

// From now on, as it takes its next moves, the record gives back the pages of text (the
// production a replay reads, which its caller needs no more once read) that lie wholly
// behind the reader: a piece's notes then take their place. What is given back reads as
// zeros. clear_move_record ends it.
void give_back_read_text(MoveRecord& r, const char* text);

// Moves the pages of the next bytes (a multiple of the page size) that the note pass has
// read over the page-aligned range at to, which they replace: the note lists then take
// memory the system has already handed out for the record, instead of fresh pages the
// system must clear. False when not that much has been read yet.
bool hand_over_read_pages(MoveRecord& r, void* to, size_t bytes);

// Appends the geometry of t, the pass having made sounding_moves so far.
__attribute__((always_inline)) inline void record_move(MoveRecord& r, const TurtleState& t,
                                                       long sounding_moves) {
    if (r.write == r.write_end) start_move_block(r, sounding_moves);
    // Copies of a size known here are a few moves of registers, not a call.
    if (r.floats == kMoveFloats)
        std::memcpy(r.write, &t.x, kMoveFloats * sizeof(float));
    else
        std::memcpy(r.write, &t.x, kMoveFloatsWithAllDirections * sizeof(float));
    r.write += r.floats;
}

#ifdef __SSE2__
// record_move with the position and forward x already in a vector.
__attribute__((always_inline)) inline void record_move(MoveRecord& r, __m128 position,
                                                       const TurtleState& t, long sounding_moves) {
    if (r.write == r.write_end) start_move_block(r, sounding_moves);
    _mm_storeu_ps(r.write, position);
    if (r.floats == kMoveFloats)
        std::memcpy(r.write + 4, &t.fdirection.y, 2 * sizeof(float));
    else
        std::memcpy(r.write + 4, &t.fdirection.y, 8 * sizeof(float));
    r.write += r.floats;
}
#endif

// Puts the next recorded geometry into t; reading as for next_move_block.
__attribute__((always_inline)) inline void replay_move(MoveRecord& r, TurtleState& t,
                                                       const char* reading) {
    if (r.read == r.read_end) next_move_block(r, reading);
    if (r.floats == kMoveFloats)
        std::memcpy(&t.x, r.read, kMoveFloats * sizeof(float));
    else
        std::memcpy(&t.x, r.read, kMoveFloatsWithAllDirections * sizeof(float));
    r.read += r.floats;
}

// The first move floats of the turtle: the geometry replay_move puts back.
static_assert(offsetof(TurtleState, fdirection) == offsetof(TurtleState, x) + 3 * sizeof(float),
              "the forward vector follows the position");
static_assert(offsetof(TurtleState, ldirection) == offsetof(TurtleState, x) + 9 * sizeof(float),
              "the up and left vectors follow the forward vector");

}  // namespace interp
