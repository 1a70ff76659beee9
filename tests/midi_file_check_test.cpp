// Tests of the check before "Play a MIDI file": a table of files and their reasons,
// the files Quarv writes, and what cannot be read.
#include "midi/midi_file_check.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "midi/midi_export.h"
#include "midi/midi_save_options.h"
#include "midi_test_support.h"

namespace {

using Bytes = std::vector<uint8_t>;

// std::vector has no operator + of its own. The left operand is taken by value, so a chain such as
// header(0, 1) + track(kEnd) grows a copy and leaves shared constants like kEnd unchanged.
Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Builds the 14 bytes in front of the first track: the MThd mark, a 32-bit length and three 16-bit
// numbers. The length is written as given and adds no bytes, so the case with length 8 appends its
// two extra bytes itself.
Bytes header(int format, int tracks, int division = 96, uint32_t length = 6) {
    Bytes h{'M', 'T', 'h', 'd'};
    // MIDI files store numbers with the highest byte first. The cast keeps the low eight bits of
    // each shift, so 6 becomes 0, 0, 0, 6.
    for (int shift = 24; shift >= 0; shift -= 8) h.push_back(static_cast<uint8_t>(length >> shift));
    for (int value : {format, tracks, division}) {
        h.push_back(static_cast<uint8_t>(value >> 8));
        h.push_back(static_cast<uint8_t>(value));
    }
    return h;
}

// Wraps events in an MTrk chunk. A negative length means the true size; another value is written
// even if it disagrees with the events, which is how the table gets tracks that run past the
// file's end. The parameter has 64 bits so that 0xFFFFFFFF stays a positive length, distinct from
// -1.
Bytes track(const Bytes& events, int64_t length = -1) {
    const uint32_t n =
        length < 0 ? static_cast<uint32_t>(events.size()) : static_cast<uint32_t>(length);
    Bytes t{'M', 'T', 'r', 'k'};
    for (int shift = 24; shift >= 0; shift -= 8) t.push_back(static_cast<uint8_t>(n >> shift));
    return t + events;
}

// A time step of 0 and the End of Track event. It is kept apart from the notes so that a case can
// leave it out, or put bytes after it.
const Bytes kEnd{0x00, 0xFF, 0x2F, 0x00};
const Bytes kNote{0x00, 0x90, 60, 64, 0x60, 0x80, 60, 0};

struct Case {
    const char* name;
    Bytes bytes;
    const char* reason;  // nullptr: valid
};

// Folds the result and the reason into one string: empty for a valid file, otherwise the reason.
// The table can then compare both outcomes in the same way.
std::string check(const Bytes& bytes) {
    std::string reason;
    return midi::check_midi_bytes(bytes.data(), bytes.size(), &reason) == 0 ? "" : reason;
}

TEST(MidiFileCheck, StructureOfTheFile) {
    // The parts come to 14 + 12 + 20 = 46 bytes, and the resize pads them with zeros to 73. The
    // second track's events start at byte 34, so 39 bytes stand where its length claims
    // 4294967295.
    Bytes huge_track = header(1, 2) + track(kEnd) + track(kNote + kEnd, 0xFFFFFFFF);
    // The file of the report: 73 bytes whose second track asks for 4 GB.
    huge_track.resize(73, 0);
    // Twenty bytes of RIFF wrapping to go before a whole MIDI file. Both size fields are left at
    // zero, and the case that uses them still expects a valid file.
    Bytes riff{'R', 'I', 'F', 'F', 0, 0, 0, 0, 'R', 'M', 'I', 'D', 'd', 'a', 't', 'a', 0, 0, 0, 0};
    // Byte numbers in the reasons count from 0 at the file's start. The header takes 14 bytes and
    // a chunk's head 8, so the first track's events begin at byte 22. A bad number is reported
    // where it starts, 22 for a first time step; a bad event is reported after its time step, so
    // 23 when that step is one byte. With 00 C0 01 00 the last step is byte 25, and the missing
    // event is reported at 26.
    const Case cases[] = {
        {"one note", header(0, 1) + track(kNote + kEnd), nullptr},
        {"the slowest and fastest tempos the player takes",
         header(0, 1) + track(Bytes{0x00, 0xFF, 0x51, 0x03, 0xFF, 0xFF, 0xFF, 0x00, 0xFF, 0x51,
                                    0x03, 0, 3, 0xE8} +
                              kEnd),
         nullptr},
        {"running status, meta and sysex",
         header(1, 1) + track(Bytes{0x00, 0x90, 60,   64,   0x10, 62,   64,   0x00, 0xC0, 5,
                                    0x00, 0xFF, 0x01, 3,    'a',  'b',  'c',  0x00, 0xF0, 2,
                                    0x7E, 0xF7, 0x81, 0x80, 0x80, 0x00, 0x80, 60,   0} +
                              kEnd),
         nullptr},
        {"events after End of Track, never read", header(0, 1) + track(kEnd + Bytes{0x00, 0xF8}),
         nullptr},
        {"inside a RIFF file", riff + header(0, 1) + track(kEnd), nullptr},
        {"32 tracks",
         [] {
             // The count in the header and the number of chunks must agree here, since 32 is the
             // largest count accepted. The case with 33 needs no chunks after its header: the
             // count alone is refused.
             Bytes b = header(1, 32);
             for (int i = 0; i < 32; ++i) b = b + track(kEnd);
             return b;
         }(),
         nullptr},
        {"empty file", {}, "shorter than a MIDI header (0 bytes)"},
        {"text", Bytes{'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!', '!', '!'},
         "no MThd header"},
        {"cut header", Bytes{'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1},
         "shorter than a MIDI header (10 bytes)"},
        {"RIFF without RMID", Bytes{'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'},
         "a RIFF file without RMID data"},
        {"long header", header(0, 1, 96, 8) + Bytes{0, 0} + track(kEnd), "header length 8, not 6"},
        {"format 2", header(2, 1) + track(kEnd), "format 2 (the player takes formats 0 and 1)"},
        {"no tracks", header(1, 0), "0 tracks (the player takes 1 to 32)"},
        {"33 tracks", header(1, 33), "33 tracks (the player takes 1 to 32)"},
        {"65535 tracks", header(1, 65535) + track(kEnd), "65535 tracks (the player takes 1 to 32)"},
        {"division 0", header(0, 1, 0) + track(kEnd), "division 0"},
        {"fewer tracks than the header says", header(1, 2) + track(kEnd),
         "track 2 of 2 missing (no MTrk at byte 26)"},
        {"another chunk in place of a track", header(0, 1) + Bytes{'X', 'Y', 'Z', 'W', 0, 0, 0, 0},
         "track 1 of 1 missing (no MTrk at byte 14)"},
        {"4 GB asked for by a 73-byte file", huge_track,
         "track 2 runs past the file's end (4294967295 bytes)"},
        {"one byte too long", header(0, 1) + track(kEnd, 5),
         "track 1 runs past the file's end (5 bytes)"},
        {"five-byte time step", header(0, 1) + track(Bytes{0x81, 0x80, 0x80, 0x80, 0x00, 0xC0, 1}),
         "track 1, byte 22: number longer than 4 bytes"},
        {"note cut by the track's end", header(0, 1) + track(Bytes{0x00, 0x90, 60}),
         "track 1, byte 23: event runs past the track's end"},
        {"meta length past the track", header(0, 1) + track(Bytes{0x00, 0xFF, 0x01, 0x7F, 'a'}),
         "track 1, byte 23: event runs past the track's end"},
        {"data byte first", header(0, 1) + track(Bytes{0x00, 60, 64}),
         "track 1, byte 23: data byte without a status byte"},
        {"running status after a meta event",
         header(0, 1) + track(Bytes{0x00, 0xFF, 0x01, 0x00, 0x00, 60, 64}),
         "track 1, byte 27: data byte without a status byte"},
        {"system real-time byte", header(0, 1) + track(Bytes{0x00, 0xF8}),
         "track 1, byte 23: status byte 0xF8 in a file"},
        {"time step at the end", header(0, 1) + track(Bytes{0x00, 0xC0, 1, 0x00}),
         "track 1, byte 26: time step without an event"},
        {"number cut by the track's end", header(0, 1) + track(Bytes{0x81}),
         "track 1, byte 22: number runs past the track's end"},
        // What the player would read past or misuse: it stops only at End of Track,
        // reads the first time step of every track and three bytes of every tempo, and
        // takes a program's number as an index into 128 patches.
        {"no End of Track", header(0, 1) + track(kNote), "track 1 has no End of Track"},
        {"an empty track", header(1, 2) + track(kEnd) + track({}),
         "track 2 is empty (no End of Track)"},
        {"short tempo as the last event",
         header(0, 1) + track(Bytes{0x00, 0xFF, 0x51, 0x02, 0x07, 0xA1}),
         "track 1, byte 23: Set Tempo shorter than 3 bytes"},
        {"program 255", header(0, 1) + track(Bytes{0x00, 0xC0, 0xFF} + kEnd),
         "track 1, byte 23: data byte of 0x80 or more"},
        {"velocity 0x80", header(0, 1) + track(Bytes{0x00, 0x90, 60, 0x80} + kEnd),
         "track 1, byte 23: data byte of 0x80 or more"},
    };
    // A null reason turns into "", which check() gives for a valid file. An EXPECT lets the
    // remaining cases run after a mismatch, and the name tells which one failed.
    for (const Case& c : cases)
        EXPECT_EQ(check(c.bytes), c.reason != nullptr ? c.reason : "") << c.name;
}

class MidiFileCheckFiles : public ::testing::Test {
   protected:
    // Runs even when an ASSERT leaves the test early. The lists, channel tables and save options
    // are shared by the whole process, so notes or options left behind would reach later tests.
    void TearDown() override {
        std::remove(path.c_str());
        interp::free_all_lists();
        interp::reset_channel_tables();
        midi::reset_save_options();
    }
    std::string path = midi_test::temp_file("check.mid");
};

// Every layout the track builder writes passes the check.
TEST_F(MidiFileCheckFiles, FilesQuarvWritesAreValid) {
    // Notes go in turn to lists 0, 1 and 2, one every 48 ticks. Each list gets a new one every 144
    // ticks while a note lasts 200, so notes overlap within a list, and the program changes from
    // one to the next.
    for (uint32_t t = 0; t < 300; ++t)
        midi_test::add_note(t % 3, t * 48, t % 5, 40 + t % 50, 64, 200);
    // Two layouts are written: unsplit with a loop count of 1, then split by program with a loop
    // count of 2.
    for (int split = 0; split < 2; ++split) {
        midi::save_options.split_by_program = split;
        midi::save_options.loop_count = 1 + split;
        midi::MidiFileInfo info;
        info.title = {"bush.ls", false, "5", 22.5f, nullptr};
        // An ASSERT, because after a failed write the check below would judge a missing file or
        // the one left by the previous pass.
        ASSERT_TRUE(midi::write_midi_file(path.c_str(), info).ok);
        std::string reason;
        EXPECT_EQ(midi::check_midi_file(path.c_str(), &reason), 0) << split << ": " << reason;
    }
}

TEST_F(MidiFileCheckFiles, WhatCannotBeReadIsNotAStructureFault) {
    // The same string serves all the calls, so the exact comparisons also show that each call
    // replaces the earlier text. The results tell the kinds of failure apart: -1 for a file that
    // can't be read, 1 for one that was read and is malformed.
    std::string reason;
    EXPECT_EQ(midi::check_midi_file("/nonexistent/x.mid", &reason), -1);
    EXPECT_EQ(reason, "Can't read /nonexistent/x.mid: No such file or directory");
    const std::string folder = ::testing::TempDir();
    EXPECT_EQ(midi::check_midi_file(folder.c_str(), &reason), -1);
    EXPECT_EQ(reason, "Can't read " + folder + ": Is a directory");
    // Opening a FIFO for reading normally blocks until some process opens it for writing. Nothing
    // does so here, so a check that simply opened the path would hang the test.
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    EXPECT_EQ(midi::check_midi_file(path.c_str(), &reason), -1);  // and does not wait
    EXPECT_EQ(reason, "Can't read " + path + ": Not a regular file");
    // The FIFO has to go first: opening it with "wb" would wait for a reader instead of creating a
    // regular file.
    std::remove(path.c_str());
    std::FILE* f = std::fopen(path.c_str(), "wb");
    std::fputs("MThd", f);
    std::fclose(f);
    EXPECT_EQ(midi::check_midi_file(path.c_str(), &reason), 1);
    EXPECT_EQ(reason, "shorter than a MIDI header (4 bytes)");
}

}  // namespace
