// Tests of the remake after a followed file is saved: the seed in use, broken saves,
// and a fresh start for every piece.
#include "follow/follow_remake.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/random.h"
#include "base/report.h"
#include "base/settings.h"
#include "interp/event_list.h"
#include "interp/interpret_commands.h"
#include "interp/pass.h"
#include "maps/map_model.h"
#include "production/production_store.h"
#include "rules/rule_reader.h"
#include "rules/rule_set.h"

namespace {

// The hook below appends one line for each message and SetUp empties the string, so "" at the end
// of a test means no message came through during it.
std::string alerts;  // what reached the user's message hook
void user_hook(const char* text) {
    alerts += text;
    alerts += '\n';
}

// The rules, settings, maps, lists and seeds live in globals of the program, so SetUp resets them;
// otherwise a test would start from what the one before left behind.
class FollowRemake : public ::testing::Test {
   protected:
    void SetUp() override {
        // mkdtemp writes the final name over the X's, so it needs a writable array and not a
        // string literal.
        char name[] = "/tmp/quarv-follow-XXXXXX";
        folder = mkdtemp(name);
        path = folder + "/plant.ls";
        base::reset_settings();
        maps::init_maps();
        interp::free_all_lists();
        interp::reset_channel_tables();
        rules::rule_set = rules::RuleSet();
        alerts.clear();
        base::set_message_hook(user_hook);
        // Both seeds get the same known value, so a remake that drew a new seed would show up as
        // something other than 77.
        base::seeds.seed_in_use = base::seeds.kept_seed = 77;
    }
    // The hook goes first, so nothing reported during the cleanup is added to alerts.
    void TearDown() override {
        base::set_message_hook(nullptr);
        interp::free_all_lists();
        production::release_buffers();
        std::system(("rm -rf " + folder).c_str());
    }
    // Changes the file on disk and leaves the rules in memory alone, as an editor would;
    // follow_remake has to notice the difference itself.
    void save(const std::string& text) {
        std::FILE* out = std::fopen(path.c_str(), "w");
        std::fputs(text.c_str(), out);
        std::fclose(out);
    }
    // Brings file and memory to the same state, the usual start of a test. A failed ASSERT here
    // leaves just this helper, and the test body carries on.
    void load(const std::string& text) {
        save(text);
        char buffer[rules::kFileNameSize];
        std::snprintf(buffer, sizeof buffer, "%s", path.c_str());
        ASSERT_EQ(rules::load_rule_file(rules::rule_set, buffer), 0);
    }
    std::string folder, path;
};

// Each rewrite turns one F into three, so two rewrites of the axiom F give 1, 3, then 9 F: the
// nine notes the tests count.
const char* kPlant = "2\n90\n1\nF\nF=F+F-F\n@\n";

}  // namespace

// Memory holds F=FF when the file is saved with F=F+F-F, so finding the new rule afterwards proves
// that the remake read the file again.
TEST_F(FollowRemake, ASaveRemakesWithTheSeedInUseAndSaysHowLong) {
    load("1\n90\n1\nF\nF=FF\n@\n");
    base::settings.random_seed = 1;  // a clock seed would change the piece on every save
    save(kPlant);
    follow::FollowOutcome out = follow::follow_remake(follow::kRuleFileSaved, {});
    EXPECT_EQ(out.result, follow::FollowResult::kRemade) << out.text;
    EXPECT_TRUE(out.rules_read);
    EXPECT_EQ(rules::rule_set.rules, std::vector<std::string>{"F=F+F-F"});
    EXPECT_EQ(follow::note_count(), 9);  // F rewritten twice: nine moves, each one note
    // The length comes from the piece itself, so this checks which values reach the summary; its
    // wording and rounding are checked in FollowSummary below.
    EXPECT_EQ(out.text,
              follow::saved_summary("plant.ls", 9, interp::current_piece.total_time, 120));
    EXPECT_EQ(base::seeds.seed_in_use, 77u);
    EXPECT_EQ(base::settings.random_seed, 1);
    EXPECT_EQ(alerts, "");
}

