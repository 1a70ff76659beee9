// The score's notation of small fixture pieces: where notes are cut, tied, stacked into
// chords and spelt, and the rests between them.
#include "score/score_musicxml.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "interp/event_list.h"
#include "midi_test_support.h"
#include "score/score_zip.h"

namespace {

class ScoreMusicXml : public ::testing::Test {
   protected:
    void SetUp() override {
        interp::free_all_lists();
        interp::reset_channel_tables();
    }
    void TearDown() override { interp::free_all_lists(); }
};

// The note and rest elements of the text, each as one line: "C4 96", "rest 384",
// "+E4 96" for a chord's further note, with "~" before for a tie from the one before and
// after for a tie into the next.
std::vector<std::string> elements(const std::string& xml) {
    std::vector<std::string> found;
    size_t at = 0;
    while ((at = xml.find("<note>", at)) != std::string::npos) {
        const size_t end = xml.find("</note>", at);
        const std::string note = xml.substr(at, end - at);
        at = end;
        std::string line;
        if (note.find("<chord/>") != std::string::npos) line += "+";
        if (note.find("<tie type=\"stop\"/>") != std::string::npos) line += "~";
        const auto value = [&](const char* tag) {
            const size_t b = note.find(std::string("<") + tag + ">");
            if (b == std::string::npos) return std::string();
            const size_t s = b + std::string(tag).size() + 2;
            return note.substr(s, note.find('<', s) - s);
        };
        if (note.find("<rest") != std::string::npos) {
            line += "rest";
        } else {
            line += value("step");
            const std::string alter = value("alter");
            line += alter == "1" ? "#" : alter == "-1" ? "b" : "";
            line += value("octave");
        }
        line += " " + value("duration");
        if (note.find("<tie type=\"start\"/>") != std::string::npos) line += "~";
        found.push_back(line);
    }
    return found;
}

TEST_F(ScoreMusicXml, CutsTiesChordsAndRests) {
    // A rest, then C4 and E4 together (E4 the longer), G4 over the bar line; 4/4 at 96
    // ticks a quarter.
    midi_test::add_note(0, 96, 0, 60, 100, 96);
    midi_test::add_note(0, 96, 0, 64, 100, 192);
    midi_test::add_note(0, 288, 0, 67, 100, 192);
    score::ScoreOptions options;
    const std::vector<std::string> expected = {
        "rest 96", "C4 96", "+E4 96~", "~E4 96", "G4 96~", "~G4 96", "rest 288",
    };
    EXPECT_EQ(elements(score::musicxml_text(options)), expected);
}

TEST_F(ScoreMusicXml, GridSnapsStartsAndKeepsAStepForShortNotes) {
    // On a grid of quarters a note at 10 ticks starts at 0 and one at 200 at 192; notes
    // shorter than a step (2 and 30 ticks) keep a whole step.
    midi_test::add_note(0, 10, 0, 60, 100, 2);
    midi_test::add_note(0, 200, 0, 62, 100, 30);
    score::ScoreOptions options;
    options.grid = 4;
    const std::vector<std::string> expected = {"C4 96", "rest 96", "D4 96", "rest 96"};
    EXPECT_EQ(elements(score::musicxml_text(options)), expected);
}

TEST_F(ScoreMusicXml, PitchesSpeltFromTheKeyTheNotesFit) {
    // F major (one flat): B flat, not A sharp; then E flat major's three flats.
    for (int key : {65, 67, 69, 70, 72, 74, 76}) midi_test::add_note(0, 0, 0, key, 100, 384);
    std::string text = score::musicxml_text(score::ScoreOptions());
    EXPECT_NE(text.find("<fifths>-1</fifths>"), std::string::npos);
    EXPECT_NE(text.find("<step>B</step><alter>-1</alter>"), std::string::npos);
    interp::free_all_lists();
    for (int key : {63, 65, 67, 68, 70, 72, 74}) midi_test::add_note(0, 0, 0, key, 100, 384);
    text = score::musicxml_text(score::ScoreOptions());
    EXPECT_NE(text.find("<fifths>-3</fifths>"), std::string::npos);
    EXPECT_NE(text.find("<step>A</step><alter>-1</alter>"), std::string::npos);
    interp::free_all_lists();
    for (int key : {62, 64, 66, 67, 69, 71, 73}) midi_test::add_note(0, 0, 0, key, 100, 384);
    text = score::musicxml_text(score::ScoreOptions());
    EXPECT_NE(text.find("<fifths>2</fifths>"), std::string::npos);
    EXPECT_NE(text.find("<step>F</step><alter>1</alter>"), std::string::npos);
}

TEST(ScoreOptions, MetersAndGrids) {
    struct Case {
        const char* text;
        bool ok;
        int beats, beat_type;
    } cases[] = {{"3/4", true, 3, 4},   {"6/8", true, 6, 8},  {"64/16", true, 64, 16},
                 {"4/3", false, 0, 0},  {"0/4", false, 0, 0}, {"65/4", false, 0, 0},
                 {"3/4x", false, 0, 0}, {"", false, 0, 0}};
    for (const Case& c : cases) {
        score::ScoreOptions o;
        EXPECT_EQ(score::read_meter(c.text, &o), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(o.beats, c.beats) << c.text;
            EXPECT_EQ(o.beat_type, c.beat_type) << c.text;
        }
    }
    for (int grid : {0, 1, 2, 16, 128}) EXPECT_TRUE(score::grid_allowed(grid)) << grid;
    for (int grid : {-1, 3, 12, 256}) EXPECT_FALSE(score::grid_allowed(grid)) << grid;
}

TEST(ScoreZip, Crc32OfKnownText) {
    EXPECT_EQ(score::crc32_of("123456789"), 0xCBF43926ul);  // the check value of CRC-32
    EXPECT_EQ(score::crc32_of(""), 0ul);
}

}  // namespace
