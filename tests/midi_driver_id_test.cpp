// Sound driver ids on the command line: numbers and four-letter ids, in any case.
#include <gtest/gtest.h>

#include <vector>

#include "app/core/command_line.h"
#include "midi/driver_id.h"

namespace {

TEST(DriverIds, CommandLineValues) {
    struct Case {
        const char* arg;
        int midi_driver, digi_driver;
    } cases[] = {
        {"-MFLSY", midi::kFluidSynthDriver, -1},
        {"-mcapt", midi::kCaptureDriver, -1},
        {"-Maseq", midi::driver_id('A', 'S', 'E', 'Q'), -1},
        {"-MAMID", 0x414D4944, -1},  // the library's ALSA raw MIDI driver
        {"-M1095584068", 1095584068, -1},
        {"-M-1", -1, -1},
        {"-M0", 0, -1},
        {"-M", 0, -1},
        {"-M1234", 1234, -1},  // four digits are a number
        {"-MFLS", 0, -1},      // not four letters: no digits read as 0
        {"-dalsa", -1, midi::driver_id('A', 'L', 'S', 'A')},
    };
    for (const Case& c : cases) {
        const char* argv[] = {"quarv", c.arg};
        base::Settings settings;
        app::parse_command_line(2, argv, settings);
        EXPECT_EQ(settings.midi_driver, c.midi_driver) << c.arg;
        EXPECT_EQ(settings.digi_driver, c.digi_driver) << c.arg;
    }
}

TEST(DriverIds, LettersOfAnId) {
    char buffer[5];
    EXPECT_STREQ(midi::driver_letters(midi::kSequencerDriver, buffer), "ASEQ");
    EXPECT_STREQ(midi::driver_letters(-1, buffer), "");
    EXPECT_STREQ(midi::driver_letters(0, buffer), "");
}

}  // namespace
