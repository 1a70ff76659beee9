// Tests of quarv-render's options.
#include "render/render_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using render::ParseOutcome;

// Keeps what one call gives back, so a test can look at the outcome, the fields and the message
// together.
struct Parsed {
    ParseOutcome outcome;
    render::RenderOptions options;
    std::string error;
};

Parsed parse(std::vector<const char*> args) {
    // The parser takes argv as main gets it, with the program name first. No null pointer follows
    // the last argument here, so the parser has to go by the count.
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
    // Ends the test at a refused line, since the fields would then say little; the parser's
    // message tells why.
    ASSERT_EQ(p.outcome, ParseOutcome::kRun) << p.error;
    const render::RenderOptions& o = p.options;
    EXPECT_EQ(o.rule_file, "tree.ls");
    EXPECT_EQ(o.midi_file, "out.mid");
    EXPECT_EQ(o.map_file, "Song.MAP");  // the case of a file name is kept
    // A depth of 0 is a real request, so the flag and not the value tells that -d was given and
    // replaces the rule file's depth.
    EXPECT_TRUE(o.depth_given);
    EXPECT_EQ(o.depth, 0);
    EXPECT_TRUE(o.angle_given);
    // The value starts with a dash and is still taken as the value of -a, not as an option.
    EXPECT_FLOAT_EQ(o.angle, -22.5f);
    EXPECT_TRUE(o.thickness_given);
    EXPECT_FLOAT_EQ(o.thickness, 3.0f);
    EXPECT_TRUE(o.seed_given);
    // The largest 32-bit seed, 2^32 - 1, which a signed 32-bit integer could not hold.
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
    // Tempos given on the command line start at 1, so 0 can mean that none was given.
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
    // The plane is kept as a number: 0 for the default xy, 2 for zx.
    EXPECT_EQ(p.options.plane, 2);
    EXPECT_EQ(p.options.picture_size, 8);
    Parsed sound = parse({"--wav", "a.wav", "--soundfont", "gm.sf2", "tree.ls"});
    EXPECT_EQ(sound.options.wav, "a.wav");
    EXPECT_EQ(sound.options.soundfont, "gm.sf2");
    // The flag decides between the two ways of setting the level: without it the loudest sample is
    // brought to -1 dBFS, with it gain_db holds. 0 dB is a gain like any other, so the value alone
    // could not tell.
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
    // --seq switches play on by itself, while --watch leaves it alone. The port is kept as text,
    // spaces included, whether it comes as the next argument or after "=".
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
    // A flag refuses a value, and an option that needs one can't be the last argument.
    EXPECT_EQ(parse({"--play=yes", "tree.ls"}).outcome, ParseOutcome::kUsageError);
    EXPECT_EQ(parse({"tree.ls", "--seq"}).outcome, ParseOutcome::kUsageError);
}

TEST(RenderOptions, HelpAndVersion) {
    // Help and version work without a rule file, though an empty command line is an error.
    EXPECT_EQ(parse({"--help"}).outcome, ParseOutcome::kHelp);
    EXPECT_EQ(parse({"--version"}).outcome, ParseOutcome::kVersion);
    EXPECT_EQ(render::render_version_line(), "quarv-render 0.7b");
}

// --help is made from the option table: it must fit a terminal, give every option its
// long form, and end with the environment and the exit statuses.
TEST(RenderOptions, HelpFitsAndEndsWithEnvironmentAndStatuses) {
    const std::string help = render::render_usage();
    ASSERT_EQ(help.rfind("usage: quarv-render [options] RULEFILE\n", 0), 0u);
    size_t start = 0;
    while (start < help.size()) {
        const size_t end = help.find('\n', start);
        EXPECT_LE(end - start, 80u) << help.substr(start, end - start);
        start = end + 1;
    }
    const size_t environment = help.find("\nEnvironment:\n");
    const size_t statuses = help.find("\nExit status:\n");
    ASSERT_NE(environment, std::string::npos);
    ASSERT_NE(statuses, std::string::npos);
    EXPECT_LT(environment, statuses);
    EXPECT_NE(help.find("QUARVSF2", environment), std::string::npos);
    EXPECT_NE(help.find("  130  ", statuses), std::string::npos);
    for (const char* form :
         {"-o, --output FILE", "-m, --map FILE", "-d, --depth N", "-a, --angle DEG",
          "-t, --thickness T", "-s, --seed SEED", "-S, --max-size KB", "-j, --jobs JOBS",
          "-q, --quiet", "-h, --help", "-V, --version", "    --tempo BPM"})
        EXPECT_NE(help.find(std::string("\n  ") + form + " "), std::string::npos) << form;
}

