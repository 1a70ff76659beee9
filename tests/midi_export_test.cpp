// Tests of the MIDI export: the title line and the tracks made from the lists.
#include "midi/midi_export.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <iterator>
#include <string>
#include <vector>

#include "base/report.h"
#include "midi/midi_file_writer.h"
#include "midi/midi_save_options.h"
#include "midi/program_census.h"
#include "midi_test_support.h"

using midi_test::add_event;
using midi_test::add_note;
using midi_test::csv_file;
using Lines = std::vector<std::string>;

namespace {

// Matches the title info that SetUp fills in, so the two have to change together. The space at the
// end is part of the line.
const char* kBushTitle = "Quarv v0.7b: bush.ls : recursions=5, angle=22.50, Map file: default ";

std::vector<std::string> messages;
// The hook is a plain function with no context argument, so the texts go to a global vector. Each
// is copied, and the number of entries shows how often the user was told.
void capture_message(const char* text) {
    messages.push_back(text);
}

void clear_lists() {
    interp::free_all_lists();
    interp::reset_channel_tables();
}

class MidiExportTest : public ::testing::Test {
   protected:
    void SetUp() override {
        clear_lists();
        midi::reset_save_options();
        messages.clear();
        base::set_message_hook(capture_message);
        info.title = {"bush.ls", false, "5", 22.5f, nullptr};
    }
    void TearDown() override {
        clear_lists();
        midi::reset_save_options();
        base::set_message_hook(nullptr);
        std::remove(path.c_str());
    }
    Lines save() {
        const base::Result written = midi::write_midi_file(path.c_str(), info);
        EXPECT_TRUE(written.ok);
        EXPECT_EQ(written.message, "");
        EXPECT_TRUE(messages.empty());
        return midi_test::midicsv(path);
    }
    static Lines tempo_track(const char* title = kBushTitle, int tempo = 500000) {
        Lines lines{"1, 0, Start_track"};
        if (title != nullptr) lines.push_back(std::string("1, 0, Text_t, \"") + title + "\"");
        lines.push_back("1, 0, Tempo, " + std::to_string(tempo));
        lines.push_back("1, 0, End_track");
        return lines;
    }

