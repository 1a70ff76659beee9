// Tests of the production engine's rewriting.
#include "production/production_engine.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "base/random.h"
#include "base/report.h"
#include "base/settings.h"
#include "interp/interpret_commands.h"
#include "production/production_store.h"
#include "production/production_view.h"
#include "rules/rule_set.h"

namespace {

// One run's result: 0 for a finished production, 1 for one stopped by the poll, -1 for a failure,
// which leaves the production empty.
struct Outcome {
    int result;
    std::string production;
    std::string error;  // only when result is -1
};

class ProductionEngine : public ::testing::Test {
   protected:
    void SetUp() override {
        base::reset_settings();
        base::seeds = base::Seeds();
    }
    void TearDown() override {
        base::set_stop_poll(nullptr);
        production::set_progress_hook(nullptr);
        production::release_buffers();
        rules::rule_set = rules::RuleSet();
        base::reset_settings();
        base::seeds = base::Seeds();
    }

    Outcome make(const std::string& axiom, const std::vector<std::string>& rules, int depth,
                 unsigned seed = 1, int size = 1 << 20) {
        rules::rule_set.axiom = axiom;
        rules::rule_set.rules = rules;
        base::settings.random_seed = 0;
        base::seeds.kept_seed = seed;
        base::settings.max_production_size = size;
        base::Result failure;
        int result = production::make_production(depth, &failure);
        std::string text = production::production_text();
        EXPECT_EQ(production::production_length(), static_cast<long>(text.size()));
        EXPECT_EQ(failure.ok, result != -1);
        // The production holds no character its alphabet leaves out.
        for (const char c : text)
            EXPECT_TRUE(production::production_alphabet()[static_cast<unsigned char>(c)])
                << text << " " << c;
        return {result, text, failure.message};
    }
};

std::string alphabet_of_production() {
    std::string characters;
    for (int c = 0; c < 256; ++c)
        if (production::production_alphabet()[c]) characters += static_cast<char>(c);
    return characters;
}

// The alphabet is every character of the axiom and of the successors, used or not; a
// production made otherwise (read from a file) may hold any.
TEST_F(ProductionEngine, KeepsTheAlphabetOfTheAxiomAndTheSuccessors) {
    struct Case {
        const char* axiom;
        std::vector<std::string> rules;
        int depth;
        const char* alphabet;
    } cases[] = {
        {"X", {"X=F+[[X]-X]-F[-FX]+X", "F=FF"}, 3, "+-FX[]"},
        {"AB", {"A<B=C", "B(0.5)=D(2)", "Q=g"}, 1, "()2ABCDg"},
        {"F", {"F"}, 2, "F"},  // a rule without "=" gives none
    };
    for (const Case& c : cases) {
        make(c.axiom, c.rules, c.depth);
        std::string want = c.alphabet;
        std::sort(want.begin(), want.end());
        EXPECT_EQ(alphabet_of_production(), want) << c.axiom;
    }
    production::set_production(production::buffer(0), 0);
    EXPECT_EQ(alphabet_of_production().size(), 256u);
}

// The rewriting as written down step by step, without any index or cache: what the
// engine must give, draw for draw.
Outcome reference(const std::string& axiom, const std::vector<std::string>& rules, int depth,
                  unsigned seed, long limit) {
    base::seed_random(seed);
    if (static_cast<long>(axiom.size()) > limit) return {-1, "", "Ran out of string space"};
    std::string source = axiom;
    for (int pass = 0; pass < depth; ++pass) {
        std::string target;
        for (size_t i = 0; i < source.size(); ++i) {
            int left = i > 0 ? static_cast<unsigned char>(source[i - 1]) : -1;
            if (left == ')') {
                size_t open = source.rfind('(', i - 1);
                left = open != std::string::npos && open > 0
                           ? static_cast<unsigned char>(source[open - 1])
                           : -1;
            }
            int right = static_cast<unsigned char>(source.c_str()[i + 1]);
            if (right == '(') {
                size_t close = source.find(')', i + 2);
                right = close != std::string::npos
                            ? static_cast<unsigned char>(source.c_str()[close + 1])
                            : 0;
            }
            std::string replacement(1, source[i]);
            for (const std::string& rule : rules) {
                size_t equals = rule.find('=', 1);
                if (rule[0] != source[i] || equals == std::string::npos) continue;
                // The pieces in their order: "<" and ">" take the next character, a "<"
                // after a ">" is ignored, and the first other "(" opens the probability.
                size_t lt = std::string::npos, gt = std::string::npos, open = std::string::npos;
                for (size_t k = 1; k < equals && open == std::string::npos; ++k) {
                    if (rule[k] == '(') open = k;
                    if (rule[k] == '<' && lt == std::string::npos && gt == std::string::npos)
                        lt = k++;
                    else if (rule[k] == '>' && gt == std::string::npos)
                        gt = k++;
                }
                if (lt < equals && left != static_cast<unsigned char>(rule[lt + 1])) continue;
                if (gt < equals && right != static_cast<unsigned char>(rule[gt + 1])) continue;
                if (open < equals) {
                    if (std::atof(rule.c_str() + open + 1) < base::random_fraction()) continue;
                    size_t close = rule.find(')', open + 1);
                    if (close == std::string::npos || close > equals + 1)
                        return {-1, "", "Badly formed stochastic rule"};
                }
                replacement = rule.substr(equals + 1);
                break;
            }
            target += replacement;
            if (static_cast<long>(target.size()) > limit)
                return {-1, "", "Ran out of string space"};
        }
        source = target;
    }
    return {0, source, ""};
}

}  // namespace

