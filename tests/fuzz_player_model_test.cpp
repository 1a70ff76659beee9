// The fuzz target for "Play a MIDI file" trusts the model of the library's player to
// find what the check before playing lets through wrongly: the model must find each
// kind of file the check refuses for the player's sake, and nothing in the ones it
// accepts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "midi/midi_file_check.h"
#include "player_model.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes file(const std::vector<Bytes>& tracks) {
    Bytes b{'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, static_cast<uint8_t>(tracks.size()), 0, 96};
    for (const Bytes& t : tracks) {
        const Bytes head{'M',
                         'T',
                         'r',
                         'k',
                         0,
                         0,
                         static_cast<uint8_t>(t.size() >> 8),
                         static_cast<uint8_t>(t.size())};
        b.insert(b.end(), head.begin(), head.end());
        b.insert(b.end(), t.begin(), t.end());
    }
    return b;
}

const Bytes kEnd{0x00, 0xFF, 0x2F, 0x00};

Bytes with_end(Bytes events) {
    events.insert(events.end(), kEnd.begin(), kEnd.end());
    return events;
}

TEST(FuzzPlayerModel, FindsWhatThePlayerReadsPastOrMisuses) {
    struct Case {
        const char* name;
        Bytes bytes;
        const char* fault;  // part of the model's answer
    } cases[] = {
        {"no End of Track", file({{0x00, 0x90, 60, 64, 0x60, 0x80, 60, 0}}), "reads byte 8 of 8"},
        {"an empty track", file({kEnd, {}}), "track 2: the first delta reads byte 0 of 0"},
        {"short tempo as the last event", file({{0x00, 0xFF, 0x51, 0x02, 0x07, 0xA1}}),
         "reads byte 6 of 6"},
        {"program 255", file({with_end({0x00, 0xC0, 0xFF})}), "patch 255 of 128"},
        {"key 200", file({with_end({0x00, 0x90, 200, 64})}), "note 200 of 128"},
    };
    for (const Case& c : cases) {
        const std::string fault = fuzz::model_player_reads(c.bytes.data(), c.bytes.size());
        EXPECT_NE(fault.find(c.fault), std::string::npos) << c.name << ": '" << fault << "'";
        std::string reason;
        EXPECT_NE(midi::check_midi_bytes(c.bytes.data(), c.bytes.size(), &reason), 0) << c.name;
    }
}

TEST(FuzzPlayerModel, FilesTheCheckAcceptsAreReadWithin) {
    const Bytes files[] = {
        file({with_end({0x00, 0x90, 60,   64,   0x60, 60,   0,    0x00, 0xC0, 127, 0x00,
                        0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20, 0x00, 0xF0, 0x01, 0xF7})}),
        file({kEnd, with_end({0x83, 0xFF, 0xFF, 0x7F, 0xD0, 5})}),
        file({with_end({0x00, 0xFF, 0x01, 0x00})}),  // a meta event just before the end
    };
    for (const Bytes& f : files) {
        std::string reason;
        ASSERT_EQ(midi::check_midi_bytes(f.data(), f.size(), &reason), 0) << reason;
        EXPECT_EQ(fuzz::model_player_reads(f.data(), f.size()), "");
    }
}

}  // namespace
