// The MIDI numbers Quarv writes and sends: status bytes, controllers, meta event types
// and the Standard MIDI File constants.
#pragma once

#include <cstdint>

namespace midi {

// Channel message types: the high nibble of a status byte, the channel in the low one.
constexpr uint8_t kNoteOff = 0x80;
constexpr uint8_t kNoteOn = 0x90;
constexpr uint8_t kKeyPressure = 0xA0;
constexpr uint8_t kControlChange = 0xB0;
constexpr uint8_t kProgramChange = 0xC0;
constexpr uint8_t kChannelPressure = 0xD0;
constexpr uint8_t kPitchBend = 0xE0;
constexpr uint8_t kSystemMessage = 0xF0;  // system messages have no channel
constexpr uint8_t kTypeMask = 0xF0;
constexpr uint8_t kChannelMask = 0x0F;

constexpr uint8_t kPanController = 10;    // controller number
constexpr uint8_t kAllNotesOff = 123;     // controller number
constexpr uint8_t kDataEntryMsb = 6;      // controller number
constexpr uint8_t kDataEntryLsb = 38;     // controller number
constexpr uint8_t kRpnLsb = 100;          // controller number: registered parameter, low 7 bits
constexpr uint8_t kRpnMsb = 101;          // controller number: registered parameter, high 7 bits
constexpr uint8_t kNullRpn = 127;         // both halves: no parameter selected
constexpr uint8_t kRpnBendRange = 0;      // registered parameter: pitch bend range, half steps
constexpr uint8_t kRpnTuningProgram = 3;  // registered parameter: tuning program select
constexpr int kPercussionChannel = 9;     // channel 10 as musicians count
constexpr int kMaxChannel = 15;

// Meta events of a Standard MIDI File.
constexpr uint8_t kMetaEvent = 0xFF;
constexpr uint8_t kMetaText = 0x01;
constexpr uint8_t kMetaEndOfTrack = 0x2F;
constexpr uint8_t kMetaSetTempo = 0x51;

constexpr int kFormatMultiTrack = 1;  // the only format Quarv writes
constexpr int kDivision = 96;         // ticks per quarter note in every file
constexpr uint32_t kMicrosecondsPerMinute = 60000000;
constexpr uint32_t kMaxTempoValue = 0xFFFFFF;  // a Set Tempo value has three bytes

}  // namespace midi