// The long form of each short option reaches the same field; short flags cluster, and a
// value option ends a cluster with its value attached or in the next argument.
TEST(RenderOptions, LongFormsAndClusters) {
    Parsed l = parse({"--output", "o.mid", "--map=m.ini", "--depth", "3", "--angle=30",
                      "--thickness", "2", "--seed", "9", "--max-size", "64", "--quiet", "tree.ls"});
    Parsed s = parse({"-o", "o.mid", "-mm.ini", "-d", "3", "-a30", "-t", "2", "-s", "9", "-S64",
                      "-q", "tree.ls"});
    ASSERT_EQ(l.outcome, ParseOutcome::kRun) << l.error;
    ASSERT_EQ(s.outcome, ParseOutcome::kRun) << s.error;
    for (const Parsed* p : {&l, &s}) {
        EXPECT_EQ(p->options.midi_file, "o.mid");
        EXPECT_EQ(p->options.map_file, "m.ini");
        EXPECT_EQ(p->options.depth, 3);
        EXPECT_FLOAT_EQ(p->options.angle, 30.0f);
        EXPECT_FLOAT_EQ(p->options.thickness, 2.0f);
        EXPECT_EQ(p->options.seed, 9u);
        EXPECT_EQ(p->options.max_production_kb, 64);
        EXPECT_TRUE(p->options.quiet);
    }
    Parsed jobs = parse({"--variations", "4", "--out-dir", "v", "--jobs", "2", "tree.ls"});
    EXPECT_EQ(jobs.options.jobs, 2);
    Parsed cluster = parse({"-qs", "5", "tree.ls"});
    ASSERT_EQ(cluster.outcome, ParseOutcome::kRun) << cluster.error;
    EXPECT_TRUE(cluster.options.quiet);
    EXPECT_EQ(cluster.options.seed, 5u);
    EXPECT_EQ(parse({"-qd7", "tree.ls"}).options.depth, 7);
    EXPECT_EQ(parse({"-qh"}).outcome, ParseOutcome::kHelp);
    EXPECT_EQ(parse({"-h"}).outcome, ParseOutcome::kHelp);
    EXPECT_EQ(parse({"-V"}).outcome, ParseOutcome::kVersion);
    Parsed unknown = parse({"-qz", "tree.ls"});
    EXPECT_EQ(unknown.error, "unknown option -z");
    Parsed missing = parse({"tree.ls", "--depth"});
    EXPECT_EQ(missing.error, "--depth needs a value: a whole number of 0 or more");
}

// "-" as the rule file is standard input, and the MIDI file then goes to standard
// output unless -o names one; standard output takes one file that nothing reads back.
TEST(RenderOptions, StandardStreams) {
    struct Case {
        std::vector<const char*> args;
        bool run;
        const char* midi;  // the MIDI file option after parsing
    };
    const Case cases[] = {
        {{"-"}, true, "-"},
        {{"-o", "x.mid", "-"}, true, "x.mid"},
        {{"-o", "-", "tree.ls"}, true, "-"},
        {{"--make-only", "--production", "-", "-"}, true, ""},
        {{"--production", "-", "-"}, false, ""},        // both to standard output
        {{"--wav", "a.wav", "-"}, false, ""},           // --wav reads the MIDI file back
        {{"-o", "-", "--play", "tree.ls"}, false, ""},  // so does --play
        {{"--watch", "-"}, false, ""},                  // standard input is read once
        {{"--variations", "2", "--out-dir", "v", "-"}, false, ""},
        {{"-m", "-", "tree.ls"}, false, ""},  // only the rule file reads it
        {{"--picture", "-", "tree.ls"}, false, ""},
        {{"--", "-"}, true, "-"},
    };
    for (const Case& c : cases) {
        Parsed p = parse(c.args);
        EXPECT_EQ(p.outcome == ParseOutcome::kRun, c.run) << c.args[0] << " " << p.error;
        if (c.run) {
            EXPECT_EQ(p.options.rule_file, c.args.back() == std::string("-") ? "-" : "tree.ls");
            EXPECT_EQ(p.options.midi_file, c.midi) << c.args[0];
        }
    }
}

TEST(RenderOptions, BadCommandLinesAreUsageErrors) {
    const std::vector<std::vector<const char*>> cases = {
        {},                               // no rule file
        {"a.ls", "b.ls"},                 // two rule files
        {"-x", "a.ls"},                   // unknown option
        {"--frobnicate", "a.ls"},         // unknown long option
        {"a.ls", "-o"},                   // missing value
        {"-o", "", "a.ls"},               // empty file name
        {"-d", "-1", "a.ls"},             // negative depth
        {"-d", "2.5", "a.ls"},            // depth not whole
        {"-d", "x", "a.ls"},              // depth not a number
        {"-a", "ten", "a.ls"},            // angle not a number
        {"-a", "1e999", "a.ls"},          // angle beyond float
        {"-s", "-1", "a.ls"},             // seeds are unsigned
        {"-s", "4294967296", "a.ls"},     // seeds are 32-bit
        {"-s", "+5", "a.ls"},             // digits only
        {"-S", "-4", "a.ls"},             // negative size
        {"-S", "2097152", "a.ls"},        // size beyond an int of bytes
        {"--tempo", "0", "a.ls"},         // tempo 1 or more
        {"--tempo", "60000001", "a.ls"},  // a Set Tempo of 0 microseconds a quarter
        {"--loops", "0", "a.ls"},         // at least one loop
        {"--mutate", "-3", "a.ls"},       // mutations 0 or more
        {"--split=yes", "a.ls"},          // flags take no value
        {"-qv", "a.ls"},                  // a cluster of known flags only
        {"--plane", "xz", "a.ls"},        // the three planes only
        {"--size", "5", "a.ls"},          // sizes 1, 2, 3, 4, 8
        {"--picture", "", "a.ls"},        // a picture needs a name
        {"--gain", "loud", "a.ls"},       // decibels are a number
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
    Parsed fastest = parse({"--tempo", "60000000", "a.ls"});
    EXPECT_EQ(fastest.options.tempo, 60000000) << fastest.error;
    EXPECT_EQ(parse({"--tempo", "60000001", "a.ls"}).error,
              "--tempo takes a whole number from 1 to 60000000, not '60000001'");
}

}  // namespace
