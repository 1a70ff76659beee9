// Scala scale and keyboard mapping files into key pitches, failures included, and the
// tuning messages and bends made from them.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "tuning/scala_tuning.h"
#include "tuning/tuning_messages.h"

namespace {

// Cents of key 60 at middle C: the default mapping's reference.
constexpr double kMiddleC = 6000.0;

tuning::KeyTuning parse(const std::string& scl, const std::string& kbm = "",
                        std::string* error = nullptr) {
    tuning::KeyTuning keys{};
    std::string ignored;
    const int result = tuning::parse_tuning(scl, "s.scl", kbm, kbm.empty() ? "" : "k.kbm", &keys,
                                            error != nullptr ? error : &ignored);
    EXPECT_EQ(result, error != nullptr && !error->empty() ? -1 : 0) << scl;
    return keys;
}

TEST(ScalaTuning, PitchesFromCentsRatiosAndComments) {
    // Just major triad steps: 5/4 as a ratio, 701.955 in cents, a whole-number period 2,
    // comments and text after the values.
    const tuning::KeyTuning keys =
        parse("! a comment\nJust\n 3\n! between\n5/4 major third\n701.955 fifth\n2\n");
    EXPECT_NEAR(keys.cents[60], kMiddleC, 1e-6);
    EXPECT_NEAR(keys.cents[61] - kMiddleC, 386.3137, 1e-3);
    EXPECT_NEAR(keys.cents[62] - kMiddleC, 701.955, 1e-9);
    EXPECT_NEAR(keys.cents[63] - kMiddleC, 1200.0, 1e-9);
    EXPECT_NEAR(keys.cents[59] - kMiddleC, 701.955 - 1200.0, 1e-9);  // below, a period down
    EXPECT_NEAR(keys.cents[57] - kMiddleC, -1200.0, 1e-9);
    EXPECT_EQ(keys.name, "Just");
    EXPECT_NEAR(tuning::frequency_of(keys.cents[60]), 261.6256, 1e-3);
}

TEST(ScalaTuning, KeyboardMappingReferenceAndUnmappedKeys) {
    // Twelve-tone equal, mapped on white keys only (a seven-key map), A4 = 432 Hz.
    const std::string scl = "12\n12\n" + [] {
        std::string lines;
        for (int i = 1; i <= 12; ++i) lines += std::to_string(100 * i) + ".0\n";
        return lines;
    }();
    const std::string kbm =
        "! map\n12\n0\n127\n60\n69\n432.0\n12\n0\nx\n2\nx\n4\n5\nx\n7\nx\n9\nx\n11\n";
    const tuning::KeyTuning keys = parse(scl, kbm);
    EXPECT_NEAR(tuning::frequency_of(keys.cents[69]), 432.0, 1e-9);
    EXPECT_NEAR(keys.cents[72] - keys.cents[60], 1200.0, 1e-9);
    EXPECT_NEAR(keys.cents[61], 6100.0, 1e-9);  // left out: its twelve-tone pitch
}

TEST(ScalaTuning, BadFilesSayWhereAndWhat) {
    struct Case {
        const char* scl;
        const char* kbm;
        const char* message;
    } cases[] = {
        {"x\n 3\n100.0\n200.0\n", "", "s.scl: the count on line 2 says 3 pitches, the file has 2"},
        {"x\n 1\n100.0\n200.0\n", "", "s.scl:4: more pitches than the count of 1 on line 2"},
        {"x\n 2\n0/1\n2/1\n", "", "s.scl:3: a ratio must be above zero: '0/1'"},
        {"x\n 2\n3/0\n2/1\n", "", "s.scl:3: a ratio must be above zero: '3/0'"},
        {"x\n 2\n-3/2\n2/1\n", "", "s.scl:3: a ratio must be above zero: '-3/2'"},
        {"! c\nx\n 2\n! c\nabc\n2/1\n", "", "s.scl:5: not a number: 'abc'"},
        {"x\n 2\n1.2.3\n2/1\n", "", "s.scl:3: not a number: '1.2.3'"},
        {"x\n two\n", "", "s.scl:2: the count must be a whole number from 1 to 1024: 'two'"},
        {"x\n", "", "s.scl: a scale needs a description line and a count line"},
        {"x\n 1\n-100.0\n", "", "s.scl: the last pitch, the period, must lie above 1/1"},
        {"x\n 1\n2/1\n", "0\n0\n127\n60\n60\nhigh\n0\n",
         "k.kbm:6: not a reference frequency: 'high'"},
        {"x\n 1\n2/1\n", "1\n0\n127\n60\n61\n440\n1\nx\n",
         "k.kbm: the reference key 61 plays no degree of the map"},
    };
    for (const Case& c : cases) {
        std::string error = "expected";
        tuning::KeyTuning keys{};
        EXPECT_EQ(tuning::parse_tuning(c.scl, "s.scl", c.kbm, *c.kbm ? "k.kbm" : "", &keys, &error),
                  -1)
            << c.scl;
        EXPECT_EQ(error, c.message) << c.scl;
    }
}

TEST(TuningMessages, NoteChangesAndBends) {
    tuning::KeyTuning keys{};
    for (int key = 0; key < tuning::kKeyCount; ++key) keys.cents[key] = 100.0 * key + 50.0;
    const auto messages = tuning::note_tuning_messages(keys);
    ASSERT_EQ(messages.size(), 2u);
    const std::vector<uint8_t> head = {0xF0, 0x7F, 0x7F, 0x08, 0x02, 0x00, 64};
    EXPECT_EQ(std::vector<uint8_t>(messages[0].begin(), messages[0].begin() + 7), head);
    EXPECT_EQ(messages[0].size(), 7u + 64 * 4 + 1);
    EXPECT_EQ(messages[0].back(), 0xF7);
    // Key 1 at 150 cents: key 1 and half of a half step (8192 of 16384).
    const std::vector<uint8_t> key1 = {1, 1, 0x40, 0x00};
    EXPECT_EQ(std::vector<uint8_t>(messages[0].begin() + 11, messages[0].begin() + 15), key1);
    EXPECT_EQ(messages[1][7], 64);  // the second message starts at key 64

    uint8_t top[3];
    tuning::mts_pitch(20000.0, top);  // past the top: one step below "no change"
    EXPECT_EQ(top[0], 127);
    EXPECT_EQ(top[1], 127);
    EXPECT_EQ(top[2], 126);

    keys.cents[60] = 6030.0;  // 30 cents above key 60: key 60 bent up 30/200 of the range
    tuning::BentKey bent = tuning::bent_key(keys, 60);
    EXPECT_EQ(bent.key, 60);
    EXPECT_EQ(bent.bend, 8192 + std::lround(0.15 * 8192));
    keys.cents[60] = 6070.0;  // nearer key 61: bent down 30 cents
    bent = tuning::bent_key(keys, 60);
    EXPECT_EQ(bent.key, 61);
    EXPECT_EQ(bent.bend, 8192 - std::lround(0.15 * 8192));
}

}  // namespace