    std::string path = midi_test::temp_file("export.mid");
    midi::MidiFileInfo info;
};

// Takes the left side by value, so a chain such as tempo_track() + Lines{...} + notes builds up
// one list and leaves named operands unchanged.
Lines operator+(Lines a, const Lines& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

}  // namespace

TEST(MidiTitle, FollowsItsFormat) {
    // The directory is cut from both the rule file and the map file while case and extension stay,
    // and a null map reads "default". The angle has two decimals, so -3.333 becomes -3.33.
    struct Case {
        midi::MidiTitleInfo info;
        const char* line;
    } cases[] = {
        {{"bush.ls", false, "5", 22.5f, nullptr}, kBushTitle},
        {{"/home/me/rules/tree.qv", true, "12", 90.0f, "/home/me/maps/Jazz.INI"},
         "Quarv v0.7b: tree.qv (mutated): recursions=12, angle=90.00, Map file: Jazz.INI "},
        {{"rules/a.l", false, "", -3.333f, "quarv.ini"},
         "Quarv v0.7b: a.l : recursions=, angle=-3.33, Map file: quarv.ini "},
        {{"b.ls", false, "3", 7.0f, nullptr},
         "Quarv v0.7b: b.ls : recursions=3, angle=7.00, Map file: default "},
    };
    for (const Case& c : cases) EXPECT_EQ(midi::midi_title_line(c.info), c.line);
    // A name of 300 characters has to come through whole, so the line cannot be built in a short
    // fixed buffer that cuts it.
    std::string long_name(300, 'r');
    EXPECT_EQ(midi::midi_title_line({long_name.c_str(), false, "1", 0.0f, nullptr}),
              "Quarv v0.7b: " + long_name + " : recursions=1, angle=0.00, Map file: default ");
}

// With no enabled list the file holds the tempo track alone; the title goes in as it is,
// without a terminating zero.
TEST_F(MidiExportTest, NoEnabledListGivesTheTempoTrackOnly) {
    add_note(2, 0, 1, 60, 64, 48);
    // The note stays in the list, so it is the cleared flag and not an empty list that keeps the
    // track out.
    interp::midinotelist[2].flags = 0;
    EXPECT_EQ(save(), csv_file(1, tempo_track()));

    std::vector<uint8_t> bytes = midi_test::read_bytes(path);
    std::string title = kBushTitle;
    // A single length byte is enough only while the title is shorter than 128 characters; a longer
    // one would need put_var_len.
    std::vector<uint8_t> events{0x00, 0xFF, 0x01, static_cast<uint8_t>(title.size())};
    events.insert(events.end(), title.begin(), title.end());
    // 0x07A120 is 500000, the tempo. The last four bytes are the end of the track: delta 0, then
    // 0xFF, 0x2F, 0x00.
    for (uint8_t b : {0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20, 0x00, 0xFF, 0x2F, 0x00})
        events.push_back(b);
    // The header says format 1, one track and 96 ticks per quarter note. Only the lowest byte of
    // the track length is filled in, which holds while events stays under 256 bytes.
    std::vector<uint8_t> expected{
        'M', 'T', 'h', 'd', 0,   0,   0,   6, 0, 1, 0,
        1,   0,   96,  'M', 'T', 'r', 'k', 0, 0, 0, static_cast<uint8_t>(events.size())};
    expected.insert(expected.end(), events.begin(), events.end());
    EXPECT_EQ(bytes, expected);
}

// One track per enabled list, in list order, on the list's channel; an empty enabled list
// gives an empty track, a repeated program is written once, and events of other types
// are left out with their time.
TEST_F(MidiExportTest, OneTrackPerEnabledList) {
    add_note(0, 0, 5, 60, 64, 48);
    add_note(0, 48, 5, 62, 70, 48);
    add_note(0, 96, 7, 64, 64, 96);
    // This lies after the last note off at 192. It is not written, and End_track is expected at
    // 192 and not at 200.
    add_event(0, 200, 0xB0, 7, 100);
    interp::midinotelist[1].flags |= interp::kListEnabled;
    add_note(2, 0, 1, 30, 64, 48);
    // Track numbers count enabled lists only: with list 2 off, lists 0, 1 and 3 become tracks 2, 3
    // and 4.
    interp::midinotelist[2].flags = 0;
    add_note(3, 24, 0, 50, 64, 24);
    interp::midinotelist[3].channel = 12;  // moved after the notes were made: the list wins

    EXPECT_EQ(save(),
              csv_file(4, tempo_track() +
                              Lines{"2, 0, Start_track", "2, 0, Program_c, 0, 5",
                                    "2, 0, Note_on_c, 0, 60, 64", "2, 48, Note_off_c, 0, 60, 0",
                                    "2, 48, Note_on_c, 0, 62, 70", "2, 96, Note_off_c, 0, 62, 0",
                                    "2, 96, Program_c, 0, 7", "2, 96, Note_on_c, 0, 64, 64",
                                    "2, 192, Note_off_c, 0, 64, 0", "2, 192, End_track",
                                    "3, 0, Start_track", "3, 0, End_track", "4, 0, Start_track",
                                    "4, 24, Program_c, 12, 0", "4, 24, Note_on_c, 12, 50, 64",
                                    "4, 48, Note_off_c, 12, 50, 0", "4, 48, End_track"}));
}

TEST_F(MidiExportTest, TempoAndTextInfo) {
    midi::save_options.write_text_info = 0;
    // Zero and negative tempos fall back to 120. The division rounds down, so 90 gives 666666, and
    // 1 would give 60000000, which is held to 16777215, the most that three bytes can store.
    struct Case {
        int bpm;
        int value;
    } cases[] = {{120, 500000}, {0, 500000},   {-7, 500000},
                 {90, 666666},  {250, 240000}, {1, 16777215}};
    for (const Case& c : cases) {
        info.tempo = c.bpm;
        EXPECT_EQ(save(), csv_file(1, tempo_track(nullptr, c.value))) << c.bpm;
    }
}

// Each pass follows the previous one directly: the second pass's first note comes after
// the first pass's last note off by the deltas of the unwritten event and of its own start.
TEST_F(MidiExportTest, LoopsOfThree) {
    add_note(0, 10, 4, 60, 64, 48);
    // This event is not written, but it makes a pass 70 ticks long. The first pass's note off is
    // at 58; 12 ticks to this event and 10 to the next note on put that note at 80, and the third
    // one at 150.
    add_event(0, 70, 0xB0, 7, 100);
    midi::save_options.loop_count = 3;
    Lines notes{"2, 10, Note_on_c, 0, 60, 64",
                "2, 58, Note_off_c, 0, 60, 0",
                "2, 80, Note_on_c, 0, 60, 64",
                "2, 128, Note_off_c, 0, 60, 0",
                "2, 150, Note_on_c, 0, 60, 64",
                "2, 198, Note_off_c, 0, 60, 0",
                "2, 198, End_track"};
    EXPECT_EQ(
        save(),
        csv_file(2, tempo_track() + Lines{"2, 0, Start_track", "2, 10, Program_c, 0, 4"} + notes));
    // The notes stay where they were. Only the program change moves, from 10, where the first note
    // is, to 0, because a program track opens with it.
    midi::save_options.split_by_program = 1;
    EXPECT_EQ(save(), csv_file(2, tempo_track() +
                                      Lines{"2, 0, Start_track", "2, 0, Program_c, 0, 4"} + notes));
}

// Split by program: one track per (list, program); lists sharing a program share its
// channel, the percussion list keeps channel 9, notes without a program change count as
// program 0, and a note off follows its note on into the track that opened it.
TEST_F(MidiExportTest, SplitByProgram) {
    midi::save_options.split_by_program = 1;
    // Still sounding when the next note switches the list to program 7 at 48. Its note off at 96
    // has to land in the track of program 5, or the note would never end there.
    add_note(0, 0, 5, 60, 64, 96);
    add_note(0, 48, 7, 62, 64, 48);
    // Program 5 again, from another list: it gets a track of its own but shares channel 0, which
    // list 0 was given for that program.
    add_note(1, 0, 5, 67, 64, 48);
    // Raw events with no program change before them, so they count as program 0. Channels 0 and 1
    // have gone to programs 5 and 7, which leaves 2 for this one.
    add_event(2, 0, 0x92, 40, 64);
    add_event(2, 48, 0x82, 40, 0);
    interp::midinotelist[2].flags |= interp::kListEnabled;
    interp::midinotelist[4].flags |= interp::kListEnabled;  // enabled but empty: no track
    // Program 5 already has channel 0, yet here it stays on 9, because the percussion list does
    // not take the program's channel.
    add_note(9, 0, 5, 36, 64, 24);

    EXPECT_EQ(save(), csv_file(6, tempo_track() + Lines{"2, 0, Start_track",
                                                        "2, 0, Program_c, 0, 5",
                                                        "2, 0, Note_on_c, 0, 60, 64",
                                                        "2, 96, Note_off_c, 0, 60, 0",
                                                        "2, 96, End_track",
                                                        "3, 0, Start_track",
                                                        "3, 0, Program_c, 1, 7",
                                                        "3, 48, Note_on_c, 1, 62, 64",
                                                        "3, 96, Note_off_c, 1, 62, 0",
                                                        "3, 96, End_track",
                                                        "4, 0, Start_track",
                                                        "4, 0, Program_c, 0, 5",
                                                        "4, 0, Note_on_c, 0, 67, 64",
                                                        "4, 48, Note_off_c, 0, 67, 0",
                                                        "4, 48, End_track",
                                                        "5, 0, Start_track",
                                                        "5, 0, Program_c, 2, 0",
                                                        "5, 0, Note_on_c, 2, 40, 64",
                                                        "5, 48, Note_off_c, 2, 40, 0",
                                                        "5, 48, End_track",
                                                        "6, 0, Start_track",
                                                        "6, 0, Program_c, 9, 5",
                                                        "6, 0, Note_on_c, 9, 36, 64",
                                                        "6, 24, Note_off_c, 9, 36, 0",
                                                        "6, 24, End_track"}));
}

TEST(MidiCensus, ChannelsSkipPercussion) {
    // -1 stands for no channel handed out yet. The count goes from 8 to 10, past percussion, and
    // from 15 back to 0.
    struct Case {
        int last, next;
    } cases[] = {{-1, 0}, {0, 1}, {8, 10}, {9, 10}, {14, 15}, {15, 0}};
    for (const Case& c : cases) EXPECT_EQ(midi::next_channel(c.last), c.next) << c.last;

    clear_lists();
    // Eleven programs in one list, one more than fit below channel 11 once 9 is left out: programs
    // 0 to 8 get channels 0 to 8, program 9 gets 10 and program 10 gets 11.
    for (int p = 0; p < 11; ++p)
        add_note(0, static_cast<uint32_t>(p) * 48, static_cast<uint8_t>(p), 60, 64, 48);
    add_note(9, 0, 20, 36, 64, 24);  // the percussion list hands out no channel
    // Lists 12 and 13 share program 20, so they take one channel, 12, but count as two pairs. With
    // 11 pairs from list 0 and one from list 9 that makes 14.
    add_note(12, 0, 20, 60, 64, 24);
    add_note(13, 0, 20, 61, 64, 24);
    static midi::ProgramCensus census;
    EXPECT_EQ(midi::census_programs(census), 14);
    const int expected[11] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 11};
    for (int p = 0; p < 11; ++p) EXPECT_EQ(census.channel[p], expected[p]) << p;
    EXPECT_EQ(census.channel[20], 12);
    EXPECT_EQ(census.channel[30], midi::kNoChannel);
    EXPECT_EQ(census.last_channel, 12);