TEST_F(ProductionEngine, RewritesAsTheExamplesShow) {
    struct Case {
        const char* axiom;
        std::vector<std::string> rules;
        int depth;
        const char* production;
    } cases[] = {
        {"F", {"F=F+F"}, 2, "F+F+F+F"},
        {"F", {"F=F+F"}, 0, "F"},
        {"F", {"F=F+F"}, -1, "F"},
        {"F(2)G", {"F=FF"}, 1, "FF(2)G"},
        {"F(2)G", {"G>F=X"}, 1, "F(2)G"},
        {"F(2)G", {"F>G=Y"}, 1, "Y(2)G"},
        {"F(2)(3)G", {"F>(=Y", "F>G=Z"}, 1, "Y(2)(3)G"},  // one list is skipped
        {"F(2", {"F>2=X", "F>=Y"}, 1, "F(2"},
        {"A(1)B", {"B<A=C"}, 1, "A(1)C"},
        {"A(1)B", {"B<)=C", "B<1=D"}, 1, "A(1)B"},
        {"A)B", {"B<A=X", "B<)=Y"}, 1, "A)B"},    // no "(" before the ")": no left neighbour
        {"(1)B", {"B<1=X", "B<(=Y"}, 1, "(1)B"},  // nothing owns the list
        {"A", {"A<A=X", "A=AA"}, 2, "AAX"},       // a pass starts without a left neighbour
        {"ABA", {"B<A>A=X"}, 1, "AXA"},
        // A context's character is never a probability's "(", a piece out of order is
        // ignored.
        {"A(FCFA", {"F<(=X", "F>A<B=Y"}, 1, "A(XCYA"},
        {"AB", {"B(1)<C=X"}, 1, "AX"},
        {"ABC", {"B<A>A=X", "B<C=Y", "B>C=Z"}, 1, "AZC"},
        {"F", {"F=F(2)"}, 2, "F(2)(2)"},  // "(" in a successor is no probability
        {"F", {"F=A<B>C"}, 1, "A<B>C"},
        {"F", {"F=A=B"}, 1, "A=B"},
        {"FG", {"FX=G", "G="}, 1, "G"},
        {"F", {"F", "F=G"}, 1, "G"},  // a rule without "=" never applies
        {"FFFF", {"F(1)=A"}, 1, "AAAA"},
        {"FFFF", {"F(1.5)=A"}, 1, "AAAA"},
        {"FFFF", {"F(-0.1)=A", "F=B"}, 1, "BBBB"},
        {"F", {"F(1=)A"}, 1, ")A"},
        {"", {"F=FF"}, 3, ""},
    };
    for (const Case& c : cases) {
        Outcome got = make(c.axiom, c.rules, c.depth);
        EXPECT_EQ(got.result, 0) << c.axiom << " " << c.rules[0];
        EXPECT_EQ(got.production, c.production) << c.axiom << " " << c.rules[0];
    }
}

