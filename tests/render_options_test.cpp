#include "render/render_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using render::ParseOutcome;

struct Parsed {
    ParseOutcome outcome;
    render::RenderOptions options;
    std::string error;
};

Parsed parse(std::vector<const char*> args) {
    args.insert(args.begin(), "quarv-render");
    Parsed p;
    p.outcome = render::parse_render_options(static_cast<int>(args.size()), args.data(), &p.options,
                                             &p.error);
    return p;
}

TEST(RenderOptions, ValuesReachTheirFields) {
    Parsed p = parse({"-o",
                      "out.mid",
                      "-m",
                      "Song.MAP",
                      "-d",
                      "0",
                      "-a",
                      "-22.5",
                      "-t",
                      "3",
                      "-s",
                      "4294967295",
                      "-S",
                      "64",
                      "--tempo",
                      "90",
                      "--split",
                      "--no-text",
                      "--loops",
                      "3",
                      "--mutate",
                      "2",
                      "--save-mutated",
                      "m.qv",
                      "--production",
                      "p.out",
                      "--make-only",
                      "-q",
                      "tree.ls"});
    ASSERT_EQ(p.outcome, ParseOutcome::kRun) << p.error;
    const render::RenderOptions& o = p.options;
    EXPECT_EQ(o.rule_file, "tree.ls");
    EXPECT_EQ(o.midi_file, "out.mid");
    EXPECT_EQ(o.map_file, "Song.MAP");  // the case of a file name is kept
    EXPECT_TRUE(o.depth_given);
    EXPECT_EQ(o.depth, 0);
    EXPECT_TRUE(o.angle_given);
    EXPECT_FLOAT_EQ(o.angle, -22.5f);
    EXPECT_TRUE(o.thickness_given);
    EXPECT_FLOAT_EQ(o.thickness, 3.0f);
    EXPECT_TRUE(o.seed_given);
    EXPECT_EQ(o.seed, 4294967295u);
    EXPECT_TRUE(o.size_given);
    EXPECT_EQ(o.max_production_kb, 64);
    EXPECT_EQ(o.tempo, 90);
    EXPECT_TRUE(o.split_by_program);
    EXPECT_TRUE(o.no_text);
    EXPECT_EQ(o.loop_count, 3);
    EXPECT_EQ(o.mutations, 2);
    EXPECT_EQ(o.save_mutated, "m.qv");
    EXPECT_EQ(o.production_file, "p.out");
    EXPECT_TRUE(o.make_only);
    EXPECT_TRUE(o.quiet);
}

TEST(RenderOptions, DefaultsAndValueForms) {
    Parsed plain = parse({"tree.ls"});
    ASSERT_EQ(plain.outcome, ParseOutcome::kRun);
    EXPECT_FALSE(plain.options.depth_given || plain.options.seed_given || plain.options.size_given);
    EXPECT_EQ(plain.options.loop_count, 1);
    EXPECT_EQ(plain.options.tempo, 0);
    EXPECT_TRUE(plain.options.midi_file.empty());

    // Attached values, --name=value, a later option overriding an earlier one, and "--"
    // before an operand that looks like an option.
    Parsed forms = parse({"-d7", "--tempo=140", "-s1", "-s", "2", "--", "-odd.ls"});
    ASSERT_EQ(forms.outcome, ParseOutcome::kRun) << forms.error;
    EXPECT_EQ(forms.options.depth, 7);
    EXPECT_EQ(forms.options.tempo, 140);
    EXPECT_EQ(forms.options.seed, 2u);
    EXPECT_EQ(forms.options.rule_file, "-odd.ls");
}

