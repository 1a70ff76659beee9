/*
 * Runs the argument parser on short made-up command lines and compares the settings and the
 * returned record with what is expected. The helper parse() starts from default settings on each
 * call, so cases do not affect one another and an untouched field still shows its default. The
 * tests go from accepted options, through arguments that are passed over, to values out of range,
 * which end the reading with an error text. Order within a command line matters in several of
 * them, because arguments take effect from left to right.
 */
#include "app/core/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Keeps both outputs of one call together: the settings the parser changed in place and the record
// it returned.
struct Parsed {
    base::Settings settings;
    app::CommandLine line;
};

Parsed parse(std::vector<const char*> args) {
    // Stands in for the program name in argv[0]. The array has no closing null pointer, so the
    // parser has to go by the count.
    args.insert(args.begin(), "quarv");
    Parsed p;
    p.line = app::parse_command_line(static_cast<int>(args.size()), args.data(), p.settings);
    return p;
}

TEST(CommandLine, SizeAndSoundOptions) {
    // Sizes are typed in kilobytes and kept in bytes: 512 * 1024 = 524288. The lower-case letter
    // means the same as the capital.
    EXPECT_EQ(parse({"-s512"}).settings.max_production_size, 524288);
    EXPECT_EQ(parse({"-S0"}).settings.max_production_size, 0);
    Parsed q = parse({"-D3", "-m-1", "-q"});
    // -q comes last and sets both drivers to 0, undoing the 3 and the -1 given before it.
    EXPECT_EQ(q.settings.digi_driver, 0);
    EXPECT_EQ(q.settings.midi_driver, 0);
    Parsed later = parse({"-q", "-M5"});  // later arguments override earlier ones
    EXPECT_EQ(later.settings.midi_driver, 5);
}

TEST(CommandLine, GraphicsChoices) {
    struct Case {
        const char* arg;
        int width, height;
        bool ask;
    } cases[] = {
        {"-G3", 1024, 768, false}, {"-g5", 1600, 1200, false}, {"-g", 640, 480, true},
        {"-G0", 640, 480, true},   {"-G9", 640, 480, true},
    };
    // Numbers such as 0 and 9, or none at all, are no error: the size stays at 640 by 480 and the
    // mode is to be asked for.
    for (const Case& c : cases) {
        Parsed p = parse({c.arg});
        EXPECT_EQ(p.settings.screen_width, c.width) << c.arg;
        EXPECT_EQ(p.settings.screen_height, c.height) << c.arg;
        EXPECT_EQ(p.line.ask_graphics_mode, c.ask) << c.arg;
    }
}

TEST(CommandLine, MapFileOption) {
    Parsed bare = parse({"-I"});
    EXPECT_EQ(bare.settings.map_file_in_use, 1);
    // Without a name attached the default one stays; with one, the option letter ignores case but
    // the name keeps its own.
    EXPECT_STREQ(bare.settings.map_file_name, "quarv.ini");
    Parsed named = parse({"-isong.Map"});
    EXPECT_STREQ(named.settings.map_file_name, "song.Map");
}

TEST(CommandLine, FollowFilesOption) {
    EXPECT_EQ(parse({}).settings.follow_files, 0);
    EXPECT_EQ(parse({"-W"}).settings.follow_files, 1);
    EXPECT_EQ(parse({"-w", "-q"}).settings.follow_files, 1);
}

// --help is asked for in any case and among other arguments; it changes no setting, and
// neither a single "-h" nor a longer word counts.
TEST(CommandLine, HelpOption) {
    struct Case {
        std::vector<const char*> args;
        bool help;
    };
    const Case cases[] = {
        {{"--help"}, true},       {{"-Q", "--HELP"}, true}, {{"--Help", "-S64"}, true},
        {{"-h"}, false},          {{"--helpme"}, false},    {{"help"}, false},
        {{"-S64", "-G3"}, false},
    };
    for (const Case& c : cases) {
        Parsed p = parse(c.args);
        EXPECT_EQ(p.line.show_help, c.help) << c.args[0];
    }
    Parsed p = parse({"--help"});
    EXPECT_EQ(p.settings.max_production_size, base::Settings().max_production_size);
    EXPECT_NE(std::string(app::quarv_usage()).find("-G1..-G5"), std::string::npos);
}

TEST(CommandLine, IgnoredArguments) {
    // Four ways to be passed over: no dash, an unknown letter, a dash alone, and a known letter
    // without its dash.
    Parsed p = parse({"file.ls", "-X7", "-", "S9"});
    base::Settings fresh;
    EXPECT_EQ(p.settings.max_production_size, fresh.max_production_size);
    EXPECT_EQ(p.settings.midi_driver, fresh.midi_driver);
    EXPECT_FALSE(p.line.ask_graphics_mode);
}

}  // namespace

namespace {

// A value beyond its setting stops the reading with a message instead of wrapping (the
// size in bytes overflowed an int; a four-byte id of high bytes shifted a negative char).
TEST(CommandLine, ValuesOutOfRangeAreErrors) {
    // A null error means the wording is not compared, only that there is one. The "\x01" case is
    // split into two literals because A, B and C are hex digits and would otherwise be read as
    // part of the escape.
    struct Case {
        const char* arg;
        const char* error;
    } cases[] = {
        {"-S2097152", "option -S takes kilobytes from 0 to 2097151, not '2097152'"},
        {"-s99999999999999999999999", nullptr},
        {"-S-1", "option -S takes kilobytes from 0 to 2097151, not '-1'"},
        {"-M\xC3\xA9\xC3\xA9",
         "option -M takes a driver number or four printable ASCII letters, "
         "not '\xC3\xA9\xC3\xA9'"},
        {"-d\x80\x81\x82\x83", nullptr},
        {"-M\x01"
         "ABC",
         nullptr},
        {"-D2147483648", nullptr},
        {"-M-2147483649", nullptr},
        {"-G99999999999", "option -G takes a graphics mode from 1 to 5, not '99999999999'"},
    };
    for (const Case& c : cases) {
        // The bad value sits between two good ones: -S64 must have taken effect (64 * 1024 =
        // 65536), while -G2 must not, leaving the width at 640.
        Parsed p = parse({"-S64", c.arg, "-G2"});
        EXPECT_FALSE(p.line.error.empty()) << c.arg;
        if (c.error != nullptr) {
            EXPECT_EQ(p.line.error, c.error);
        }
        EXPECT_EQ(p.settings.max_production_size, 65536) << "read up to the bad value";
        EXPECT_EQ(p.settings.screen_width, 640) << "nothing read after it";
    }
    // The ends of each range are still values, read like atoi.
    Parsed top = parse({"-S2097151", "-D2147483647", "-M-2147483648", "-G 3x"});
    EXPECT_TRUE(top.line.error.empty()) << top.line.error;
    // The largest size whose byte count, 2147482624, still fits an int.
    EXPECT_EQ(top.settings.max_production_size, 2097151 * 1024);
    EXPECT_EQ(top.settings.digi_driver, 2147483647);
    // Written as a subtraction because 2147483648 alone does not fit an int.
    EXPECT_EQ(top.settings.midi_driver, -2147483647 - 1);
    // " 3x" counts as 3: the leading space is skipped and the text after the digits is dropped.
    EXPECT_EQ(top.settings.screen_width, 1024);
    EXPECT_TRUE(parse({"-S12abc", "-Mxyz", "-G"}).line.error.empty());
    EXPECT_EQ(parse({"-S12abc"}).settings.max_production_size, 12 * 1024);
}

}  // namespace