TEST_F(ProductionEngine, StochasticRulesAreTriedInTableOrder) {
    // Small seeds make small first draws, so the seeds are spread over the whole range.
    int counts[3] = {0, 0, 0};
    const int runs = 400, symbols = 50;
    for (int i = 0; i < runs; ++i) {
        std::string p =
            make(std::string(symbols, 'F'), {"F(0.5)=A", "F(0.5)=B"}, 1, i * 2654435761u)
                .production;
        ASSERT_EQ(p.find_first_not_of("ABF"), std::string::npos);
        for (char c : p) ++counts[c == 'A' ? 0 : c == 'B' ? 1 : 2];
    }
    // The second rule sees just the symbols the first one turned down: 0.5 * 0.5 = 0.25 for B, and
    // the same share stays F. Over 20000 symbols the standard deviation is at most about 0.0035,
    // so 0.015 leaves room for four of them.
    const double n = runs * symbols;
    EXPECT_NEAR(counts[0] / n, 0.5, 0.015);
    EXPECT_NEAR(counts[1] / n, 0.25, 0.015);
    EXPECT_NEAR(counts[2] / n, 0.25, 0.015);
}

TEST_F(ProductionEngine, OnlyRulesThatGetThatFarDraw) {
    for (unsigned seed = 0; seed < 50; ++seed) {
        std::string plain = make("FFFFFFFF", {"F(0.5)=Y"}, 2, seed).production;
        // G is the wrong symbol, and A and B never appear as neighbours, since F turns into
        // nothing but Y. The first three rules must therefore use no random number: an extra draw
        // would shift the ones that follow and could change the text.
        EXPECT_EQ(make("FFFFFFFF", {"G(0.5)=Z", "F<A(0.5)=X", "F>B(0.5)=X", "F(0.5)=Y"}, 2, seed)
                      .production,
                  plain);
    }
}

TEST_F(ProductionEngine, BadlyFormedRuleFailsOnlyWhenItsDrawPasses) {
    int failed = 0, made = 0;
    for (unsigned i = 0; i < 200; ++i) {
        // The missing ")" is noticed after a passing draw; a failed draw skips the rule first and
        // leaves F as it is.
        Outcome got = make("F", {"F(0.5=A"}, 1, i * 2654435761u);
        if (got.result == -1) {
            EXPECT_EQ(got.error, "Badly formed stochastic rule");
            EXPECT_EQ(got.production, "");
            ++failed;
        } else {
            EXPECT_EQ(got.production, "F");
            ++made;
        }
    }
    // About 100 of the 200 runs are expected on each side, so 50 leaves plenty of room for chance.
    EXPECT_GT(failed, 50);
    EXPECT_GT(made, 50);
}

TEST_F(ProductionEngine, LengthLimitIsMaximumSizeMinusTen) {
    struct Case {
        const char* axiom;
        int depth;
        int size;
        int result;
    } cases[] = {
        {"F", 3, 18, 0},
        {"F", 3, 17, -1},
        {"FFFF", 0, 14, 0},
        {"FFFF", 0, 13, -1},
        {"FFFF", 2, 26, 0},
        {"FFFF", 2, 25, -1},
        {"", 0, 10, 0},
        {"", 0, 9, -1},
        {"", 0, 0, -1},
        {"F", 5, 0, -1},
        // A run of symbols that copy themselves, copied at once, fits or fails as they would.
        {"F++++++++++++++++++++", 1, 32, 0},
        {"F++++++++++++++++++++", 1, 31, -1},
    };
    for (const Case& c : cases) {
        Outcome got = make(c.axiom, {"F=FF"}, c.depth, 1, c.size);
        EXPECT_EQ(got.result, c.result) << c.axiom << " " << c.size;
        if (c.result == -1) {
            EXPECT_EQ(got.error, "Ran out of string space");
            EXPECT_EQ(got.production, "");
        } else {
            EXPECT_EQ(static_cast<long>(got.production.size()), c.size - 10);
        }
    }
    Outcome negative = make("F", {}, 0, 1, -1024);
    EXPECT_EQ(negative.result, -1);
    EXPECT_EQ(negative.error, "Memory Allocation Error");
}