TEST(RenderOptions, PictureAndSoundOptions) {
    Parsed p = parse({"--picture", "tree.png", "--plane", "zx", "--size=8", "tree.ls"});
    ASSERT_EQ(p.outcome, ParseOutcome::kRun) << p.error;
    EXPECT_EQ(p.options.picture, "tree.png");
    EXPECT_EQ(p.options.plane, 2);
    EXPECT_EQ(p.options.picture_size, 8);
    Parsed sound = parse({"--wav", "a.wav", "--soundfont", "gm.sf2", "tree.ls"});
    EXPECT_EQ(sound.options.wav, "a.wav");
    EXPECT_EQ(sound.options.soundfont, "gm.sf2");
    EXPECT_FALSE(sound.options.gain_given);  // normalised
    Parsed gain = parse({"--wav", "a.wav", "--gain", "-6.5", "tree.ls"});
    ASSERT_EQ(gain.outcome, ParseOutcome::kRun) << gain.error;
    EXPECT_TRUE(gain.options.gain_given);
    EXPECT_FLOAT_EQ(gain.options.gain_db, -6.5f);
    Parsed plain = parse({"tree.ls"});
    EXPECT_TRUE(plain.options.picture.empty());
    EXPECT_EQ(plain.options.plane, 0);
    EXPECT_EQ(plain.options.picture_size, 1);
}

TEST(RenderOptions, PlayAndWatchOptions) {
    struct Case {
        std::vector<const char*> args;
        bool play;
        const char* seq;
        bool watch;
    };
    const Case cases[] = {
        {{"tree.ls"}, false, "", false},
        {{"--play", "tree.ls"}, true, "", false},
        {{"--seq", "128:0", "tree.ls"}, true, "128:0", false},  // a port plays too
        {{"--seq=FLUID Synth:0", "--watch", "tree.ls"}, true, "FLUID Synth:0", true},
        {{"--watch", "tree.ls"}, false, "", true},
    };
    for (const Case& c : cases) {
        Parsed p = parse(c.args);
        ASSERT_EQ(p.outcome, ParseOutcome::kRun) << p.error;
        EXPECT_EQ(p.options.play, c.play) << c.args[0];
        EXPECT_EQ(p.options.seq_port, c.seq) << c.args[0];
        EXPECT_EQ(p.options.watch, c.watch) << c.args[0];
    }
    EXPECT_EQ(parse({"--play=yes", "tree.ls"}).outcome, ParseOutcome::kUsageError);
    EXPECT_EQ(parse({"tree.ls", "--seq"}).outcome, ParseOutcome::kUsageError);
}

TEST(RenderOptions, HelpAndVersion) {
    EXPECT_EQ(parse({"--help"}).outcome, ParseOutcome::kHelp);
    EXPECT_EQ(parse({"--version"}).outcome, ParseOutcome::kVersion);
    EXPECT_EQ(render::render_version_line(), "quarv-render 0.7b");
}

// The usage text is made from the option table: its columns and its continued line
// must come out as they always read.
TEST(RenderOptions, UsageTextAsPublished) {
    EXPECT_STREQ(
        render::render_usage(),
        "usage: quarv-render [options] RULEFILE\n"
        "Makes the production of RULEFILE, interprets it and writes a Standard MIDI File.\n"
        "  -o FILE              MIDI file to write (default: RULEFILE with the extension mid)\n"
        "  -m FILE              map file to read first\n"
        "  -d N                 recursion depth (0 or more) instead of the rule file's\n"
        "  -a DEG               basic angle in degrees instead of the rule file's\n"
        "  -t T                 thickness instead of the rule file's\n"
        "  -s SEED              seed (unsigned 32-bit) for mutation, production and passes\n"
        "  -S KB                maximum production size in kilobytes (default 2048)\n"
        "  --tempo BPM          tempo in beats per minute (1 or more)\n"
        "  --split              one track per channel and program\n"
        "  --no-text            no title line in the MIDI file\n"
        "  --loops N            write the piece N times in a row (1 or more)\n"
        "  --mutate N           mutate the rules N times before the production\n"
        "  --save-mutated FILE  write the (mutated) rules to FILE\n"
        "  --production FILE    write the production to FILE\n"
        "  --make-only          stop after the production: no interpretation, no MIDI file\n"
        "  --picture FILE       also draw the path into FILE (.bmp, .pcx, .tga, .png or .svg)\n"
        "  --plane xy|zy|zx     the plane the picture shows (default xy)\n"
        "  --size 1|2|3|4|8     the picture's drawing at full size or a fraction of it\n"
        "  --wav FILE           also render the MIDI file to FILE as audio\n"
        "  --soundfont SF2      the General MIDI SoundFont for --wav (default: QUARVSF2 or\n"
        "                       the system's)\n"
        "  --gain DB            --wav at a fixed gain of DB decibels on the synthesizer's own\n"
        "                       level (default: the loudest sample at -1 dBFS)\n"
        "  --play               play the MIDI file through the software synthesizer (audio\n"
        "                       output from QUARVAUDIO, file:PATH for a WAV file)\n"
        "  --seq CLIENT:PORT    play it to an ALSA sequencer port instead (implies --play)\n"
        "  --watch              render again on every save of RULEFILE or the map file, until\n"
        "                       Ctrl-C; with --play the piece goes on from where it was\n"
        "  --picture-scale K    bitmap pictures at K times the window's size (1 to 8)\n"
        "  --variations N       render N pieces, seeds S to S+N-1, into --out-dir; --picture\n"
        "                       and --wav then take a format (png, svg, wav)\n"
        "  -j JOBS              variations rendered at once (default: one per processor)\n"
        "  --out-dir DIR        the folder of the variations, their index.csv and sheet.png\n"
        "  --first K            render the variations from index K on (default 0)\n"
        "  --count N            render N of them (default: to the last)\n"
        "  --humanize-time MS   move each note's start by up to MS milliseconds either way\n"
        "                       (0 to 1000, drawn from the seed)\n"
        "  --humanize-velocity N  move each note's velocity by up to N either way (0 to 127)\n"
        "  --musicxml FILE      also write the piece as a MusicXML score (.musicxml, or .mxl\n"
        "                       compressed)\n"
        "  --grid N             the score's notes on a grid of 1/N notes: 1, 2, 4 ... 128\n"
        "                       (default 16; 0: the finest, 128ths)\n"
        "  --meter N/D          the score's time signature (default 4/4)\n"
        "  -q                   no progress and no seed on standard error\n"
        "  --help               this text\n"
        "  --version            the version\n");
}

