// Tests of the rule history behind Undo and Redo.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "rules/rule_history.h"

namespace {

// A step whose one rule names n: steps with different n differ.
rules::RuleStep step(int n, int mutated = 0) {
    rules::RuleStep s;
    s.rules.axiom = "F";
    s.rules.rules = {"F=F+" + std::to_string(n)};
    s.mutated = mutated;
    // One argument sets both flags and, two lines down, the colour. So step(1) and step(1, 1) hold
    // the same rules and still count as different steps.
    s.rules_changed = mutated;
    s.button_colour = mutated ? 2 : 0;
    return s;
}

// A null step becomes "none", so the ends of the history fit in a table of expected strings. A
// non-null step must hold at least one rule, as those built by step() do.
std::string rule_of(const rules::RuleStep* s) {
    return s == nullptr ? "none" : s->rules.rules[0];
}

}  // namespace

TEST(RulesHistory, UndoAndRedoWalkTheStepsAndStopAtTheEnds) {
    rules::RuleHistory h;
    EXPECT_FALSE(rules::can_undo(h));
    EXPECT_FALSE(rules::can_redo(h));
    EXPECT_EQ(rules::undo_step(h), nullptr);
    EXPECT_EQ(rules::current_step(h), nullptr);
    // Only step 1 is made with mutated 0 and colour 0; steps 2 to 4 get 1 and 2. The checks at the
    // end of the test rely on that difference.
    for (int n = 1; n <= 4; ++n) EXPECT_EQ(rules::record_step(h, step(n, n > 1)), 1);
    EXPECT_EQ(rules::step_text(h), "step 4 of 4");
    EXPECT_FALSE(rules::can_redo(h));

    struct Move {
        bool undo;
        std::string rule;  // the rule of the step moved to, or "none"
        const char* text;
    };
    // The moves run in order on one history. The fourth undo and the fourth redo return null and
    // leave the position where it was, so the text repeats.
    const Move moves[] = {
        {true, "F=F+3", "step 3 of 4"},  {true, "F=F+2", "step 2 of 4"},
        {true, "F=F+1", "step 1 of 4"},  {true, "none", "step 1 of 4"},
        {false, "F=F+2", "step 2 of 4"}, {false, "F=F+3", "step 3 of 4"},
        {false, "F=F+4", "step 4 of 4"}, {false, "none", "step 4 of 4"},
    };
    for (const Move& m : moves) {
        const rules::RuleStep* s = m.undo ? rules::undo_step(h) : rules::redo_step(h);
        EXPECT_EQ(rule_of(s), m.rule) << m.text;
        EXPECT_EQ(rules::step_text(h), m.text);
    }
    // The flags and colour come back with their step.
    const rules::RuleStep* first = (rules::undo_step(h), rules::undo_step(h), rules::undo_step(h));
    // The comma expression undoes from step 4 to 3, 2 and 1 and keeps only the last pointer.
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->mutated, 0);
    EXPECT_EQ(first->button_colour, 0);
    EXPECT_EQ(rules::redo_step(h)->button_colour, 2);
}

TEST(RulesHistory, ANewStepAfterUndoDropsTheUndoneSteps) {
    rules::RuleHistory h;
    for (int n = 1; n <= 5; ++n) rules::record_step(h, step(n));
    rules::undo_step(h);
    rules::undo_step(h);
    EXPECT_TRUE(rules::can_redo(h));
    // Two undos from step 5 lead to step 3. Recording 9 there discards 4 and 5, which leaves 1, 2,
    // 3, 9.
    rules::record_step(h, step(9));
    EXPECT_FALSE(rules::can_redo(h));
    EXPECT_EQ(rules::step_text(h), "step 4 of 4");
    EXPECT_EQ(rule_of(rules::undo_step(h)), "F=F+3");
    EXPECT_EQ(rule_of(rules::redo_step(h)), "F=F+9");
}

TEST(RulesHistory, KeepsTheLastHundredSteps) {
    rules::RuleHistory h;
    for (int n = 1; n <= 130; ++n) rules::record_step(h, step(n));
    EXPECT_EQ(h.steps.size(), 100u);
    EXPECT_EQ(rules::step_text(h), "step 100 of 100");
    const rules::RuleStep* oldest = nullptr;
    int undos = 0;
    // The loop ends on the null that undo returns at the oldest step. With steps 31 to 130 kept,
    // 99 undos lead from 130 to 31.
    while (const rules::RuleStep* s = rules::undo_step(h)) {
        oldest = s;
        ++undos;
    }
    EXPECT_EQ(undos, 99);
    EXPECT_EQ(rule_of(oldest), "F=F+31");
}

TEST(RulesHistory, AStepEqualToTheCurrentOneAddsNothing) {
    rules::RuleHistory h;
    EXPECT_EQ(rules::record_step(h, step(1)), 1);
    EXPECT_EQ(rules::step_text(h), "");  // nothing to go back or forward to
    EXPECT_EQ(rules::record_step(h, step(1)), 0);
    // The same rules with other flags, another depth text or another file are changes.
    rules::RuleStep flagged = step(1, 1);
    rules::RuleStep deeper = step(1);
    std::snprintf(deeper.rules.depth_text, sizeof deeper.rules.depth_text, "5");
    rules::RuleStep moved = step(1);
    std::snprintf(moved.rules.rule_file_path, sizeof moved.rules.rule_file_path, "b.ls");
    // Each of the three goes on top of the step recorded before it, so together with step(1) the
    // history holds four.
    for (const rules::RuleStep* s : {&flagged, &deeper, &moved})
        EXPECT_EQ(rules::record_step(h, *s), 1);
    EXPECT_EQ(rules::step_text(h), "step 4 of 4");
    rules::clear_history(h);
    EXPECT_EQ(rules::current_step(h), nullptr);
    EXPECT_FALSE(rules::can_undo(h));
}