TEST_F(ProductionEngine, AgreesWithTheStepByStepRewriting) {
    std::mt19937 pick(12345);
    auto one_of = [&](const std::string& s) { return s[pick() % s.size()]; };
    // Half of the systems write mostly symbols that copy themselves, in runs that the
    // engine copies at once.
    bool runs = false;
    auto word = [&](int max) {
        std::string w;
        for (int n = pick() % (max + 1); n > 0; --n) {
            w += runs && pick() % 16 != 0 ? one_of("+-[]") : one_of("FGAB+-[]");
            if (pick() % 4 == 0) w += std::string("(") + one_of("0123") + ")";
            if (pick() % 15 == 0) w += one_of("()");
        }
        return w;
    };
    for (int system = 0; system < 1000; ++system) {
        runs = system % 2 == 1;
        std::vector<std::string> rules;
        for (int n = 1 + pick() % 6; n > 0; --n) {
            std::string rule(1, one_of("FGAB()"));
            if (pick() % 3 == 0) rule += std::string("<") + one_of("FGAB)(");
            if (pick() % 3 == 0) rule += std::string(">") + one_of("FGAB(0");
            if (pick() % 3 == 0)
                rule += "(0." + std::to_string(pick() % 10) + (pick() % 8 ? ")" : "");
            rules.push_back(rule + "=" + word(5));
        }
        std::string axiom = word(12);
        int depth = 1 + pick() % 5;
        int size = pick() % 5 == 0 ? 10 + pick() % 40 : 1 << 16;
        unsigned seed = pick();
        Outcome want = reference(axiom, rules, depth, seed, size - 10);
        uint32_t after_reference = base::draw_random();
        Outcome got = make(axiom, rules, depth, seed, size);
        EXPECT_EQ(base::draw_random(), after_reference) << system;  // as many draws
        ASSERT_EQ(got.result, want.result) << system;
        ASSERT_EQ(got.production, want.production) << system;
        ASSERT_EQ(got.error, want.error) << system;
    }
}

// Plain systems whose strings grow, which the engine rewrites in one buffer while every
// symbol has a successor of a character or more: successors longer than a fixed-width
// move, runs of symbols that copy themselves, the string's growth at its start or at its
// end, a symbol that vanishes part-way, and limits that the last pass just meets or just
// misses.
TEST_F(ProductionEngine, GrowingPlainSystemsAgreeWithTheStepByStepRewriting) {
    std::mt19937 pick(2027);
    auto word = [&](const std::string& from, int min, int max) {
        std::string w;
        for (int n = min + static_cast<int>(pick() % (max - min + 1)); n > 0; --n)
            w += from[pick() % from.size()];
        return w;
    };
    for (int system = 0; system < 400; ++system) {
        std::vector<std::string> rules;
        const int longest = system % 4 == 0 ? 60 : 8;  // past a fixed-width move
        for (char symbol : std::string("FGA")) {
            if (pick() % 4 == 0) continue;  // copies itself
            rules.push_back(std::string(1, symbol) + "=" + word("FGA+-[]()", 1, longest));
        }
        if (system % 3 == 0) rules.push_back("+=+-");
        // Symbols first or last that grow, and runs of ones that copy themselves.
        std::string axiom = system % 5 == 0   ? "F" + word("+-[]", 20, 60)
                            : system % 5 == 1 ? word("+-[]", 20, 60) + "G"
                                              : word("FGA+-[]()", 1, 12);
        if (system % 5 == 2) {  // F grows while the A after it vanish
            rules.insert(rules.begin(), {"F=" + word("FG", 40, 60), "A="});
            axiom = "F" + word("A", 20, 30);
        }
        const int depth = 1 + static_cast<int>(pick() % 6);
        const Outcome free = reference(axiom, rules, depth, 1, 1 << 22);
        if (free.result != 0) continue;
        const long length = static_cast<long>(free.production.size());
        for (long size : {1L << 22, length + 10, length + 9}) {
            if (size < 10) continue;
            Outcome want = reference(axiom, rules, depth, 1, size - 10);
            Outcome got = make(axiom, rules, depth, 1, static_cast<int>(size));
            ASSERT_EQ(got.result, want.result) << system << " " << size;
            ASSERT_EQ(got.production, want.production) << system << " " << size;
            ASSERT_EQ(got.error, want.error) << system << " " << size;
        }
    }
}

namespace {
// The hooks are plain functions without a context argument, so what they collect lives at file
// level.
int polls = 0;
int stop_at = 0;
bool count_polls() {
    // True on exactly the call numbered stop_at. With stop_at at 0 it never stops, as polls is
    // already 1 at the first comparison.
    return ++polls == stop_at;
}
std::vector<std::string> progress;
void keep_progress(const char* text) {
    progress.push_back(text);
}
}  // namespace