    int list = -1, program = -1;
    // Pairs are numbered from 1 in list order, then by program, so the 11th is list 0 with program
    // 10 and the 12th is list 9 with program 20.
    EXPECT_TRUE(midi::census_pair(census, 11, &list, &program));
    // Packs both numbers into one so a single check covers them; programs stay below 1000, so two
    // different pairs cannot give the same sum.
    EXPECT_EQ(list * 1000 + program, 0 * 1000 + 10);
    EXPECT_TRUE(midi::census_pair(census, 12, &list, &program));
    EXPECT_EQ(list * 1000 + program, 9 * 1000 + 20);
    EXPECT_FALSE(midi::census_pair(census, 15, &list, &program));
    // This test runs without the fixture, so it has to empty the global lists itself.
    clear_lists();
}

TEST_F(MidiExportTest, UnableToOpen) {
    const base::Result written = midi::write_midi_file("/nonexistent-quarv-dir/a.mid", info);
    const char* text =
        "Unable to open file for writing.\n"
        "Can't write /nonexistent-quarv-dir/a.mid: No such file or directory";
    EXPECT_FALSE(written.ok);
    EXPECT_EQ(written.message, text);
    EXPECT_EQ(messages, Lines{text});
}

// A write that fails part-way leaves the file saved before as it was and no temporary
// file beside it, tells the user once which file and why, and returns; the next save
// works.
TEST_F(MidiExportTest, WriteFailureKeepsTheOldFile) {
    add_note(0, 0, 3, 60, 64, 48);
    ASSERT_TRUE(midi::write_midi_file(path.c_str(), info).ok);
    const std::vector<uint8_t> old_bytes = midi_test::read_bytes(path);
    for (uint32_t t = 1; t < 2000; ++t) add_note(0, t * 48, 3, 60, 64, 48);
    struct rlimit old_limit;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old_limit), 0);
    struct rlimit small = old_limit;
    small.rlim_cur = 1024;
    auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const base::Result written = midi::write_midi_file(path.c_str(), info);
    setrlimit(RLIMIT_FSIZE, &old_limit);
    std::signal(SIGXFSZ, old_handler);

    EXPECT_FALSE(written.ok);
    const std::string text = "Can't write " + path + ": File too large";
    EXPECT_EQ(written.message, text);
    EXPECT_EQ(messages, Lines{text});
    EXPECT_EQ(midi_test::read_bytes(path), old_bytes);
    EXPECT_EQ(midi_test::files_beside(path), 1);

    messages.clear();
    Lines csv = save();
    EXPECT_EQ(csv.size(), 1u + 4 + 2 + 2 * 2000 + 1 + 2);
    EXPECT_EQ(csv[csv.size() - 3], "2, 96000, End_track");
}

