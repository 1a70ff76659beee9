#include "midi/midi_export.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <string>
#include <vector>

#include "base/report.h"
#include "midi/midi_save_options.h"
#include "midi/program_census.h"
#include "midi_test_support.h"

using midi_test::add_event;
using midi_test::add_note;
using midi_test::csv_file;
using Lines = std::vector<std::string>;

namespace {

const char* kBushTitle = "Quarv v0.7b: bush.ls : recursions=5, angle=22.50, Map file: default ";

std::vector<std::string> messages;
void capture_message(const char* text) {
    messages.push_back(text);
}

void clear_lists() {
    interp::free_all_lists();
    interp::resetChannelTables();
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
        EXPECT_EQ(midi::write_midi_file(path.c_str(), info), 0);
        EXPECT_STREQ(midi::midi_file_error(), "");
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

Lines operator+(Lines a, const Lines& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

}  // namespace

TEST(MidiTitle, FollowsItsFormat) {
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
    std::string long_name(300, 'r');
    EXPECT_EQ(midi::midi_title_line({long_name.c_str(), false, "1", 0.0f, nullptr}),
              "Quarv v0.7b: " + long_name + " : recursions=1, angle=0.00, Map file: default ");
}

// With no enabled list the file holds the tempo track alone; the title goes in as it is,
// without a terminating zero.
TEST_F(MidiExportTest, NoEnabledListGivesTheTempoTrackOnly) {
    add_note(2, 0, 1, 60, 64, 48);
    interp::midinotelist[2].flags = 0;
    EXPECT_EQ(save(), csv_file(1, tempo_track()));

    std::vector<uint8_t> bytes = midi_test::read_bytes(path);
    std::string title = kBushTitle;
    std::vector<uint8_t> events{0x00, 0xFF, 0x01, static_cast<uint8_t>(title.size())};
    events.insert(events.end(), title.begin(), title.end());
    for (uint8_t b : {0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20, 0x00, 0xFF, 0x2F, 0x00})
        events.push_back(b);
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
    add_event(0, 200, 0xB0, 7, 100);
    interp::midinotelist[1].flags |= interp::kListEnabled;
    add_note(2, 0, 1, 30, 64, 48);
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
    midi::save_options.split_by_program = 1;
    EXPECT_EQ(save(), csv_file(2, tempo_track() +
                                      Lines{"2, 0, Start_track", "2, 0, Program_c, 0, 4"} + notes));
}

// Split by program: one track per (list, program); lists sharing a program share its
// channel, the percussion list keeps channel 9, notes without a program change count as
// program 0, and a note off follows its note on into the track that opened it.
TEST_F(MidiExportTest, SplitByProgram) {
    midi::save_options.split_by_program = 1;
    add_note(0, 0, 5, 60, 64, 96);
    add_note(0, 48, 7, 62, 64, 48);
    add_note(1, 0, 5, 67, 64, 48);
    add_event(2, 0, 0x92, 40, 64);
    add_event(2, 48, 0x82, 40, 0);
    interp::midinotelist[2].flags |= interp::kListEnabled;
    interp::midinotelist[4].flags |= interp::kListEnabled;  // enabled but empty: no track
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
    struct Case {
        int last, next;
    } cases[] = {{-1, 0}, {0, 1}, {8, 10}, {9, 10}, {14, 15}, {15, 0}};
    for (const Case& c : cases) EXPECT_EQ(midi::next_channel(c.last), c.next) << c.last;

    clear_lists();
    for (int p = 0; p < 11; ++p)
        add_note(0, static_cast<uint32_t>(p) * 48, static_cast<uint8_t>(p), 60, 64, 48);
    add_note(9, 0, 20, 36, 64, 24);  // the percussion list hands out no channel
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
    EXPECT_TRUE(midi::census_pair(census, 11, &list, &program));
    EXPECT_EQ(list * 1000 + program, 0 * 1000 + 10);
    EXPECT_TRUE(midi::census_pair(census, 12, &list, &program));
    EXPECT_EQ(list * 1000 + program, 9 * 1000 + 20);
    EXPECT_FALSE(midi::census_pair(census, 15, &list, &program));
    clear_lists();
}

TEST_F(MidiExportTest, UnableToOpen) {
    EXPECT_EQ(midi::write_midi_file("/nonexistent-quarv-dir/a.mid", info), -1);
    const char* text =
        "Unable to open file for writing.\n"
        "Can't write /nonexistent-quarv-dir/a.mid: No such file or directory";
    EXPECT_STREQ(midi::midi_file_error(), text);
    EXPECT_EQ(messages, Lines{text});
}

// A write that fails part-way leaves the file saved before as it was and no temporary
// file beside it, tells the user once which file and why, and returns; the next save
// works.
TEST_F(MidiExportTest, WriteFailureKeepsTheOldFile) {
    add_note(0, 0, 3, 60, 64, 48);
    ASSERT_EQ(midi::write_midi_file(path.c_str(), info), 0);
    const std::vector<uint8_t> old_bytes = midi_test::read_bytes(path);
    for (uint32_t t = 1; t < 2000; ++t) add_note(0, t * 48, 3, 60, 64, 48);
    struct rlimit old_limit;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old_limit), 0);
    struct rlimit small = old_limit;
    small.rlim_cur = 1024;
    auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    int result = midi::write_midi_file(path.c_str(), info);
    setrlimit(RLIMIT_FSIZE, &old_limit);
    std::signal(SIGXFSZ, old_handler);

    EXPECT_EQ(result, -1);
    const std::string text = "Can't write " + path + ": File too large";
    EXPECT_EQ(midi::midi_file_error(), text);
    EXPECT_EQ(messages, Lines{text});
    EXPECT_EQ(midi_test::read_bytes(path), old_bytes);
    EXPECT_EQ(midi_test::files_beside(path), 1);

    messages.clear();
    Lines csv = save();
    EXPECT_EQ(csv.size(), 1u + 4 + 2 + 2 * 2000 + 1 + 2);
    EXPECT_EQ(csv[csv.size() - 3], "2, 96000, End_track");
}