// Deep plain systems, whose passes the engine takes several at once: every pass still
// shows its level, in order, and the string is the one of the rewriting step by step.
// The last two grow too slowly from some pass on and end in the two buffers.
TEST_F(ProductionEngine, PassesTakenAtOnceShowEveryLevel) {
    struct Case {
        std::string axiom;
        std::vector<std::string> rules;
        int depth;
    };
    const Case cases[] = {
        {"F", {"F=FF"}, 20},
        {"A", {"A=AB", "B=A"}, 25},
        {"X", {"X=F+[[X]-X]-F[-FX]+X", "F=FF"}, 8},
        {"F", {"F=F+"}, 40},
        {"A+", {"A=AA", "+=+-"}, 16},
    };
    production::set_progress_hook(keep_progress);
    for (const Case& c : cases) {
        progress.clear();
        const Outcome want = reference(c.axiom, c.rules, c.depth, 1, (1 << 22) - 10);
        const Outcome got = make(c.axiom, c.rules, c.depth, 1, 1 << 22);
        ASSERT_EQ(got.result, 0) << c.rules[0];
        EXPECT_EQ(got.production, want.production) << c.rules[0];
        ASSERT_EQ(progress.size(), static_cast<size_t>(c.depth)) << c.rules[0];
        for (int level = 1; level <= c.depth; ++level)
            EXPECT_EQ(progress[level - 1],
                      "\nMaking Production: Level " + std::to_string(level) + "\n");
    }
}

TEST_F(ProductionEngine, PollsOncePerSourceSymbolAndStopsAtTheLastCompletePass) {
    base::set_stop_poll(count_polls);
    production::set_progress_hook(keep_progress);
    polls = 0, stop_at = 0;
    progress.clear();
    EXPECT_EQ(make("F", {"F=F+F"}, 3, 1).result, 0);
    // The sources are F, F+F and F+F+F+F, with 1, 3 and 7 symbols; the 15 symbols of the result
    // are not polled.
    EXPECT_EQ(polls, 1 + 3 + 7);
    EXPECT_EQ(progress, (std::vector<std::string>{"\nMaking Production: Level 1\n",
                                                  "\nMaking Production: Level 2\n",
                                                  "\nMaking Production: Level 3\n"}));
    for (int at : {1, 2, 4, 5, 11}) {
        polls = 0, stop_at = at;
        Outcome got = make("F", {"F=F+F"}, 3, 1);
        EXPECT_EQ(got.result, 1) << at;
        // Poll 1 falls in the first pass, 2 to 4 in the second and 5 to 11 in the third. The pass
        // that is cut short is thrown away, so a stop at poll 5 gives the F+F+F+F of the second
        // pass.
        EXPECT_EQ(got.production, at == 1 ? "F" : at <= 4 ? "F+F" : "F+F+F+F") << at;
    }
}

// A pass that gives back its source without drawing a number ends the production: the
// polls count the source symbols of the passes really made (a run of symbols that copy
// themselves, copied at once, polls once).
TEST_F(ProductionEngine, StopsWhenAPassChangesNothingAndDrewNoNumber) {
    base::set_stop_poll(count_polls);
    production::set_progress_hook(keep_progress);
    polls = 0, stop_at = 0;
    progress.clear();
    const std::string axiom(1000, 'A');
    Outcome got = make(axiom, {"A=B", "B=C", "D(0.5)=E"}, 1000000);
    EXPECT_EQ(got.result, 0);
    EXPECT_EQ(got.production, std::string(1000, 'C'));
    EXPECT_EQ(polls, 2 * 1000 + 1) << "A to B, B to C, then one pass that changes nothing";
    EXPECT_EQ(progress,
              (std::vector<std::string>{
                  "\nMaking Production: Level 1\n", "\nMaking Production: Level 2\n",
                  "\nMaking Production: Level 3\n", "\nMaking Production: Level 1000000\n"}));
    // Passes that draw go on even while nothing changes: a later draw may pass.
    struct Case {
        const char* axiom;
        std::vector<std::string> rules;
        int depth;
    } cases[] = {
        {"A", {"A(0.002)=B"}, 3000},       // unchanged for hundreds of passes, then B
        {"XAX", {"X<A>X(0.01)=AA"}, 600},  // the draw sits behind context tests
        {"AB", {"A=B", "B=A"}, 1001},      // changes every pass, never settles
        {"F", {"F=F"}, 5},                 // settles at once
    };
    for (const Case& c : cases) {
        base::set_stop_poll(nullptr);
        Outcome engine = make(c.axiom, c.rules, c.depth, 7);
        Outcome expected = reference(c.axiom, c.rules, c.depth, 7, (1 << 20) - 10);
        EXPECT_EQ(engine.result, expected.result) << c.axiom;
        EXPECT_EQ(engine.production, expected.production) << c.axiom;
    }
    EXPECT_EQ(make("A", {"A(0.002)=B"}, 3000, 7).production, "B") << "the draw did pass";
}

