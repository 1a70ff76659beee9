// Tests of the map file writer and reader: golden bytes and round trips.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>

#include "base/random.h"
#include "base/settings.h"
#include "maps/map_file.h"
#include "maps/map_model.h"
#include "tuning/scala_tuning.h"

namespace {

// A file name of the running test, so that tests running in parallel never share one.
std::string temp_path(const char* suffix) {
    // The test's name comes from the running test, so this may be called only while one runs;
    // outside a test current_test_info() returns null.
    return ::testing::TempDir() + "maps_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name() + suffix;
}

// Binary mode keeps line ends as they are for byte comparisons. A file that cannot be opened gives
// an empty string rather than an error.
std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// An existing file is replaced. The stream closes on return, so the text is on file before a
// reader opens it.
void spill(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// The line is set apart from the variable number, so callers have to change both for a map to be
// consistent. 80 is the size of one assignment line.
void set_line(int map, maps::MapRole role, const char* text) {
    std::snprintf(maps::assignment_lines[map][role], 80, "%s", text);
}

void set_name(maps::MusicMap& map, const char* name) {
    std::snprintf(map.scaleName, sizeof map.scaleName, "%s", name);
}

// Thu Dec 25 09:05:07 1998
std::tm sample_time() {
    // Starting from zeros leaves no member undefined. Years count from 1900 and months from 0, so
    // 98 and 11 mean December 1998.
    std::tm when{};
    when.tm_year = 98;
    when.tm_mon = 11;
    when.tm_mday = 25;
    // The weekday is given directly, counted from Sunday as 0; nothing here derives it from the
    // date.
    when.tm_wday = 4;
    when.tm_hour = 9;
    when.tm_min = 5;
    when.tm_sec = 7;
    return when;
}

// Maps that use every kind of value the writer has to spell out.
void fill_sample_maps() {
    maps::tempo = 96;
    // Larger than the largest signed 32-bit int, 2147483647, so the seed has to be written and
    // read as unsigned.
    base::seeds.seed_in_use = 3141592653u;

    // Maps not set here keep what init_maps gave them. Map 0 has "nothing" as a role, spreads of
    // both signs, a value at its bound and both switches on.
    maps::MusicMap& first = maps::music_maps[0];
    first.pitchVar = 3;
    set_line(0, maps::kPitch, "pitch=forward x");
    first.durationVar = 12;
    set_line(0, maps::kDuration, "duration=state length");
    first.volumeVar = maps::kNothing;
    set_line(0, maps::kVolume, "volume=nothing");
    first.pspread = -2.5f;
    first.dspread = 0.125f;
    first.vspread = 8.0f;
    first.scale = &maps::builtin_scales[2].scale;
    set_name(first, "Penta 1");
    first.scaleFn = maps::steps;
    first.transpose = -5;
    first.dmultiplier = 8.0f;
    first.transposeStack = 1;
    first.factorStacks = 1;

    maps::MusicMap& third = maps::music_maps[3];
    third.pitchVar = 14;
    set_line(3, maps::kPitch, "pitch=thickness");
    // Parsing alone attaches the scale to no map and names nothing, unlike define_user_scale, so
    // the pointer and the name are set by hand.
    third.scale = maps::parse_user_scale("1 3 5 8 10");
    set_name(third, "user's");
    third.scaleFn = maps::ignore;
    third.pspread = 4.0f;

    maps::MusicMap& fifth = maps::music_maps[5];
    fifth.volumeVar = 11;
    set_line(5, maps::kVolume, "volume=left z");
    fifth.scale = &maps::builtin_scales[6].scale;
    set_name(fifth, "diminished");
    fifth.dspread = -8.0f;
    fifth.transposeStack = 1;  // only map 0's switches are written

    maps::MusicMap& last = maps::music_maps[9];
    last.scale = &maps::builtin_scales[0].scale;
    set_name(last, "twelve tone");
    last.scaleFn = maps::constant;
    last.transpose = 12;
    // The lower bound of the multiplier, which must be written as a value like the others and not
    // be taken for unset.
    last.dmultiplier = 0.0f;
}

// Besides the maps and settings, the seeds are global too and are reset for each test. The path is
// made in SetUp because temp_path needs a running test, and TearDown removes the file; for a test
// that wrote none, that removal simply fails unnoticed.
class MapsFile : public ::testing::Test {
   protected:
    void SetUp() override {
        maps::init_maps();
        base::reset_settings();
        maps::maps_changed = 0;
        base::seeds = base::Seeds();
        path_ = temp_path(".map");
    }
    void TearDown() override { std::remove(path_.c_str()); }

    // Reads text as a map file; returns the reader's result.
    int read_text(const std::string& text, bool* seed_read = nullptr) {
        spill(path_, text);
        // Turned into 0 or -1 so that the tests can compare it in ASSERT_EQ and print the text
        // that failed.
        return maps::read_map_file(path_.c_str(), seed_read).ok ? 0 : -1;
    }

    std::string path_;
};

// Compares the whole output byte for byte, with a fixed time and seed so that it does not vary
// between runs. Any change to the written format needs a new golden file.
TEST_F(MapsFile, WriterProducesTheGoldenFile) {
    fill_sample_maps();
    // Raised first so that the check below can see a successful write clear it.
    maps::maps_changed = 1;
    const std::tm when = sample_time();
    // The header names the file without its directories.
    const std::string dir = temp_path("_dir");
    // The directory makes it possible to use a fixed file name, since the name is part of the
    // header and so of the golden text.
    mkdir(dir.c_str(), 0700);
    const std::string path = dir + "/quarv.ini";
    ASSERT_TRUE(maps::write_map_file(path.c_str(), "/rules/bush.ls", true, &when).ok);
    // QUARV_TEST_DATA must be a string literal, because it is joined with the next literal at
    // compile time. If the golden file cannot be opened, slurp returns an empty text and the
    // comparison fails.
    EXPECT_EQ(slurp(path), slurp(QUARV_TEST_DATA "/maps_golden.ini"));
    EXPECT_EQ(maps::maps_changed, 0);
    EXPECT_EQ(base::settings.map_file_in_use, 1);
    // The writer leaves the dialog texts at the last user scale and scale function it wrote.
    EXPECT_STREQ(maps::user_scale_text, "1 3 5 8 10 ");
    EXPECT_STREQ(maps::scalefn_display, "constant");
    // The file has to go before its directory, as rmdir removes only empty ones; TearDown knows
    // only path_.
    std::remove(path.c_str());
    rmdir(dir.c_str());
}

TEST_F(MapsFile, RuleFileLineSaysNoneOrMutated) {
    const std::tm when = sample_time();
    // A null name and an empty one are both written as "(none)". Directories are cut off at
    // backslashes too, so C:\LS\TREE.LS becomes TREE.LS.
    struct Case {
        const char* rule_file;
        bool mutated;
        const char* line;
    } cases[] = {
        {nullptr, false, "# Current rulefile: (none) \n"},
        {"", false, "# Current rulefile: (none) \n"},
        {"C:\\LS\\TREE.LS", false, "# Current rulefile: TREE.LS \n"},
        {"tree.qv", true, "# Current rulefile: tree.qv : (mutated)\n"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(maps::write_map_file(path_.c_str(), c.rule_file, c.mutated, &when).ok);
        const std::string text = slurp(path_);
        // The file name in this header comes from the test's name by way of temp_path, so renaming
        // the test means changing this text.
        const std::string header =
            "# Quarv v0.7b map file maps_RuleFileLineSaysNoneOrMutated.map\n# Thu Dec 25 09:05:07 "
            "1998\n";
        EXPECT_EQ(text.substr(0, header.size()), header);
        // The rule file line comes straight after the two header lines, so its position is checked
        // as well as its words.
        EXPECT_EQ(text.substr(header.size(), std::strlen(c.line)), c.line);
    }
}

TEST_F(MapsFile, WrittenFileReadsBackIntoTheSameMaps) {
    fill_sample_maps();
    maps::music_maps[5].transposeStack = 0;  // not written for maps 1 to 9
    ASSERT_TRUE(maps::write_map_file(path_.c_str(), "bush.ls", false).ok);
    // The copies hold the same scale pointers as the maps, so the user scale of map 3 must outlive
    // the init_maps call below for the comparison to work.
    maps::MusicMap written[maps::kMapCount];
    char lines[maps::kMapCount][3][80];
    std::memcpy(written, maps::music_maps, sizeof written);
    std::memcpy(lines, maps::assignment_lines, sizeof lines);

    // Everything is put back to its initial state, so that values equal to the written ones can
    // come only from the file.
    maps::init_maps();
    base::reset_settings();
    maps::maps_changed = 0;
    base::seeds = base::Seeds();
    bool seed_read = false;
    ASSERT_TRUE(maps::read_map_file(path_.c_str(), &seed_read).ok);
    EXPECT_TRUE(seed_read);
    EXPECT_EQ(maps::tempo, 96);
    EXPECT_EQ(base::seeds.seed_in_use, 3141592653u);
    // Reading sets both seeds, the one in use and the kept one.
    EXPECT_EQ(base::seeds.kept_seed, 3141592653u);
    EXPECT_EQ(base::settings.map_file_in_use, 1);
    for (int m = 0; m < maps::kMapCount; ++m) {
        const maps::MusicMap& a = written[m];
        const maps::MusicMap& b = maps::music_maps[m];
        EXPECT_EQ(b.pitchVar, a.pitchVar) << m;
        EXPECT_EQ(b.durationVar, a.durationVar) << m;
        EXPECT_EQ(b.volumeVar, a.volumeVar) << m;
        EXPECT_EQ(b.pspread, a.pspread) << m;
        EXPECT_EQ(b.dspread, a.dspread) << m;
        EXPECT_EQ(b.vspread, a.vspread) << m;
        EXPECT_EQ(b.dmultiplier, a.dmultiplier) << m;
        // Compared by content, because reading a user scale creates a new record with another
        // address.
        EXPECT_EQ(b.scale->intervals, a.scale->intervals) << m;
        EXPECT_STREQ(b.scaleName, a.scaleName) << m;
        EXPECT_EQ(b.scaleFn, a.scaleFn) << m;
        EXPECT_EQ(b.transpose, a.transpose) << m;
        EXPECT_EQ(b.transposeStack, a.transposeStack) << m;
        EXPECT_EQ(b.factorStacks, a.factorStacks) << m;
        for (int role = 0; role < 3; ++role)
            EXPECT_STREQ(maps::assignment_lines[m][role], lines[m][role]);
    }
    // A built-in scale is found by name and must be the table's record itself, not a copy with
    // equal intervals.
    EXPECT_EQ(maps::music_maps[0].scale, &maps::builtin_scales[2].scale);  // the table's own record
}

// Six decimals lose small values: those are written so that they read back the same,
// while values "%f" keeps are written as before.
TEST_F(MapsFile, ValuesThatSixDecimalsWouldChangeReadBackTheSame) {
    // With six decimals -0.0000001 would be written as -0.000000 and 1.0000001 as 1.000000, so
    // both would come back changed. The values stay within 4 either way, the narrowest spread
    // bound, so that reading does not cut them.
    struct Case {
        float value;
        const char* line;  // the pspread line written, or null: any that reads back
    } cases[] = {
        {-0.0000001f, "pspread=-1e-07\n"},
        {1.5f, "pspread=1.500000\n"},
        {0.0f, "pspread=0.000000\n"},
        {0.1f, "pspread=0.100000\n"},
        {1.0000001f, nullptr},
        {3.99999f, nullptr},
        {1e-30f, nullptr},
    };
    for (const Case& c : cases) {
        maps::init_maps();
        for (maps::MusicMap& map : maps::music_maps) {
            map.pspread = map.dspread = map.vspread = c.value;
            // The file holds the multiplier divided by four, without a sign. Multiplying a float
            // by 4 is exact here, so the number written is the absolute value itself, and 4 *
            // 3.99999 is still below the bound 16.
            map.dmultiplier = 4.0f * std::abs(c.value);
        }
        ASSERT_TRUE(maps::write_map_file(path_.c_str(), "bush.ls", false).ok);
        if (c.line != nullptr) {
            // The line is searched anywhere in the file, since all ten maps write the same value.
            EXPECT_NE(slurp(path_).find(c.line), std::string::npos) << c.line;
        }
        maps::init_maps();
        ASSERT_TRUE(maps::read_map_file(path_.c_str()).ok);
        for (const maps::MusicMap& map : maps::music_maps) {
            // Exact equality is meant here: the text must lead back to the same float, not to one
            // close by.
            EXPECT_EQ(map.pspread, c.value);
            EXPECT_EQ(map.dspread, c.value);
            EXPECT_EQ(map.vspread, c.value);
            EXPECT_EQ(map.dmultiplier, 4.0f * std::abs(c.value)) << c.value;
        }
    }
}

// Lines ahead of the first mapnumber go to the current map. The two switches are written there, so
// reading with map 5 current puts them into map 5 and leaves map 0 without them.
TEST_F(MapsFile, ReadBackWhileAnotherMapIsCurrent) {
    fill_sample_maps();
    ASSERT_TRUE(maps::write_map_file(path_.c_str(), nullptr, false).ok);
    maps::init_maps();
    maps::current_map = 5;
    ASSERT_TRUE(maps::read_map_file(path_.c_str()).ok);
    // The header's lines before mapnumber=0 go into map 5.
    EXPECT_EQ(maps::music_maps[5].transposeStack, 1);
    EXPECT_EQ(maps::music_maps[5].factorStacks, 1);
    EXPECT_EQ(maps::music_maps[0].transposeStack, 0);
    EXPECT_EQ(maps::music_maps[0].pspread, -2.5f);
    // A mapnumber line chooses only where the following lines go while reading; the current map
    // stays as it was.
    EXPECT_EQ(maps::current_map, 5);
}

// One map file line and what it must leave in map 0 (the current map).
struct LineCase {
    const char* text;
    // The check gets map 0 but also looks at global texts, such as the assignment lines and the
    // scale display, that reading has to keep in step.
    bool (*check)(const maps::MusicMap& map);
};

// Each case is a small file of its own, read into fresh maps, so it states the full effect of its
// lines.
TEST_F(MapsFile, LinesSetTheSelectedMap) {
    // Names and values are matched without regard to case or blanks, and text after "#" is
    // dropped. Numbers follow the editor's rules: "abc", "nan" and "inf" give 0, and a number too
    // large ends at the bound. A multiplier loses its sign and is stored times four: -2 gives 8,
    // .25 gives 1, and 5 would give 20 but is cut to 16. Yes, on, true, y and 1 turn a switch on,
    // while an empty value turns it off.
    const LineCase cases[] = {
        {"  Pitch = Forward X   # a comment\n",
         [](const maps::MusicMap& m) {
             return m.pitchVar == 3 &&
                    std::strcmp(maps::assignment_lines[0][0], "pitch=forward x") == 0;
         }},
        {"p spread=2.5\n", [](const maps::MusicMap& m) { return m.pspread == 2.5f; }},
        {"pspread=9\nvspread=-9\ndspread=8.5\n",
         [](const maps::MusicMap& m) {
             // Pitch is bounded to 4 and the others to 8, in either direction: 9 becomes 4, -9
             // becomes -8 and 8.5 becomes 8.
             return m.pspread == 4.0f && m.vspread == -8.0f && m.dspread == 8.0f;
         }},
        {"dmultiplier=-2\n", [](const maps::MusicMap& m) { return m.dmultiplier == 8.0f; }},
        {"dmultiplier=5\n", [](const maps::MusicMap& m) { return m.dmultiplier == 16.0f; }},
        {"DMULTIPLIER=.25\n", [](const maps::MusicMap& m) { return m.dmultiplier == 1.0f; }},
        {"pspread=abc\n", [](const maps::MusicMap& m) { return m.pspread == 0.0f; }},
        {"pspread=nan\nvspread=inf\n",
         [](const maps::MusicMap& m) { return m.pspread == 0.0f && m.vspread == 0.0f; }},
        {"pspread=1e9\n", [](const maps::MusicMap& m) { return m.pspread == 4.0f; }},
        {"transpose=-14 half steps\n", [](const maps::MusicMap& m) { return m.transpose == -14; }},
        {"transpose=99999999999\n", [](const maps::MusicMap& m) { return m.transpose == INT_MAX; }},
        {"tstack=YES\nfstacks= on\n",
         [](const maps::MusicMap& m) { return m.transposeStack == 1 && m.factorStacks == 1; }},
        {"transposestack=y\nfactorstacks=1\n",
         [](const maps::MusicMap& m) { return m.transposeStack == 1 && m.factorStacks == 1; }},
        {"tstack=1\ntstack=true\nfstacks=on\nfstacks=\n",
         [](const maps::MusicMap& m) { return m.transposeStack == 0 && m.factorStacks == 0; }},
        {"scale=1, 3, 5\n",
         [](const maps::MusicMap& m) {
             // A list of numbers acts like a scale typed in the editor: the name becomes "user's"
             // and the list is put in normal form. The count leaves out the period, so three
             // degrees give 3.
             return m.scale->count == 3 && std::strcmp(m.scaleName, "user's") == 0 &&
                    std::strcmp(maps::scale_display, "user's") == 0 &&
                    std::strcmp(maps::user_scale_text, "1 3 5 ") == 0;
         }},
        {"scale=Penta 1\n",
         [](const maps::MusicMap& m) {
             return m.scale == &maps::builtin_scales[2].scale &&
                    std::strcmp(m.scaleName, "Penta 1") == 0 &&
                    std::strcmp(maps::scale_display, "Penta 1") == 0;
         }},
        {"scale=TwelveTone\nscale=lydian\n",
         [](const maps::MusicMap& m) { return m.scale == &maps::builtin_scales[0].scale; }},
        {"scale=0,-3\n",  // rejected list: nothing changes
         [](const maps::MusicMap& m) {
             // The list holds no degree of 1 or more. Like an unknown name such as "lydian", it
             // leaves the earlier scale, its name and the display in place.
             return m.scale == &maps::builtin_scales[1].scale &&
                    std::strcmp(m.scaleName, "Major") == 0 &&
                    std::strcmp(maps::scale_display, "Major") == 0;
         }},
        {"scalefn=ignore\n",
         [](const maps::MusicMap& m) {
             // An unknown function name, such as "stairs" in the next case, likewise leaves the
             // function set before it.
             return m.scaleFn == maps::ignore && std::strcmp(maps::scalefn_display, "ignore") == 0;
         }},
        {"scalefn=Slide To\nscalefn=stairs\n",
         [](const maps::MusicMap& m) { return m.scaleFn == maps::slide_to; }},
        {"volume=nothing\n",
         [](const maps::MusicMap& m) {
             return m.volumeVar == maps::kNothing &&
                    std::strcmp(maps::assignment_lines[0][2], "volume=nothing") == 0;
         }},
        {"velocity=thick\n",
         [](const maps::MusicMap& m) {
             // "velocity" is accepted for volume and "thick" for thickness, but the stored line
             // uses the full names, so a file written later has only those.
             return m.volumeVar == 14 &&
                    std::strcmp(maps::assignment_lines[0][2], "volume=thickness") == 0;
         }},
        {"duration=dlength\npitch=statelength\n",
         [](const maps::MusicMap& m) {
             return m.durationVar == 13 && m.pitchVar == 12 &&
                    std::strcmp(maps::assignment_lines[0][1], "duration=draw length") == 0 &&
                    std::strcmp(maps::assignment_lines[0][0], "pitch=state length") == 0;
         }},
        {"pitch=w\n",  // unknown variable: neither the variable nor the line change
         [](const maps::MusicMap& m) {
             // The variable and its line change together or not at all; the empty line is what
             // init_maps left.
             return m.pitchVar == 0 && maps::assignment_lines[0][0][0] == '\0';
         }},
        {"pitch\n=z\npitch z\ncolour=7\n\n   \n",
         [](const maps::MusicMap& m) { return m.pitchVar == 0; }},
        {"pspread=2\n@ the end\npspread=3\n",
         [](const maps::MusicMap& m) { return m.pspread == 2.0f; }},
        {"  @\npspread=3\n", [](const maps::MusicMap& m) { return m.pspread == 1.0f; }},
        {"transpose=3\r\nscale = minor\r\nscalefn=steps\r\n",
         [](const maps::MusicMap& m) {
             // Lines ending in a carriage return and a newline must work as well: were the return
             // kept as part of the value, "minor" and "steps" would match no name.
             return m.transpose == 3 && m.scale == &maps::builtin_scales[3].scale &&
                    m.scaleFn == maps::steps;
         }},
    };
    // Some later cases expect initial values such as pitch variable 0 and spread 1, so the maps
    // are initialized for each one.
    for (const LineCase& c : cases) {
        maps::init_maps();
        ASSERT_EQ(read_text(c.text), 0) << c.text;
        EXPECT_TRUE(c.check(maps::music_maps[0])) << c.text;
        // Without a mapnumber line only the current map may change, so the other nine must still
        // have the initial spread and the Major scale.
        for (int m = 1; m < maps::kMapCount; ++m) {
            EXPECT_EQ(maps::music_maps[m].pspread, 1.0f);
            EXPECT_EQ(maps::music_maps[m].scale, &maps::builtin_scales[1].scale);
        }
    }
}

TEST_F(MapsFile, MapnumberSelectsTheMapForTheFollowingLines) {
    // Numbers 12 and -1 are outside 0 to 9, and the lines after them land in map 0, the current
    // one here, rather than in map 4 or 7 selected before. So map 0 ends with transpose 12, which
    // replaces the 1 from the first line.
    ASSERT_EQ(read_text("transpose=1\nmapnumber=4\ntranspose=4\nmapnumber=12\ntranspose=12\n"
                        "mapnumber=7\ntranspose=7\nmapnumber=-1\npspread=-1\n"),
              0);
    EXPECT_EQ(maps::music_maps[0].transpose, 12);
    EXPECT_EQ(maps::music_maps[0].pspread, -1.0f);
    EXPECT_EQ(maps::music_maps[4].transpose, 4);
    EXPECT_EQ(maps::music_maps[7].transpose, 7);
    EXPECT_EQ(maps::current_map, 0);

    maps::init_maps();
    maps::current_map = 8;
    ASSERT_EQ(read_text("transpose=8\n"), 0);  // no mapnumber: the current map
    EXPECT_EQ(maps::music_maps[8].transpose, 8);
    EXPECT_EQ(maps::music_maps[0].transpose, 0);
}

TEST_F(MapsFile, GlobalsTempoAndSeed) {
    // Rejected tempos leave the initial 120. At 60000000 beats a minute a beat lasts one
    // microsecond, the smallest whole unit of a MIDI tempo. The seed "-1" wraps to the largest
    // unsigned value.
    struct Case {
        const char* text;
        int tempo;
        unsigned seed;
        bool seed_read;
    } cases[] = {
        {"tempo=90\nseed=77\n", 90, 77, true},
        {"Random Seed = 4294967295\n", 120, 4294967295u, true},
        {"randomseed=-1\n", 120, 4294967295u, true},
        {"tempo=0\n", 120, 5, false},  // the tempo must stay positive
        {"tempo=-30\ntempo=x\n", 120, 5, false},
        {"tempo=1\n", 1, 5, false},
        {"tempo=60000000\n", 60000000, 5, false},
        {"tempo=60000001\n", 120, 5, false},  // a MIDI file cannot hold it
    };
    for (const Case& c : cases) {
        maps::init_maps();
        // Both seeds start at 5, so a case that expects 5 shows that the file left them alone.
        base::seeds.seed_in_use = 5;
        base::seeds.kept_seed = 5;
        // Starts as the opposite of the expected answer, so the reader has to write it in both
        // cases, also when the file has no seed line.
        bool seed_read = !c.seed_read;
        ASSERT_EQ(read_text(c.text, &seed_read), 0) << c.text;
        EXPECT_EQ(maps::tempo, c.tempo) << c.text;
        EXPECT_EQ(base::seeds.seed_in_use, c.seed) << c.text;
        EXPECT_EQ(base::seeds.kept_seed, c.seed) << c.text;
        EXPECT_EQ(seed_read, c.seed_read) << c.text;
    }
}

TEST_F(MapsFile, HumanTouchReadAndWrittenOnlyWhenSet) {
    // The time may be 0 to 1000 and the velocity 0 to 127. A value outside is ignored and not cut
    // to the bound, unlike a spread, and both spellings of the name are read.
    struct Case {
        const char* text;
        int time_ms;
        int velocity;
    } cases[] = {
        {"humanizetime=25\nhumanizevelocity=12\n", 25, 12},
        {"Humanise Time = 1000\nhumanisevelocity=127\n", 1000, 127},
        {"humanizetime=-1\nhumanizevelocity=128\n", 0, 0},  // out of range: ignored
        {"humanizetime=1001\nhumanizevelocity=x\n", 0, 0},
    };
    for (const Case& c : cases) {
        maps::init_maps();
        ASSERT_EQ(read_text(c.text), 0) << c.text;
        EXPECT_EQ(maps::human_touch.time_ms, c.time_ms) << c.text;
        EXPECT_EQ(maps::human_touch.velocity, c.velocity) << c.text;
    }

    maps::init_maps();
    ASSERT_TRUE(maps::write_map_file(path_.c_str(), nullptr, false).ok);
    EXPECT_EQ(slurp(path_).find("humanize"), std::string::npos);  // a file without a touch
    // One of the two set is enough for the touch to be written. The velocity 0 has to come back as
    // 0 as well.
    maps::human_touch.time_ms = 30;
    maps::human_touch.velocity = 0;
    ASSERT_TRUE(maps::write_map_file(path_.c_str(), nullptr, false).ok);
    maps::init_maps();
    ASSERT_TRUE(maps::read_map_file(path_.c_str()).ok);
    EXPECT_EQ(maps::human_touch.time_ms, 30);
    EXPECT_EQ(maps::human_touch.velocity, 0);
}

// The bend switch is the maps' own: a file without the line keeps it, one without a tuning
// line sets it for the tuning in use (or a later one), and only a file with it on has it.
TEST_F(MapsFile, TuningBendReadAndWrittenOnlyWhenSet) {
    const std::string scale = temp_path(".scl");
    // A Scala file: a description, the number of notes, then one pitch a line, in cents when it
    // has a decimal point and as a ratio otherwise. These are five equal steps of 240 cents, up to
    // the octave 2/1.
    spill(scale, "five\n 5\n240.0\n480.0\n720.0\n960.0\n2/1\n");
    const std::string tuning = "tuning=" + scale + "\n";
    // Three states are told apart: the maps' switch, whether a tuning is in use, and whether that
    // tuning is bent. In these cases it is bent just when the first two both hold, whichever line
    // came first.
    struct Case {
        const char* first;  // a file read before, "" for none
        std::string text;
        bool bend;    // the maps' switch
        bool active;  // a tuning is in use
        bool bent;    // it is written as bends
    } cases[] = {
        {"", tuning, false, true, false},
        {"", "Tuning Bend = 1\n" + tuning, true, true, true},  // before the tuning line too
        {"", tuning + "tuningbend=on\n", true, true, true},
        {"", "tuningbend=yes\n", true, false, false},  // nothing to bend yet
        {"tuningbend=1\n", tuning, true, true, true},  // kept for a later tuning
        {"tuningbend=1\n", tuning + "tuningbend=0\n", false, true, false},
        {"tuningbend=1\n", "transpose=2\n", true, false, false},
    };
    for (const Case& c : cases) {
        // Initializing also ends the tuning and clears the switch left by the case before; later
        // cases expect both to be off again.
        maps::init_maps();
        if (*c.first != '\0') {
            // Two files read one after the other show what the second keeps from the first when it
            // lacks the line.
            ASSERT_EQ(read_text(c.first), 0) << c.first;
        }
        ASSERT_EQ(read_text(c.text), 0) << c.text;
        EXPECT_EQ(maps::tuning_files.bend, c.bend) << c.first << c.text;
        EXPECT_EQ(tuning::active_tuning.active, c.active) << c.first << c.text;
        EXPECT_EQ(tuning::active_tuning.bend, c.bent) << c.first << c.text;
    }
    // With a tuning already in use, the line alone switches how it is written.
    maps::init_maps();
    ASSERT_EQ(read_text(tuning), 0);
    // This file has no tuning line, so the tuning from the file before stays in use and only its
    // bend changes.
    ASSERT_EQ(read_text("tuningbend=1\n"), 0);
    EXPECT_TRUE(tuning::active_tuning.active && tuning::active_tuning.bend);

    maps::init_maps();
    ASSERT_EQ(read_text(tuning), 0);
    ASSERT_TRUE(maps::write_map_file(path_.c_str(), nullptr, false).ok);
    // The search is case-sensitive, which matters here: the test's name, part of both file names,
    // contains "Bend" with a capital.
    EXPECT_EQ(slurp(path_).find("bend"), std::string::npos);  // off: no line
    // Only the maps' switch is set, not the one of the active tuning, so the line written below
    // follows from the maps' switch.
    maps::tuning_files.bend = true;
    ASSERT_TRUE(maps::write_map_file(path_.c_str(), nullptr, false).ok);
    const std::string written = slurp(path_);
    const size_t tuning_at = written.find(tuning);
    ASSERT_NE(tuning_at, std::string::npos) << written;
    // Searching from the tuning line shows that the switch is written after it. The newline in
    // front may be the one that ends the tuning line.
    EXPECT_NE(written.find("\ntuningbend=1\n", tuning_at), std::string::npos) << written;
    maps::init_maps();
    ASSERT_TRUE(maps::read_map_file(path_.c_str()).ok);
    EXPECT_TRUE(maps::tuning_files.bend && tuning::active_tuning.bend);
    // TearDown removes only path_, so the scale file is removed here.
    std::remove(scale.c_str());
}

TEST_F(MapsFile, LongLinesAreReadInPiecesOf254) {
    // The tail of a long comment becomes a line of its own and is read.
    const std::string comment = "#" + std::string(253, '-');
    // A value cut at 254 characters: the numbers after the cut are a piece without "=".
    std::string list = "scale=";
    while (list.size() < 250) list += "1,";
    list += "5,8,10";
    ASSERT_EQ(
        read_text(std::string(254, ' ') + "transpose=6\n" + comment + "pspread=3\n" + list + "\n"),
        0);
    const maps::MusicMap& map = maps::music_maps[0];
    EXPECT_EQ(map.transpose, 6);
    EXPECT_EQ(map.pspread, 3.0f);
    // Checked first, because the numbers below make sense only if the list was accepted.
    ASSERT_STREQ(map.scaleName, "user's");
    // 122 ones, then 5 and 8 before the cut; the "10" after it is lost.
    EXPECT_EQ(map.scale->count, 124);
    EXPECT_EQ(map.scale->intervals[123], 7);
}

// A read or write that fails must leave the changed flag, the file name in use and the maps as
// they were. Each of them gets a known value first, so that a change would show.
TEST_F(MapsFile, FailuresChangeNothing) {
    maps::map_file_in_maps[0] = '\0';
    maps::maps_changed = 1;
    maps::music_maps[0].pspread = 3.0f;
    // The directory does not exist, so opening fails for reading and for writing alike.
    EXPECT_FALSE(maps::read_map_file(temp_path("_no_such_dir/none.map").c_str()).ok);
    EXPECT_EQ(base::settings.map_file_in_use, 0);
    EXPECT_FALSE(
        maps::write_map_file(temp_path("_no_such_dir/none.map").c_str(), nullptr, false).ok);
    EXPECT_EQ(maps::maps_changed, 1);
    EXPECT_EQ(base::settings.map_file_in_use, 0);
    EXPECT_STREQ(maps::map_file_in_maps, "");

    // An empty file is read successfully and sets nothing.
    ASSERT_EQ(read_text(""), 0);
    EXPECT_EQ(maps::music_maps[0].pspread, 3.0f);
    EXPECT_EQ(base::settings.map_file_in_use, 1);
    EXPECT_EQ(maps::maps_changed, 1);  // reading leaves it alone
    EXPECT_NE(std::string(maps::map_file_in_maps).find("maps_FailuresChangeNothing"),
              std::string::npos);
}

}  // namespace

// What cannot be read is told with the file and the reason, and no map changes; a
// missing file keeps its "Can't find" message. A FIFO is refused without waiting.
TEST(MapsFileFailures, ReasonsForFilesThatCannotBeRead) {
    const std::string folder = temp_path("_folder");
    const std::string fifo = temp_path("_fifo.map");
    const std::string missing = temp_path("_missing.map");
    mkdir(folder.c_str(), 0700);
    // Opening a FIFO for reading normally waits until someone opens it for writing. Nobody does
    // here, so a reader that did not check the file type would hang the test.
    mkfifo(fifo.c_str(), 0600);
    maps::init_maps();
    // A value other than the initial 0, so that both a reset and a change by a failed read would
    // be noticed.
    maps::music_maps[0].transpose = 5;
    const struct {
        std::string path;
        std::string message;
    } cases[] = {
        {missing, "Can't find " + missing},
        {folder, "Can't read " + folder + ": Is a directory"},
        {fifo, "Can't read " + fifo + ": Not a regular file"},
    };
    for (const auto& c : cases) {
        const base::Result read = maps::read_map_file(c.path.c_str());
        EXPECT_FALSE(read.ok) << c.path;
        // The caller gets the complete text to show: the path as it was given, followed by the
        // reason.
        EXPECT_EQ(read.message, c.message);
        EXPECT_EQ(maps::music_maps[0].transpose, 5);
    }
    // Writing to a directory fails when it is opened. The message has two lines, first a fixed
    // sentence and then the path with the system's reason.
    base::Result written = maps::write_map_file(folder.c_str(), nullptr, false);
    EXPECT_FALSE(written.ok);
    EXPECT_EQ(written.message,
              "Unable to open file for writing.\nCan't write " + folder + ": Is a directory");
    written = maps::write_map_file(temp_path("_no_such_dir/x.map").c_str(), nullptr, false);
    EXPECT_FALSE(written.ok);
    EXPECT_EQ(written.message, "Unable to open file for writing.\nCan't write " +
                                   temp_path("_no_such_dir/x.map") + ": No such file or directory");
    rmdir(folder.c_str());
    std::remove(fifo.c_str());
    // Clears the transpose of 5, which would otherwise remain for later tests in the same process.
    maps::init_maps();
}
