#include "app/core/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Parsed {
    base::Settings settings;
    app::CommandLine line;
};

Parsed parse(std::vector<const char*> args) {
    args.insert(args.begin(), "quarv");
    Parsed p;
    p.line = app::parse_command_line(static_cast<int>(args.size()), args.data(), p.settings);
    return p;
}

TEST(CommandLine, SizeAndSoundOptions) {
    EXPECT_EQ(parse({"-s512"}).settings.max_production_size, 524288);
    EXPECT_EQ(parse({"-S0"}).settings.max_production_size, 0);
    Parsed q = parse({"-D3", "-m-1", "-q"});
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
    Parsed p = parse({"file.ls", "-X7", "-", "S9"});
    base::Settings fresh;
    EXPECT_EQ(p.settings.max_production_size, fresh.max_production_size);
    EXPECT_EQ(p.settings.midi_driver, fresh.midi_driver);
    EXPECT_FALSE(p.line.ask_graphics_mode);
}

}  // namespace