TEST(RenderOptions, BadCommandLinesAreUsageErrors) {
    const std::vector<std::vector<const char*>> cases = {
        {},                            // no rule file
        {"a.ls", "b.ls"},              // two rule files
        {"-x", "a.ls"},                // unknown option
        {"--frobnicate", "a.ls"},      // unknown long option
        {"a.ls", "-o"},                // missing value
        {"-o", "", "a.ls"},            // empty file name
        {"-d", "-1", "a.ls"},          // negative depth
        {"-d", "2.5", "a.ls"},         // depth not whole
        {"-d", "x", "a.ls"},           // depth not a number
        {"-a", "ten", "a.ls"},         // angle not a number
        {"-a", "1e999", "a.ls"},       // angle beyond float
        {"-s", "-1", "a.ls"},          // seeds are unsigned
        {"-s", "4294967296", "a.ls"},  // seeds are 32-bit
        {"-s", "+5", "a.ls"},          // digits only
        {"-S", "-4", "a.ls"},          // negative size
        {"-S", "2097152", "a.ls"},     // size beyond an int of bytes
        {"--tempo", "0", "a.ls"},      // tempo 1 or more
        {"--loops", "0", "a.ls"},      // at least one loop
        {"--mutate", "-3", "a.ls"},    // mutations 0 or more
        {"--split=yes", "a.ls"},       // flags take no value
        {"-qv", "a.ls"},               // nor attached letters
        {"--plane", "xz", "a.ls"},     // the three planes only
        {"--size", "5", "a.ls"},       // sizes 1, 2, 3, 4, 8
        {"--picture", "", "a.ls"},     // a picture needs a name
        {"--gain", "loud", "a.ls"},    // decibels are a number
    };
    for (const auto& args : cases) {
        Parsed p = parse(args);
        std::string shown;
        for (const char* a : args) shown += std::string(a) + " ";
        EXPECT_EQ(p.outcome, ParseOutcome::kUsageError) << shown;
        EXPECT_FALSE(p.error.empty()) << shown;
    }
}

TEST(RenderOptions, EdgesOfTheRangesAreAccepted) {
    Parsed p = parse({"-S", "0", "-s", "0", "--tempo", "1", "--mutate", "0", "-S2097151", "a.ls"});
    ASSERT_EQ(p.outcome, ParseOutcome::kRun) << p.error;
    EXPECT_EQ(p.options.max_production_kb, 2097151);
    EXPECT_EQ(p.options.tempo, 1);
}

}  // namespace