namespace {

using Bytes = std::vector<uint8_t>;

// Takes 7 bits at a time from the low end, then writes them highest first with the top bit set on
// all but the last: 200 becomes 0x81, 0x48. groups holds four, so value may be at most 0x0FFFFFFF.
void put_var_len(Bytes& out, uint64_t value) {
    uint8_t groups[4];
    int n = 0;
    do {
        groups[n++] = static_cast<uint8_t>(value & 0x7F);
        value >>= 7;
    } while (value != 0);
    while (n-- > 0) out.push_back(static_cast<uint8_t>(groups[n] | (n > 0 ? 0x80 : 0)));
}

void put_32bit(Bytes& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<uint8_t>(value >> shift));
}

// A channel event after a step of any length: steps past the longest delta go first as
// empty Text events of the longest delta.
void put_event(Bytes& out, uint64_t step, std::initializer_list<uint8_t> bytes) {
    constexpr uint64_t kLongest = 0x0FFFFFFF;
    // The test is strict, since a step of exactly kLongest still fits in one delta. 0x10000000
    // gives one Text event after 0x0FFFFFFF ticks, then the real event with delta 1.
    for (; step > kLongest; step -= kLongest) {
        put_var_len(out, kLongest);
        out.insert(out.end(), {0xFF, 0x01, 0x00});
    }
    put_var_len(out, step);
    out.insert(out.end(), bytes);
}

