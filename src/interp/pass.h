// One piece from one production: the limits pass, then the note pass, in one call that
// keeps everything the two passes share (the move record, the notes' prepared state, the
// rotations) for as long as it runs. The result comes back as a value.
#pragma once

#include <cstdint>

#include "interp/interpret_limits.h"
#include "interp/symbols.h"
#include "maps/map_model.h"

namespace interp {

constexpr int kReportSize = 1024;

// No pass of that kind ran.
constexpr int kPassNotRun = -1;

// What a piece is made from, besides the note lists it fills.
struct PieceInput {
    PassInput production;
    const maps::MusicMap* maps;  // maps::kMapCount maps, read as each pass starts
    const uint32_t* seed;        // the random generator's seed, read as each pass starts
    // Stacks that outlive the piece: a pop of an empty stack finds what an earlier piece
    // left in the bottom slot.
    TurtleStacks* stacks;
};

// The turtle as the last pass left it.
struct PassEnd {
    TurtleState turtle;
    float drawlength;  // the step of the last move
    bool replayed;     // the note pass read the limits pass's moves back
};

struct Piece {
    int limits_result;  // the limits pass's result, kPassNotRun for the note pass alone
    int notes_result;   // the note pass's result, kPassNotRun while none ran
    InterpretLimits limits;
    int objects;               // sounding moves found by the limits pass
    Ticks total_time;          // ticks: the largest time the last pass reached
    char last_symbol;          // the symbol performed last
    char report[kReportSize];  // why the last pass ended with kPassArithmetic
    PassEnd end;
};

// The note pass of a piece, handed to PieceHooks::note_pass with the limits found.
struct PieceState;
struct NotePass {
    Piece& piece;  // the piece being made: its limits are those the note pass reads
    PieceState& state;
};

// Runs the note pass once (later calls return its first result): the sixteen lists are
// freed first, the generator is seeded, and draw (null: none) gets every drawing move.
// Returns the pass result.
int run_note_pass(NotePass& pass, DrawHook draw);

struct PieceHooks {
    // Once the limits pass ended with kPassDone and found objects: calls run_note_pass (or
    // not) with what it does before and after. Null: run_note_pass with no drawing.
    void (*note_pass)(NotePass& pass, void* context);
    void* context;
};

// The limits pass over input, then the note pass through hooks. The user's stop is polled
// through base::stop_requested().
Piece interpret_piece(const PieceInput& input, const PieceHooks& hooks);

// The note pass alone, on the limits of piece (Re-Interpret), through hooks.
void interpret_notes(Piece& piece, const PieceInput& input, const PieceHooks& hooks);

}  // namespace interp