// Each round makes a good piece, saves a file that fails at some stage, and expects the reason in
// the outcome while the good piece stays as it was.
TEST_F(FollowRemake, ABrokenSaveKeepsTheLastPieceAndTellsWhy) {
    struct Case {
        const char* file;
        int max_production_size;
        const char* text;
    };
    // In the second case twelve doublings of F need 4,096 characters, more than the 1,000 allowed.
    // F]] pops with nothing pushed, and ff leaves no F to make a note.
    const Case cases[] = {
        {"1\n90\n1\nF\nF(1=FF\n@\n", 2097152,
         "plant.ls: production failed: Badly formed stochastic rule"},
        {"12\n90\n1\nF\nF=FF\n@\n", 1000, "plant.ls: production failed: Ran out of string space"},
        {"1\n90\n1\nF\nF=F]]\n@\n", 2097152, "plant.ls: Interpret failed: Pop from empty stack"},
        {"1\n90\n1\nF\nF=ff\n@\n", 2097152, "plant.ls: No objects. Done."},
        {"", 2097152, "plant.ls: the file is empty"},   // emptied before the editor writes
        {"2\n90\n1\n", 2097152, "plant.ls: no axiom"},  // a save cut short
    };
    for (const Case& c : cases) {
        load(kPlant);
        ASSERT_EQ(follow::follow_remake(follow::kRuleFileSaved, {}).result,
                  follow::FollowResult::kRemade);
        // Taken from the good piece before the broken save, to compare with what is left after the
        // failure.
        uint32_t length = interp::current_piece.total_time;
        save(c.file);
        base::settings.max_production_size = c.max_production_size;
        follow::FollowOutcome out = follow::follow_remake(follow::kRuleFileSaved, {});
        // Put back at once, because the next round must first remake kPlant under the usual limit.
        base::settings.max_production_size = 2097152;
        EXPECT_EQ(out.result, follow::FollowResult::kFailed) << c.file;
        EXPECT_EQ(out.text, c.text);
        // The empty file and the one without an axiom are refused while being read, so the rules
        // in memory stay. The other four are read in full and fail later: memory then has the new
        // rules although the piece is still the old one.
        const bool broken_file =
            std::string(c.text).find("axiom") != std::string::npos || c.file[0] == '\0';
        EXPECT_EQ(out.rules_read, !broken_file) << "memory holds what is on disk: " << c.text;
        EXPECT_EQ(follow::note_count(), 9) << c.text;
        EXPECT_EQ(interp::current_piece.total_time, length) << c.text;
    }
    // A file that is gone: the rules in memory stay.
    std::remove(path.c_str());
    // The last round loaded kPlant and then failed to read its broken save, so the axiom F
    // expected below is still kPlant's.
    follow::FollowOutcome out = follow::follow_remake(follow::kRuleFileSaved, {});
    EXPECT_EQ(out.text, "plant.ls: File not found");
    EXPECT_FALSE(out.rules_read);
    EXPECT_EQ(rules::rule_set.axiom, "F");
    // Covers all the failures above: their reasons come back in out.text and not through the
    // message hook.
    EXPECT_EQ(alerts, "") << "a message reached the user's hook";
}

TEST_F(FollowRemake, ASavedPieceDoesNotInheritTheStacksOfTheLast) {
    // With no rewrites the piece is "[F", which pushes a state and never pops it. If that state
    // outlived the piece, the "]" of the next one would find it and wrongly succeed.
    load("0\n90\n1\n[F\n@\n");
    ASSERT_EQ(follow::follow_remake(follow::kRuleFileSaved, {}).result,
              follow::FollowResult::kRemade);
    save("0\n90\n1\n]F\n@\n");
    follow::FollowOutcome out = follow::follow_remake(follow::kRuleFileSaved, {});
    EXPECT_EQ(out.result, follow::FollowResult::kFailed);
    EXPECT_EQ(out.text, "plant.ls: Interpret failed: Pop from empty stack");
}

TEST_F(FollowRemake, UnsavedRulesInMemoryAreNotLoadedOver) {
    load(kPlant);
    // This rule is neither kPlant's nor the saved file's, so finding it afterwards shows that
    // nothing was loaded over it.
    rules::rule_set.rules = {"F=F[+F]"};
    rules::rule_status.rules_changed = 1;
    save("1\n90\n1\nF\nF=FF\n@\n");
    follow::FollowOutcome out = follow::follow_remake(follow::kRuleFileSaved, {});
    EXPECT_EQ(out.result, follow::FollowResult::kKept);
    EXPECT_EQ(out.text, "plant.ls not loaded: unsaved rules");
    EXPECT_EQ(rules::rule_set.rules, std::vector<std::string>{"F=F[+F]"});
    // Once saved, the next change loads again.
    rules::rule_status.rules_changed = 0;
    // The file has not been written again since the refusal; clearing the flag is enough for the
    // same contents to load.
    EXPECT_EQ(follow::follow_remake(follow::kRuleFileSaved, {}).result,
              follow::FollowResult::kRemade);
    EXPECT_EQ(rules::rule_set.rules, std::vector<std::string>{"F=FF"});
}

TEST(FollowSummary, GroupsThousandsAndGivesSeconds) {
    struct Case {
        long notes;
        uint32_t ticks;
        int tempo;
        const char* text;
    };
    // The expected seconds are ticks / 96 * 60 / tempo, to one decimal: 7334 ticks are 76.4 beats,
    // which at 120 beats a minute last 38.2 s. A count of 1 takes the singular "note".
    const Case cases[] = {
        {1204, 7334, 120, "plant.ls saved: 1,204 notes, 38.2 s"},
        {0, 0, 120, "plant.ls saved: 0 notes, 0.0 s"},
        {999, 96, 60, "plant.ls saved: 999 notes, 1.0 s"},
        {1000, 192, 240, "plant.ls saved: 1,000 notes, 0.5 s"},
        {1234567, 96, 120, "plant.ls saved: 1,234,567 notes, 0.5 s"},
        {1, 19, 120, "plant.ls saved: 1 note, 0.1 s"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(follow::saved_summary("plant.ls", c.notes, c.ticks, c.tempo), c.text);
    EXPECT_EQ(follow::grouped_number(-12345), "-12,345");
}
