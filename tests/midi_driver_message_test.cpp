// Bytes into messages (as the drivers get them from Allegro), messages into sequencer
// events, and the capture log's lines.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "midi/backend/seq_event.h"
#include "midi/capture_log.h"
#include "midi/midi_message.h"
#include "midi_test_support.h"

namespace {

using midi::MidiMessage;

// One assembler takes the whole list, so a status byte or a half-finished message carries over to
// the next byte. Each call makes its own, so one case's bytes cannot affect the next.
std::vector<std::vector<int>> assemble(const std::vector<int>& bytes) {
    midi::MessageAssembler a;
    std::vector<std::vector<int>> out;
    MidiMessage m;
    for (int b : bytes) {
        // m is reused for every message, so its bytes are copied out as soon as a call reports one
        // complete. Only the first m.length of them count: 0xC3, 5 gives two.
        if (midi::assemble_byte(a, static_cast<uint8_t>(b), &m))
            out.push_back(std::vector<int>(m.bytes, m.bytes + m.length));
    }
    return out;
}

TEST(DriverMessages, AssembledFromBytes) {
    using Out = std::vector<std::vector<int>>;
    // Running status reuses the last status byte for data that arrives without one: after 0x90,
    // 60, 100 the bytes 62, 0 give a second message 0x90, 62, 0.
    struct Case {
        const char* what;
        std::vector<int> bytes;
        Out messages;
    } cases[] = {
        {"note on and program change", {0x93, 60, 100, 0xC3, 5}, {{0x93, 60, 100}, {0xC3, 5}}},
        {"running status", {0x90, 60, 100, 62, 0}, {{0x90, 60, 100}, {0x90, 62, 0}}},
        {"real time inside a message", {0x90, 60, 0xF8, 100}, {{0xF8}, {0x90, 60, 100}}},
        {"system exclusive dropped", {0xF0, 1, 2, 3, 0xF7, 0xB0, 7, 90}, {{0xB0, 7, 90}}},
        {"data before any status", {60, 100, 0xD2, 40}, {{0xD2, 40}}},
        {"system common ends running status",
         {0xF3, 4, 5, 0xE1, 0, 64},
         {{0xF3, 4}, {0xE1, 0, 64}}},
        {"status interrupts a message", {0x90, 60, 0x80, 60, 0}, {{0x80, 60, 0}}},
    };
    for (const Case& c : cases) EXPECT_EQ(assemble(c.bytes), c.messages) << c.what;
}

TEST(DriverMessages, SequencerEvents) {
    // Pitch bend joins two 7-bit halves, low one first, and subtracts 8192: 0x7F, 0x7F is 16383 -
    // 8192 = 8191.
    struct Case {
        MidiMessage message;
        int type;           // -1: refused
        int channel, a, b;  // note/velocity, or param/value
    } cases[] = {
        {{{0x93, 60, 100}, 3}, midi::kSeqNoteOn, 3, 60, 100},
        {{{0x80, 61, 0}, 3}, midi::kSeqNoteOff, 0, 61, 0},
        {{{0xAF, 62, 9}, 3}, midi::kSeqKeyPressure, 15, 62, 9},
        {{{0xB2, 123, 0}, 3}, midi::kSeqController, 2, 123, 0},
        {{{0xC4, 42, 0}, 2}, midi::kSeqProgramChange, 4, 0, 42},
        {{{0xD5, 77, 0}, 2}, midi::kSeqChannelPressure, 5, 0, 77},
        {{{0xE6, 0, 0}, 3}, midi::kSeqPitchBend, 6, 0, -8192},
        {{{0xE6, 0x7F, 0x7F}, 3}, midi::kSeqPitchBend, 6, 0, 8191},
        {{{0xF8, 0, 0}, 1}, -1, 0, 0, 0},
        {{{0x90, 60, 0}, 2}, -1, 0, 0, 0},  // cut short
    };
    for (const Case& c : cases) {
        midi::SeqEvent ev;
        int result = midi::to_seq_event(c.message, &ev);
        int status = c.message.bytes[0];
        if (c.type < 0) {
            EXPECT_EQ(result, -1) << status;
            continue;
        }
        ASSERT_EQ(result, 0) << status;
        EXPECT_EQ(ev.type, c.type) << status;
        EXPECT_EQ(ev.channel, c.channel) << status;
        // Columns a and b stand for different fields by type. A program change has its number in
        // value and 0 in param, so 0xC4, 42 expects a = 0 and b = 42.
        if (midi::is_note_event(ev.type)) {
            EXPECT_EQ(ev.note, c.a) << status;
            EXPECT_EQ(ev.velocity, c.b) << status;
        } else {
            EXPECT_EQ(static_cast<int>(ev.param), c.a) << status;
            EXPECT_EQ(ev.value, c.b) << status;
        }
    }
}

TEST(DriverMessages, CaptureLogLines) {
    std::string path = midi_test::temp_file("capture.log");
    ASSERT_EQ(midi::open_capture_log(path.c_str()), 0);
    midi::write_captured({{0xC0, 5, 0}, 2});
    midi::restart_capture_clock();
    midi::write_captured({{0x90, 0x3C, 0x40}, 3});
    midi::close_capture_log();
    midi::write_captured({{0x80, 0x3C, 0}, 3});  // closed: not written

    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), 3u);
    long ms = -1;
    char rest[32];
    for (int i : {0, 2}) {
        // The width 31 leaves room for the terminating zero in rest, and the set takes spaces too,
        // so "90 3C 40" stays whole.
        ASSERT_EQ(std::sscanf(lines[i].c_str(), "%ld %31[^\n]", &ms, rest), 2) << lines[i];
        EXPECT_GE(ms, 0);
        EXPECT_LT(ms, 1000);
        EXPECT_STREQ(rest, i == 0 ? "C0 05" : "90 3C 40");
    }
    // rfind from position 0 can match only at the start, so this checks the prefix and leaves the
    // time after it open.
    EXPECT_EQ(lines[1].rfind("# player opened at ", 0), 0u) << lines[1];
    std::remove(path.c_str());
    EXPECT_EQ(midi::open_capture_log("/nonexistent/dir/capture.log"), -1);
}

}  // namespace