// The end event always has delta 0, so time left over after the last written event is dropped. The
// length counts that end event, so it has to be added before the length is taken.
void put_track(Bytes& file, Bytes events) {
    events.insert(events.end(), {0x00, 0xFF, 0x2F, 0x00});
    file.insert(file.end(), {'M', 'T', 'r', 'k'});
    put_32bit(file, static_cast<uint32_t>(events.size()));
    file.insert(file.end(), events.begin(), events.end());
}

// The file the save options ask for, built event by event from the lists' events as
// their readers see them, with nothing of the writer: what every save must match byte
// for byte.
Bytes expected_file(const midi::MidiFileInfo& info) {
    const midi::MidiSaveOptions& options = midi::save_options;
    // The (list, program) pairs in list order, programs ascending, and each program's
    // channel, handed out as programs are first met, past the percussion channel.
    struct Pair {
        int list, program;
    };
    std::vector<Pair> pairs;
    int channel_of[256];
    std::fill(std::begin(channel_of), std::end(channel_of), -1);
    int last_channel = -1;
    for (int i = 0; i < interp::kChannelCount; ++i) {
        if (!interp::list_enabled(i)) continue;
        bool present[256] = {};
        int program = -1;
        const auto mark = [&](int p) {
            program = p;
            present[p] = true;
            if (channel_of[p] >= 0 || interp::midinotelist[i].channel == 9) return;
            last_channel = last_channel == 15 ? 0 : last_channel == 8 ? 10 : last_channel + 1;
            channel_of[p] = last_channel;
        };
        interp::for_each_event(interp::midinotelist[i], [&](const interp::ListEvent& e) {
            if ((e.status & 0xF0) == 0xC0) mark(e.data1);
            if ((e.status & 0xF0) == 0x90 && program < 0) mark(0);
        });
        for (int p = 0; p < 256; ++p)
            if (present[p]) pairs.push_back({i, p});
    }
    int tracks = static_cast<int>(pairs.size());
    if (!options.split_by_program) {
        tracks = 0;
        for (int i = 0; i < interp::kChannelCount; ++i) tracks += interp::list_enabled(i);
    }
    Bytes file{'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1};
    file.push_back(static_cast<uint8_t>((tracks + 1) >> 8));
    file.push_back(static_cast<uint8_t>(tracks + 1));
    file.insert(file.end(), {0, 96});

    Bytes tempo;
    if (options.write_text_info) {
        const std::string title = midi::midi_title_line(info.title);
        tempo.insert(tempo.end(), {0x00, 0xFF, 0x01});
        put_var_len(tempo, title.size());
        tempo.insert(tempo.end(), title.begin(), title.end());
    }
    const uint32_t value = 60000000u / static_cast<uint32_t>(info.tempo);
    tempo.insert(tempo.end(), {0x00, 0xFF, 0x51, 0x03, static_cast<uint8_t>(value >> 16),
                               static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)});
    put_track(file, tempo);

    for (int k = 1; k <= tracks; ++k) {
        Bytes events;
        uint64_t pending = 0;
        int list_index = 0, program = -1;
        if (options.split_by_program) {
            list_index = pairs[k - 1].list;
            program = pairs[k - 1].program;
            const interp::MidiNoteList& list = interp::midinotelist[list_index];
            const uint8_t channel =
                list.channel == 9 ? 9 : static_cast<uint8_t>(channel_of[program]);
            put_event(events, 0,
                      {static_cast<uint8_t>(0xC0 | channel), static_cast<uint8_t>(program)});
            bool in_program = program == 0;
            int open[256] = {};
            for (int pass = 0; pass < options.loop_count; ++pass)
                interp::for_each_event(list, [&](const interp::ListEvent& e) {
                    pending += e.delta;
                    const int type = e.status & 0xF0;
                    if (type == 0xC0) {
                        in_program = e.data1 == program;
                    } else if ((type == 0x90 && in_program) ||
                               (type == 0x80 && open[e.data1] > 0)) {
                        open[e.data1] += type == 0x90 ? 1 : -1;
                        put_event(events, pending,
                                  {static_cast<uint8_t>(type | channel), e.data1, e.data2});
                        pending = 0;
                    }
                });
        } else {
            int enabled = 0;
            while (!interp::list_enabled(list_index) || ++enabled < k) ++list_index;
            const interp::MidiNoteList& list = interp::midinotelist[list_index];
            const uint8_t channel = list.channel;
            for (int pass = 0; pass < options.loop_count; ++pass)
                interp::for_each_event(list, [&](const interp::ListEvent& e) {
                    pending += e.delta;
                    const int type = e.status & 0xF0;
                    if (type == 0xC0 && e.data1 != program) {
                        put_event(events, pending, {static_cast<uint8_t>(0xC0 | channel), e.data1});
                        program = e.data1;
                        pending = 0;
                    } else if (type == 0x90 || type == 0x80) {
                        put_event(events, pending,
                                  {static_cast<uint8_t>(type | channel), e.data1, e.data2});
                        pending = 0;
                    }
                });
        }
        put_track(file, events);
    }
    return file;
}

