// Two messages of 64 keys each: one message holds at most 127 changes (its count is a
// data byte), and halves keep each under 300 bytes for receivers with small buffers.
#include "tuning/tuning_messages.h"

#include <algorithm>
#include <cmath>

namespace tuning {

namespace {

constexpr uint8_t kSysEx = 0xF0;
constexpr uint8_t kEndOfSysEx = 0xF7;
constexpr uint8_t kRealTime = 0x7F;
constexpr uint8_t kAllDevices = 0x7F;
constexpr uint8_t kMidiTuning = 0x08;
constexpr uint8_t kNoteChange = 0x02;
constexpr int kKeysPerMessage = 64;

}  // namespace

void mts_pitch(double cents, uint8_t out[3]) {
    // 7F 7F 7F means "no change": the highest pitch kept is one step below it.
    const double most = 127.0 + 16382.0 / 16384.0;
    const double semitones = std::clamp(cents / 100.0, 0.0, most);
    int key = static_cast<int>(std::floor(semitones));
    int fraction = static_cast<int>(std::lround((semitones - key) * 16384.0));
    if (fraction == 16384) {
        ++key;
        fraction = 0;
    }
    out[0] = static_cast<uint8_t>(key);
    out[1] = static_cast<uint8_t>(fraction >> 7);
    out[2] = static_cast<uint8_t>(fraction & 0x7F);
}

std::vector<std::vector<uint8_t>> note_tuning_messages(const KeyTuning& tuning) {
    std::vector<std::vector<uint8_t>> messages;
    for (int first = 0; first < kKeyCount; first += kKeysPerMessage) {
        std::vector<uint8_t> m = {kSysEx,      kRealTime,      kAllDevices,    kMidiTuning,
                                  kNoteChange, kTuningProgram, kKeysPerMessage};
        for (int key = first; key < first + kKeysPerMessage; ++key) {
            uint8_t pitch[3];
            mts_pitch(tuning.cents[key], pitch);
            m.push_back(static_cast<uint8_t>(key));
            m.insert(m.end(), pitch, pitch + 3);
        }
        m.push_back(kEndOfSysEx);
        messages.push_back(m);
    }
    return messages;
}

BentKey bent_key(const KeyTuning& tuning, int key) {
    const double semitones = tuning.cents[key & 0x7F] / 100.0;
    const int nearest = static_cast<int>(std::clamp(std::lround(semitones), 0L, 127L));
    const double bend = (semitones - nearest) / kBendRange;  // -1 .. 1 within the range
    const long value = std::clamp(std::lround(kBendCentre + bend * kBendCentre), 0L, 16383L);
    return {static_cast<uint8_t>(nearest), static_cast<uint16_t>(value)};
}

}  // namespace tuning
