// Scala tunings: a scale file (.scl: a description, a count, then that many pitches in
// cents or as ratios, the last one the period) and a keyboard mapping (.kbm: which key
// plays which degree, and the reference key's frequency) give every MIDI key a pitch.
#pragma once

#include <string>

namespace tuning {

constexpr int kKeyCount = 128;

// A pitch for every key, in cents above MIDI key 0 at 8.1757989 Hz (key k in twelve-tone
// equal temperament is 100 k cents).
struct KeyTuning {
    double cents[kKeyCount];
    std::string name;  // the scale file's description, or its file name when that is empty
};

// Reads the scale at scl_path and the mapping at kbm_path (empty: key 60 is degree 0 and
// sounds at 261.6256 Hz, middle C, every key the next degree) into *tuning. Keys the
// mapping leaves out keep their twelve-tone pitch. Returns 0, or -1 with *error saying
// which file, which line and what is wrong ("scale.scl:5: not a number: 'abc'").
int read_tuning(const std::string& scl_path, const std::string& kbm_path, KeyTuning* tuning,
                std::string* error);

// The same from the texts of the files; the paths only name them in messages.
int parse_tuning(const std::string& scl_text, const std::string& scl_path,
                 const std::string& kbm_text, const std::string& kbm_path, KeyTuning* tuning,
                 std::string* error);

// The frequency of a pitch in cents above key 0.
double frequency_of(double cents);

// The tuning the piece sounds in; none at start-up. The map file's tuning line and
// quarv-render's --tuning set it, the MIDI file writer and the synthesizer driver read it.
struct ActiveTuning {
    bool active = false;      // false: twelve-tone equal temperament, nothing written
    bool bend = false;        // true: the nearest key and a pitch bend per note, no tuning messages
    unsigned generation = 0;  // counts every change, so that a driver can see one
    KeyTuning keys{};
};

extern ActiveTuning active_tuning;

// Sets the active tuning (bend: write pitch bends) or, with tuning null, clears it.
void set_active_tuning(const KeyTuning* tuning, bool bend);

}  // namespace tuning