// Lists of thousands of notes, most of them at small steps and of one program, the
// others at the edges of each width of a delta, with program changes, events that are
// not written and rests past what one delta holds; one list plays on a channel other
// than its events say. Each list track passes the writer's buffer several times.
void make_lists(uint32_t seed) {
    uint32_t state = seed;
    const auto draw = [&state](uint32_t n) {
        state = state * 1103515245u + 12345u;
        return (state >> 8) % n;
    };
    const uint64_t edges[] = {0x7F,     0x80,      0x3FFF,     0x4000,     0x1FFFFF,
                              0x200000, 0xFFFFFFF, 0x10000000, 0x1FFFFFFF, 0x100000000};
    const auto step = [&]() -> uint64_t {
        return draw(8) == 0 ? edges[draw(10)] - draw(2) : draw(40);
    };
    for (int list : {0, 3, 9, 14}) {
        interp::Ticks t = step();
        uint8_t program = static_cast<uint8_t>(list);
        for (int n = 0; n < 12000; ++n) {
            if (draw(50) == 0) program = static_cast<uint8_t>(draw(3) * 40);
            const uint64_t length = step();
            interp::insert_note(list, program, static_cast<uint8_t>(draw(128)),
                                static_cast<uint8_t>(1 + draw(127)), t,
                                static_cast<uint32_t>(length > 0xFFFFFFF ? 0xFFFFFFF : length));
            if (draw(100) == 0) {
                // Program changes of the notes' programs, of one no note carries, and of
                // 255, which no node can carry; note ons that carry no program.
                const uint8_t kinds[] = {0xB0, 0xC0, 0xE0, 0x00, 0x90};
                const uint8_t programs[] = {0, 40, 80, 120, 255};
                const uint8_t status = kinds[draw(5)];
                midi_test::add_event(list, static_cast<uint32_t>(t + 1 + draw(30)),
                                     static_cast<uint8_t>(status | (status != 0 ? list : 0)),
                                     status == 0xC0 ? programs[draw(5)] : 7, 0);
            }
            t += step();
        }
    }
    interp::midinotelist[14].channel = 5;
}

}  // namespace