TEST_F(ProductionEngine, RunProductionSetsTheCommandFlags) {
    rules::rule_set.axiom = "F";
    rules::rule_set.rules = {"F=FF"};
    base::settings.random_seed = 0;
    production::stop_sequence();
    EXPECT_EQ(production::run_production(2), 0);
    EXPECT_FALSE(production::sequence_stopped());
    EXPECT_FALSE(production::sequence_failed());
    EXPECT_EQ(production::run_production(-5), 0);  // a stopped dialog: the axiom, aborted
    EXPECT_STREQ(production::production_text(), "F");
    EXPECT_TRUE(production::sequence_stopped());
    base::settings.max_production_size = 11;
    base::Result failure;
    EXPECT_EQ(production::run_production(1, &failure), -1);
    EXPECT_TRUE(production::sequence_failed());
    EXPECT_FALSE(production::sequence_stopped());
    EXPECT_EQ(failure.message, "Ran out of string space");
    base::settings.max_production_size = 100;
    base::set_stop_poll([] { return true; });
    EXPECT_EQ(production::run_production(1), 1);
    EXPECT_TRUE(production::sequence_stopped());
    EXPECT_FALSE(production::sequence_failed());
}

TEST_F(ProductionEngine, SeedsFromTheClockOrTheKeptSeed) {
    // Sixteen symbols with two outcomes each give 65536 possible texts, so different seeds would
    // hardly agree by chance.
    rules::rule_set.axiom = "FFFFFFFFFFFFFFFF";
    rules::rule_set.rules = {"F(0.5)=G"};
    base::settings.random_seed = 0;
    base::seeds.kept_seed = 1234;
    production::make_production(1);
    std::string first = production::production_text();
    EXPECT_EQ(base::seeds.seed_in_use, 1234u);
    production::make_production(1);
    EXPECT_EQ(production::production_text(), first);
    EXPECT_EQ(make("FFFFFFFFFFFFFFFF", {"F(0.5)=G"}, 1, 1234).production, first);

    base::settings.random_seed = 1;
    production::make_production(1);
    EXPECT_LE(base::seeds.seed_in_use, 5841u);
    // The clock seed is kept as well, so clearing the flag later repeats this production.
    EXPECT_EQ(base::seeds.kept_seed, base::seeds.seed_in_use);
}

// The production dialog's seed field must hold the seed that makes the production in
// memory again, not the fresh seed the passes took after it; that one is named apart.
TEST_F(ProductionEngine, TheDialogShowsTheSeedThatMakesTheProductionAgain) {
    rules::rule_set.axiom = "F";
    rules::rule_set.rules = {"F(0.5)=FG"};
    base::settings.max_production_size = 1 << 16;
    const interp::PassInput input = {"F", 1, 90.0, 1.0f};
    struct Case {
        int random_seed;
        unsigned kept_seed;
        bool notes_differ;  // the passes took a clock seed of their own
    };
    for (const Case c : {Case{0, 4321, false}, Case{1, 0, true}}) {
        SCOPED_TRACE(c.random_seed);
        base::settings.random_seed = c.random_seed;
        base::seeds.kept_seed = c.kept_seed;
        production::make_production(4);
        const unsigned made_with = base::seeds.seed_in_use;
        production::ShownSeeds shown = production::shown_seeds();
        EXPECT_EQ(shown.field, made_with);
        EXPECT_FALSE(shown.notes_differ);

        // A clock seed changes with the hundredths of a second: pass until the passes
        // get one that differs (or, with the random-seed flag off, for a while).
        for (int tries = 0; tries < (c.random_seed ? 300 : 20); ++tries) {
            interp::interpret_production(input, {[](interp::NotePass&, void*) {}, nullptr});
            if (base::seeds.seed_in_use != made_with) break;
            usleep(10000);
        }
        shown = production::shown_seeds();
        EXPECT_EQ(shown.field, made_with);
        EXPECT_EQ(shown.notes_differ, c.notes_differ);
        if (c.notes_differ) {
            EXPECT_EQ(shown.notes_seed, base::seeds.seed_in_use);
        }

        // Remaking with the field's seed gives the production again, and one seed again.
        const std::string first = production::production_text();
        base::settings.random_seed = 0;
        base::seeds.kept_seed = shown.field;
        production::make_production(4);
        EXPECT_EQ(production::production_text(), first);
        EXPECT_FALSE(production::shown_seeds().notes_differ);
    }
}
