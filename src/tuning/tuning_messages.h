// A tuning as MIDI says it: MIDI Tuning Standard single-note tuning changes for a file or a
// synthesizer that honours them, or the nearest key and a pitch bend for one that does not.
#pragma once

#include <cstdint>
#include <vector>

#include "tuning/scala_tuning.h"

namespace tuning {

constexpr int kTuningProgram = 0;  // the tuning program the messages fill and select
constexpr int kBendRange = 2;      // semitones either way, set by RPN 0 in bend mode
constexpr uint16_t kBendCentre = 8192;

// A pitch as the standard's three bytes: the key below it, then the rest in 1/16384ths
// of a half step. Pitches outside keys 0 to 127.99994 are held at those ends.
void mts_pitch(double cents, uint8_t out[3]);

// Real-time single-note tuning changes (F0 7F 7F 08 02 ...) that give every key its pitch
// in tuning program kTuningProgram, each message from F0 to F7.
std::vector<std::vector<uint8_t>> note_tuning_messages(const KeyTuning& tuning);

// The key nearest to key's pitch and the 14-bit bend (kBendCentre: none) that reaches it
// with a bend range of kBendRange.
struct BentKey {
    uint8_t key;
    uint16_t bend;
};
BentKey bent_key(const KeyTuning& tuning, int key);

}  // namespace tuning
