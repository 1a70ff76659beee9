// The help file's paths, the credits and System Information texts, and the Help menu's
// entries.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "help/help_file.h"
#include "help/help_menu.h"
#include "help/system_info.h"

namespace {

// Vector equality compares order as well as contents, so these checks fix which path comes first
// and which later.
TEST(HelpFile, QuarvHelpAloneElseCurrentDirectoryThenProgramFolder) {
    using Paths = std::vector<std::string>;
    // A null first argument means no file was named. The bare help.dat then leads, followed by the
    // one in the program folder and the one under share/quarv reached through its parent.
    EXPECT_EQ(help::help_file_paths(nullptr, "/opt/quarv"),
              (Paths{"help.dat", "/opt/quarv/help.dat", "/opt/quarv/../share/quarv/help.dat"}));
    // With an empty program folder both paths built on it drop out. Joining them anyway would give
    // "/help.dat", a file at the root of the disk.
    EXPECT_EQ(help::help_file_paths(nullptr, ""), (Paths{"help.dat"}));
    // A named file that is missing must not be replaced by a help.dat lying about.
    EXPECT_EQ(help::help_file_paths("/tmp/none.dat", "/opt/quarv"), (Paths{"/tmp/none.dat"}));
}

TEST(HelpFile, CreditsBeginWithTheVersionLine) {
    char buffer[64];
    // The result is 0 when the whole text fits. The version line and its line ending are put
    // before the text passed in.
    EXPECT_EQ(help::compose_credits("Thanks.", buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "Quarv version 0.7b, Dec 25 1998\nThanks.");

    // Sixteen bytes hold fifteen characters and the ending zero, and "Quarv version 0" is exactly
    // fifteen. The cut is reported by -1, yet the buffer still holds a proper string.
    char small[16];
    EXPECT_EQ(help::compose_credits("Thanks.", small, sizeof small), -1);
    EXPECT_STREQ(small, "Quarv version 0");
}

// Every command of the Help menu and its submenu has its entry, appears in exactly one
// of the two menus once, and shows something; every text object of the help file is
// reachable from the menu.
TEST(HelpMenu, EveryEntryOfTheMenuHasItsTopic) {
    // Both menus are joined into one list so that the sets below catch a repeat across the two
    // menus as well as within one.
    std::vector<help::HelpCommand> rows(std::begin(help::kHelpMenu), std::end(help::kHelpMenu));
    rows.insert(rows.end(), std::begin(help::kMenusAndButtonsMenu),
                std::end(help::kMenusAndButtonsMenu));
    ASSERT_EQ(rows.size(), 20u) << "fifteen entries and five in the submenu";

    // Inserting into a set gives false in its second member when the value was already there,
    // which is how repeats are found below.
    std::set<int> commands, topics;
    std::set<std::string> texts;
    int submenus = 0;
    for (help::HelpCommand command : rows) {
        const help::HelpEntry& entry = help::help_entry(command);
        const std::string text = entry.menu_text;
        EXPECT_EQ(entry.command, command) << text << " is the entry of another command";
        EXPECT_TRUE(commands.insert(static_cast<int>(command)).second) << text << " twice";
        EXPECT_TRUE(texts.insert(text).second) << text << " repeats a menu text";
        // What is checked depends on the action: a submenu is just counted, a picture must be the
        // overview, and the two kinds that show text need a usable size.
        switch (entry.action) {
            case help::HelpAction::kSubmenu:
                ++submenus;
                break;
            case help::HelpAction::kPicture:
                EXPECT_EQ(entry.object, help::kOverviewPicture) << text;
                break;
            case help::HelpAction::kTopic:
                EXPECT_TRUE(topics.insert(entry.object).second) << text << " repeats a topic";
                // A topic needs a window size just as the system information does, so it goes on
                // to the same checks.
                [[fallthrough]];
            case help::HelpAction::kSystemInfo:
                EXPECT_GT(entry.width, 27) << text;
                EXPECT_GT(entry.height, 27) << text;
                break;
        }
    }
    EXPECT_EQ(submenus, 1);
    // Repeats were ruled out in the loop, so a set smaller than kCount means that a command was
    // left out.
    EXPECT_EQ(commands.size(), static_cast<size_t>(help::HelpCommand::kCount))
        << "a help command is in neither menu";
    // This is the reverse check, from objects to entries. The font and the overview picture are
    // skipped because they are not texts and so never enter the topics set.
    for (int i = 0; i < help::kHelpObjectCount; ++i) {
        if (i == help::kHelpFont || i == help::kOverviewPicture) continue;
        EXPECT_EQ(topics.count(i), 1u) << "topic " << i << " has no menu entry";
    }
}

// The letter after "&" chooses an entry from the keyboard: within one menu no two
// entries may share it, or the second could not be chosen so.
TEST(HelpMenu, NoTwoEntriesOfAMenuShareTheirLetter) {
    // Gives the letter in lower case, so that "&P" and "&p" count as the same key, or a zero when
    // the text marks none. For "m&Aps && map files" it is 'a'.
    auto letter = [](const char* text) {
        for (const char* c = text; *c != '\0'; ++c) {
            if (*c != '&') continue;
            // A doubled "&&" stands for a plain ampersand and marks no letter. An "&" at the very
            // end gives the ending zero, the same answer as for no letter.
            if (c[1] != '&')
                return static_cast<char>(std::tolower(static_cast<unsigned char>(c[1])));
            // Together with the loop's own step this passes both ampersands; otherwise the second
            // would be taken for a marker.
            ++c;
        }
        return '\0';
    };
    // The parameter is generic because the two menus are arrays of different lengths. The set is
    // new on each call, so a menu and its submenu may use the same letter.
    auto check = [&](const auto& menu) {
        std::set<char> letters;
        for (help::HelpCommand command : menu) {
            const char* text = help::help_entry(command).menu_text;
            const char l = letter(text);
            EXPECT_NE(l, '\0') << text << " has no letter";
            EXPECT_TRUE(letters.insert(l).second) << text << " repeats the letter " << l;
        }
    };
    check(help::kHelpMenu);
    check(help::kMenusAndButtonsMenu);
}

TEST(HelpMenu, EntriesOpenTheirTopicsAtTheirSizes) {
    using help::HelpCommand;
    struct Case {
        HelpCommand command;
        const char* text;
        int object, width, height;
    } cases[] = {
        {HelpCommand::kProductionMenu, "&Production", help::kProductionMenuTopic, 350, 440},
        {HelpCommand::kMaps, "m&Aps && map files", help::kMapsTopic, 450, 440},
        {HelpCommand::kRuleFormat, "&Rule file format", help::kRuleFormatTopic, 400, 340},
        {HelpCommand::kPlay, "&Play", help::kPlayTopic, 400, 240},
        {HelpCommand::kCredits, "Quarv cr&Edits", help::kCreditsTopic, 250, 290},
    };
    for (const Case& c : cases) {
        const help::HelpEntry& entry = help::help_entry(c.command);
        EXPECT_STREQ(entry.menu_text, c.text);
        EXPECT_EQ(entry.action, help::HelpAction::kTopic) << c.text;
        EXPECT_EQ(entry.object, c.object) << c.text;
        EXPECT_EQ(entry.width, c.width) << c.text;
        EXPECT_EQ(entry.height, c.height) << c.text;
    }
    // System information has an action of its own and its text is composed at run time, so the
    // size is checked but no help object.
    const help::HelpEntry& info = help::help_entry(HelpCommand::kSystemInfo);
    EXPECT_STREQ(info.menu_text, "s&Yystem info");
    EXPECT_EQ(info.action, help::HelpAction::kSystemInfo);
    EXPECT_EQ(info.width, 350);
    EXPECT_EQ(info.height, 240);
    const help::HelpEntry& overview = help::help_entry(HelpCommand::kOverview);
    EXPECT_STREQ(overview.menu_text, "process &Overview");
    EXPECT_STREQ(help::help_entry(HelpCommand::kMenusAndButtons).menu_text, "&Menus && buttons");
}

// Packs four characters into one number, the first in the highest byte: 'T', 'U', 'X', ' ' gives
// 0x54555820. Plain ASCII stays below 0x80, so the shift by 24 cannot reach the sign bit.
constexpr int id(char a, char b, char c, char d) {
    return (a << 24) | (b << 16) | (c << 8) | d;
}

TEST(SystemInfo, PlatformNames) {
    struct Case {
        int os_type;
        const char* name;
    } cases[] = {
        {0, "DOS"},
        {id('W', 'I', 'N', '3'), "Windows 3.1 or earlier"},
        {id('W', 'A', 'R', 'P'), "OS/2 Warp 3)"},
        {id('D', 'E', 'M', 'U'), "Linux DOSEMU"},
        {id('T', 'U', 'X', ' '), "Linux"},
        {id('Z', 'Z', 'Z', 'Z'), "Unknown"},
        {-1, "Unknown"},
    };
    for (const Case& c : cases) EXPECT_STREQ(help::platform_name(c.os_type), c.name) << c.name;
}

help::SystemFacts sample_facts() {
    // The braces clear what is not set here, so amd3dnow is false and cpu_model empty until a test
    // changes its own copy.
    help::SystemFacts facts{};
    facts.os_type = id('T', 'U', 'X', ' ');
    facts.cpu_vendor = "GenuineIntel";
    // The family is printed as a processor number: 5 becomes "586" in the text expected below.
    facts.cpu_family = 5;
    facts.fpu = true;
    facts.mmx = true;
    facts.video_name = "X11 window";
    facts.video_description = "X-Windows graphics";
    facts.screen_width = 640;
    facts.screen_height = 480;
    facts.colour_depth = 8;
    facts.audio_name = "ALSA";
    facts.audio_description = "ALSA digital sound";
    facts.midi_name = "FluidSynth";
    facts.midi_description = "FluidSynth";
    // The number is the four letters packed as id() does it, 0x464C5359. The list brings its own
    // line ending.
    facts.midi_driver_list = "FLSY  1179407193  FluidSynth\n";
    return facts;
}

TEST(SystemInfo, TheWholeText) {
    char buffer[1024];
    ASSERT_EQ(help::compose_system_info(sample_facts(), buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer,
                 "System Information\n==================\n"
                 "Platform: Linux\n"
                 "CPU: GenuineIntel 586, FPU, MMX\n"
                 "\nVideo: X11 window, 640x480, 8 bpp\nX-Windows graphics\n"
                 "\nAudio: ALSA\nALSA digital sound\n"
                 "\nMIDI: FluidSynth\nFluidSynth\n"
                 "\nMIDI drivers (option M takes the id or the number):\n"
                 "FLSY  1179407193  FluidSynth\n");
}

TEST(SystemInfo, WhatTheLibraryCouldNotTell) {
    help::SystemFacts facts = sample_facts();
    facts.os_type = 0;
    facts.cpu_vendor.clear();
    // Family 0 means unknown, and the number after the vendor is then left out.
    facts.cpu_family = 0;
    facts.fpu = facts.mmx = false;
    facts.amd3dnow = true;
    char buffer[1024];
    ASSERT_EQ(help::compose_system_info(facts, buffer, sizeof buffer), 0);
    // Searching for two neighbouring lines also checks that nothing comes between them.
    EXPECT_NE(std::strstr(buffer, "Platform: DOS\nCPU: NoVendorName, 3DNow!\n"), nullptr) << buffer;
}

// Current processors tell the library no vendor: the system's model name stands in.
TEST(SystemInfo, TheModelNameStandsInForAMissingVendor) {
    struct Case {
        const char* what;
        const char* cpuinfo;
        const char* model;
    };
    // The first case also shows that blanks around the value are trimmed and that the first
    // processor's name wins over the second's.
    const Case cases[] = {
        {"x86",
         "processor\t: 0\nvendor_id\t: AuthenticAMD\ncpu family\t: 25\n"
         "model name\t: AMD EPYC 7763 64-Core Processor  \nflags\t\t: fpu\n\n"
         "processor\t: 1\nmodel name\t: second core\n",
         "AMD EPYC 7763 64-Core Processor"},
        {"MIPS", "system type\t\t: foo\ncpu model\t\t: MIPS 24Kc V7.4\n", "MIPS 24Kc V7.4"},
        {"old ARM", "Processor\t: ARMv7 Processor rev 10 (v7l)\nBogoMIPS\t: 1.00\n",
         "ARMv7 Processor rev 10 (v7l)"},
        {"model name is preferred", "Processor\t: ARM\nmodel name\t: Cortex\n", "Cortex"},
        {"an empty value is skipped", "model name\t:\nmodel name\t: later\n", "later"},
        {"no line ending", "model name : last", "last"},
        {"a key only inside another", "bogus model name: x\nmodel names: y\n", ""},
        {"nothing", "", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(help::cpu_model_from_cpuinfo(c.cpuinfo), c.model) << c.what;
    // A file that cannot be read gives an empty model, the same as a text without one.
    EXPECT_EQ(help::read_cpu_model("/nonexistent/cpuinfo"), "");

    help::SystemFacts facts = sample_facts();
    facts.cpu_vendor.clear();
    facts.cpu_family = 0;
    facts.cpu_model = "AMD EPYC";
    char buffer[1024];
    ASSERT_EQ(help::compose_system_info(facts, buffer, sizeof buffer), 0);
    // The line endings on both sides make the match cover the whole line, so a stray family number
    // would fail it.
    EXPECT_NE(std::strstr(buffer, "\nCPU: AMD EPYC, FPU, MMX\n"), nullptr) << buffer;
    // A vendor the library knows keeps its place.
    facts.cpu_vendor = "GenuineIntel";
    // The model is still set here, so this shows that the vendor wins when both are known.
    ASSERT_EQ(help::compose_system_info(facts, buffer, sizeof buffer), 0);
    EXPECT_NE(std::strstr(buffer, "\nCPU: GenuineIntel, FPU, MMX\n"), nullptr) << buffer;
}

TEST(SystemInfo, ATooSmallBufferIsCutButEnded) {
    char buffer[40];
    // Filling the buffer first leaves no zero in it, so the end found by strlen must have been
    // written by the call.
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(help::compose_system_info(sample_facts(), buffer, sizeof buffer), -1);
    EXPECT_EQ(std::strlen(buffer), sizeof buffer - 1);
    // Searching backwards from position 0 can match just at the start, so this tests how the text
    // begins.
    EXPECT_EQ(std::string(buffer).rfind("System Information\n", 0), 0u);
}

}  // namespace