// Every option writes the bytes its rules say, whatever lands at the buffer's edge.
TEST_F(MidiExportTest, LongListsGiveTheFileByteForByte) {
    for (uint32_t seed : {1u, 2u, 3u}) {
        clear_lists();
        make_lists(seed);
        for (int split : {0, 1})
            for (int loops : {1, 3})
                for (int text : {1, 0}) {
                    midi::save_options.split_by_program = split;
                    midi::save_options.loop_count = loops;
                    midi::save_options.write_text_info = text;
                    ASSERT_TRUE(midi::write_midi_file(path.c_str(), info).ok);
                    const Bytes bytes = midi_test::read_bytes(path);
                    const Bytes expected = expected_file(info);
                    EXPECT_GT(bytes.size(), 4u * midi::kWriterBufferSize);
                    ASSERT_EQ(bytes.size(), expected.size())
                        << "seed " << seed << " split " << split << " loops " << loops;
                    EXPECT_TRUE(bytes == expected) << "seed " << seed << " split " << split
                                                   << " loops " << loops << " text " << text;
                }
    }
    EXPECT_TRUE(messages.empty());
}

// A write that fails inside a track longer than the buffer, as a list track or as a
// program track, ends the save there with its reason and leaves no file behind.
TEST_F(MidiExportTest, WriteFailureInsideALongTrack) {
    for (uint32_t t = 0; t < 40000; ++t) interp::insert_note(0, 3, 60, 64, t * 48, 24);
    struct rlimit old_limit;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old_limit), 0);
    struct rlimit small = old_limit;
    small.rlim_cur = 3 * midi::kWriterBufferSize / 2;
    auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    for (int split : {0, 1}) {
        midi::save_options.split_by_program = split;
        messages.clear();
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        const base::Result written = midi::write_midi_file(path.c_str(), info);
        setrlimit(RLIMIT_FSIZE, &old_limit);
        EXPECT_FALSE(written.ok) << split;
        EXPECT_EQ(messages, Lines{"Can't write " + path + ": File too large"}) << split;
        EXPECT_FALSE(midi_test::file_exists(path));
        EXPECT_EQ(midi_test::files_beside(path), 0);
    }
    std::signal(SIGXFSZ, old_handler);
}
