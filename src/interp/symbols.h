// One symbol of the production at a time: what every character does to the turtle in
// the limits pass and in the note pass.
#pragma once

#include <cstddef>
#include <cstdint>

#include "interp/interpret_limits.h"
#include "interp/move_record.h"
#include "interp/notes.h"
#include "interp/parameter.h"
#include "interp/turtle_stacks.h"
#include "interp/turtle_state.h"

namespace interp {

constexpr int kLimitsPass = 0;
constexpr int kNotePass = 1;

// Pass results.
constexpr int kPassDone = 0;         // the end of the production was reached
constexpr int kPassStopped = 2;      // the user stopped the pass
constexpr int kPassStackFull = 3;    // a [ or { found 2047 states on the BranchStack
constexpr int kPassEmptyPop = 4;     // a ] or } found nothing ever pushed
constexpr int kPassArithmetic = -2;  // an infinite turtle value or map variable width

// Draws one move of the note pass: from the position before the move along the move
// vector (step length times the forward vector), in the turtle's colour index.
using DrawHook = void (*)(float x, float y, float z, float dx, float dy, float dz, int32_t colour);

// What a pass reads besides the maps: the production and the two numbers of the rules.
struct PassInput {
    const char* production;  // need not be NUL-terminated; a NUL ends it early
    size_t length;           // bytes
    double basic_angle;      // degrees
    float thickness;
    // The caller needs the production no more once the note pass has read it: a replay
    // may give back its pages behind the reader (they then read as zeros).
    bool read_once = false;
};

// What the limits pass finds out about the bottom slot of the BranchStack, for a note pass
// over the recorded moves alone (run_recorded_moves) to leave it as a replay would.
struct BottomPush {
    int32_t last_move;     // the sounding moves up to the last move made with the stack empty
    int32_t moves_before;  // the sounding moves before the last push into the bottom slot;
                           // -1: none
    int32_t move;          // last_move at that push: the move whose geometry it saved
};

// The working state of one pass.
struct Pass {
    ProductionCursor cursor;  // at the current symbol
    int pass;                 // kLimitsPass or kNotePass
    TurtleState turtle;
    float drawlength;         // step of the most recent move; not saved by any stack
    bool transpose_stack_on;  // switches of map 0 when the pass started
    bool factor_stacks_on;
    bool moved;                // limits pass: the first-move reset is done
    int fresh_from;            // limits pass: the lowest branch-stack slot saved since that reset
    int objects;               // sounding moves counted by the limits pass
    bool empty_pop;            // the last ] or } restored the bottom slot of an empty stack
    TurtleStacks* stacks;      // the program's
    InterpretLimits* limits;   // the limits pass widens them, the note pass reads them
    RotationCache* rotations;  // the turns' rotations, kept for a whole piece
    MoveRecord* record;        // the moves the limits pass records and a replay reads (set
                               // after start_pass; null: none)
    Ticks total_time;          // ticks: the largest time reached
    char last_symbol;          // the symbol performed last
    DrawHook draw;             // note pass: called for every drawing move; null: no drawing
    NoteState* notes;          // note pass: what its notes read, prepared before start_pass
    bool replay;               // note pass: each move reads its geometry from the move record, and
                               // turns change nothing (set after start_pass)
    bool terminated;           // a NUL follows the production (set after start_pass)
    BottomPush bottom;         // limits pass
};

// Initial values of a pass at the first character of the production; the BranchStack
// count goes to 0, the ValueStacks keep what they hold.
// What a pass works with besides its input, kept by the piece or the program.
struct PassParts {
    const maps::MusicMap* maps;  // maps::kMapCount maps: map 0's stack switches
    TurtleStacks* stacks;
    InterpretLimits* limits;
    RotationCache* rotations;  // the cache of the piece's turns
    NoteState* notes;          // prepared for the note pass; null for the limits pass
};
void start_pass(Pass& p, int pass, const PassInput& input, const PassParts& parts, DrawHook draw);

// Performs symbol sym (the current symbol) alone, through the pass loop's code, and makes
// the next unread character the current one: the limits pass's symbol widens no limit and
// records no move (a test widens after it as it likes). Returns kPassDone to go on,
// kPassStackFull or kPassEmptyPop.
int execute_symbol(Pass& p, char sym);

// Whether the values the arithmetic test looks at (position, length, thickness) are all
// free of infinities.
bool turtle_finite(const TurtleState& t);

// The pass loop of pass kPass (p.pass must agree) from the current symbol to the end:
// tests the turtle before every symbol (kPassArithmetic when it failed; the caller
// reports it), performs it, keeps total_time and last_symbol, and polls the user's stop.
// The limits pass also widens *p.limits as update_limits after every symbol would and
// records the moves into *p.record; the note pass makes notes through p.notes, reading
// the moves back from *p.record when p.replay is set.
template <int kPass>
int run_symbols(Pass& p);

// The symbols of the text (up to its first NUL) when it holds nothing but plain steps: F,
// the six turns, [ and ], none with a parameter, and characters that are no symbol; else
// 0. Every move of such a production is an F of the state length, its time only grows (a
// ] keeps it), and no symbol changes what a note reads but the geometry the move record
// keeps.
size_t plain_steps(const char* text, size_t length);

// Whether a text of no character outside may_hold (256 entries by unsigned char) holds
// nothing but plain steps and no NUL: plain_steps is then its length, unread.
bool plain_alphabet(const bool* may_hold);

// The note pass of a production of plain steps over its moves alone: the limits pass's
// sounding moves (moves of them), read back from the record (p.replay set), each making
// its note. The notes, the time, the stack depth (depth, the one the limits pass ended
// with) and the bottom slot are those of run_symbols; the turtle too, but for the
// geometry that the replay's caller puts back. The caller counts the symbols' polls of
// the user's stop.
int run_recorded_moves(Pass& p, size_t symbols, int32_t moves, const BottomPush& bottom, int depth);

}  // namespace interp
