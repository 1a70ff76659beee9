// Tests of the rule file reader and its line cleaning.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "base/report.h"
#include "base/settings.h"
#include "rules/clean_line.h"
#include "rules/rule_reader.h"
#include "rules/rule_set.h"

namespace {

// The hook function has no object to write to, so the messages are kept at namespace scope.
// RulesLoad empties the list before each test, and tests that load more than once clear it in
// between.
std::vector<std::string> messages;
void keep_message(const char* text) {
    messages.push_back(text);
}

// Holds a text as an open temporary file. It is rewound after writing so that the reader starts at
// the first byte, and closing it in the destructor also deletes it.
struct Stream {
    explicit Stream(const std::string& text) {
        file = std::tmpfile();
        std::fputs(text.c_str(), file);
        std::rewind(file);
    }
    ~Stream() { std::fclose(file); }
    std::FILE* file;
};

// Returns what the reader returns: the depth, or kReadBadNumber for a number that does not fit. A
// caller that leaves problem null gets only that code, not the text of the error.
int read_text(rules::RuleSet& set, const std::string& text, base::Result* problem = nullptr) {
    Stream in(text);
    return rules::read_rule_stream(set, in.file, problem);
}

std::string tree_path() {
    return std::string(QUARV_TEST_DATA) + "/rules_tree.qv";
}

}  // namespace

// The cases fix the order of the rules: white space goes even inside a line, "#" cuts off the
// rest, and a newline ends the line, so "A=B\nC=D" keeps only its first half. An "@" inside the
// text stays.
TEST(RulesCleanLine, RemovesBlanksAndComments) {
    struct Case {
        const char* line;
        const char* cleaned;
    } cases[] = {
        {"  5  # depth", "5"},
        {"F = F [ + F ] F", "F=F[+F]F"},
        {"\tF\r\v\f< A = F F\n", "F<A=FF"},
        {"# only a comment", ""},
        {"A=B\nC=D", "A=B"},
        {"x@y # @", "x@y"},
        {"", ""},
    };
    for (const Case& c : cases) {
        // clean_line edits its argument in place, so each literal is copied to a writable buffer
        // first.
        char text[64];
        std::snprintf(text, sizeof text, "%s", c.line);
        rules::clean_line(text);
        EXPECT_STREQ(text, c.cleaned) << c.line;
    }
}

// Only the start of a line decides: at most one sign, then dots if there are some, then a digit.
// So "..5" and "+7x" are numbers, while "--5" and ".-5" are not, and neither is a sign or dot
// alone.
TEST(RulesCleanLine, TellsNumberLines) {
    struct Case {
        const char* line;
        bool number;
    } cases[] = {
        {"5", true},  {"22.5", true}, {"-.5", true},  {"+.5", true},  {"..5", true}, {".5", true},
        {"-5", true}, {"+7x", true},  {"-F", false},  {"-.F", false}, {"F", false},  {".", false},
        {"-", false}, {"", false},    {"--5", false}, {".-5", false}, {"e5", false},
    };
    for (const Case& c : cases) EXPECT_EQ(rules::is_number_line(c.line), c.number) << c.line;
}

// The first three number lines are depth, angle and thickness, wherever they stand; the first
// other line is the axiom and later ones are rules. In "1 2 3 4 X 5 A=B" the 4 and the 5 are
// therefore skipped. A line that starts with "@" after cleaning ends the reading, but "A=B@C" is
// an ordinary rule.
TEST(RulesReader, RolesFollowFromKindAndOrder) {
    struct Case {
        const char* text;
        int depth;
        float angle;
        float thickness;
        const char* axiom;
        std::vector<std::string> rules;
    } cases[] = {
        {"5\n22.5\n1.5\nF\nF=F[+F]F\n", 5, 22.5f, 1.5f, "F", {"F=F[+F]F"}},
        {"F\n3\n25\n", 3, 25.0f, 10.0f, "F", {}},
        {"1\n2\n3\n4\nX\n5\nA=B\n", 1, 2.0f, 3.0f, "X", {"A=B"}},
        {"-4\nF\n", 0, 10.0f, 10.0f, "F", {}},
        {"\n\n  # nothing\nF\n\nF=FF\n", 0, 10.0f, 10.0f, "F", {"F=FF"}},
        {"F\nA=B\n@\nC=D\n", 0, 10.0f, 10.0f, "F", {"A=B"}},
        {"F\n  @ stop\nC=D\n", 0, 10.0f, 10.0f, "F", {}},
        {"F\nA=B@C\n", 0, 10.0f, 10.0f, "F", {"A=B@C"}},
        {"F\n-F=G\nX", 0, 10.0f, 10.0f, "F", {"-F=G", "X"}},
        {"F\r\nF=F+F\r\n", 0, 10.0f, 10.0f, "F", {"F=F+F"}},
    };
    for (const Case& c : cases) {
        // A new set for each case lets the default angle and thickness of 10 show where the text
        // gives none.
        rules::RuleSet set;
        EXPECT_EQ(read_text(set, c.text), c.depth) << c.text;
        EXPECT_EQ(set.basic_angle, c.angle) << c.text;
        EXPECT_EQ(set.thickness, c.thickness) << c.text;
        EXPECT_EQ(set.axiom, c.axiom) << c.text;
        EXPECT_EQ(set.rules, c.rules) << c.text;
    }
}

TEST(RulesReader, KeepsWhatTheStreamLacks) {
    rules::RuleSet set;
    read_text(set, "4\n30\n2\nA\nA=AB\n");
    // The depth is the return value and is not carried over: a stream without numbers gives 0,
    // although the angle and thickness of the earlier read stay. The old rules go even when no new
    // ones follow.
    EXPECT_EQ(read_text(set, "B=C\n"), 0);
    EXPECT_EQ(set.axiom, "B=C");  // the first non-number line is the axiom, whatever it holds
    EXPECT_TRUE(set.rules.empty());
    EXPECT_EQ(set.basic_angle, 30.0f);
    EXPECT_EQ(set.thickness, 2.0f);
    // A stream with only a number has no line for the axiom, so the one from the read before
    // stays.
    read_text(set, "7\n");
    EXPECT_EQ(set.axiom, "B=C");
}

TEST(RulesReader, ReadsLongLinesWhole) {
    // The rule is 1603 characters long. A reader with a fixed line buffer would split it and the
    // rest would turn up as a further rule, which the count of two below would reveal.
    std::string rule = "F=" + std::string(1000, 'F') + "+" + std::string(600, 'G');
    std::string axiom(300, 'A');
    rules::RuleSet set;
    read_text(set, axiom + "\n" + rule + "\nG=H\n");
    EXPECT_EQ(set.axiom, axiom);
    ASSERT_EQ(set.rules.size(), 2u);
    EXPECT_EQ(set.rules[0], rule);
    EXPECT_EQ(set.rules[1], "G=H");
}

// An angle or thickness beyond a float would be saved as "inf", which reads back as the
// axiom; a depth beyond int has no value at all. Such a number stops the reading.
TEST(RulesReader, RefusesNumbersThatDoNotFit) {
    struct Case {
        std::string text;
        const char* error;
    } cases[] = {
        {"3\n1e39\n10\nF\nF=F+F\n", "line 2: number out of range: 1e39"},
        {"# a comment\n\n3\n25\n-1e39 # thick\nF\n", "line 5: number out of range: -1e39"},
        {"99999999999\nF\n", "line 1: number out of range: 99999999999"},
        {"2\n1" + std::string(60, '0') + "\nF\n",
         "line 2: number out of range: 100000000000000000000000..."},
    };
    for (const Case& c : cases) {
        rules::RuleSet set;
        base::Result problem;
        // The error code takes the place of the depth, so a caller must compare the result with
        // kReadBadNumber before using it as one.
        EXPECT_EQ(read_text(set, c.text, &problem), rules::kReadBadNumber) << c.text;
        EXPECT_FALSE(problem.ok) << c.text;
        EXPECT_EQ(problem.message, c.error) << c.text;
    }
    rules::RuleSet set;
    // Here 4 and 1e400 are the fourth and fifth number lines. They have no role, so their range
    // does not matter and the depth 3 is returned.
    EXPECT_EQ(read_text(set, "3\n25\n10\nF\n4\n1e400\n"), 3) << "only three lines are numbers";
    EXPECT_EQ(set.axiom, "F");
    // The largest values that fit are numbers as before.
    EXPECT_EQ(read_text(set, "2147483647\n3.4e38\n-3.4e38\nF\n"), 2147483647);
    EXPECT_FLOAT_EQ(set.basic_angle, 3.4e38f);
    EXPECT_FLOAT_EQ(set.thickness, -3.4e38f);
    // The smallest int still fits and is then raised to 0, as other negative depths are. A value
    // too small for a float, such as 1e-60, becomes 0 and is not an error; only too large ones are
    // refused.
    EXPECT_EQ(read_text(set, "-2147483648\n1e-60\nF\n"), 0) << "a negative depth reads as 0";
    EXPECT_EQ(set.basic_angle, 0.0f);
}

TEST(RulesReader, IgnoresRuleLinesPastOneHundred) {
    std::string text = "F\n";
    // The lines run from R=0 to R=129. The first hundred are kept, so the last one is R=99 and the
    // surplus is dropped without failing the read.
    for (int i = 0; i < 130; ++i) text += "R=" + std::to_string(i) + "\n";
    rules::RuleSet set;
    read_text(set, text);
    ASSERT_EQ(set.rules.size(), static_cast<size_t>(rules::kMaxRules));
    EXPECT_EQ(set.rules.back(), "R=99");
}

// Loading changes global state: the settings, the rule status and the message hook. Each test
// starts from reset values and puts them back, so that results do not depend on the order of the
// tests.
class RulesLoad : public ::testing::Test {
   protected:
    void SetUp() override {
        base::reset_settings();
        rules::rule_status = rules::RuleStatus();
        messages.clear();
        base::set_message_hook(keep_message);
    }
    void TearDown() override {
        // Without this, messages from later tests in the same program would still go to this list.
        base::set_message_hook(nullptr);
        base::reset_settings();
        rules::rule_status = rules::RuleStatus();
    }
};

TEST_F(RulesLoad, LoadsAFileAndDerivesItsNames) {
    // The flags start at 1 so that the checks below can tell a load that clears them from one that
    // leaves them alone. The map file flag is set for the opposite reason: it must survive.
    rules::rule_status.mutated = 1;
    rules::rule_status.rules_changed = 1;
    base::settings.map_file_in_use = 1;
    rules::RuleSet set;
    std::string path = tree_path();
    // load_rule_file trims the path in the caller's array, so it needs a writable buffer and not a
    // string literal.
    char buffer[rules::kFileNameSize];
    std::snprintf(buffer, sizeof buffer, "  %s \t", path.c_str());
    ASSERT_EQ(rules::load_rule_file(set, buffer), 0);
    EXPECT_STREQ(buffer, path.c_str());  // trimmed in place
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(set.depth, 5);
    EXPECT_EQ(set.axiom, "F");
    EXPECT_EQ(set.rules, (std::vector<std::string>{"F=F[+F]F[-F]F", "B<F>A(0.5)=FF"}));
    EXPECT_STREQ(set.depth_text, "5");
    EXPECT_STREQ(set.angle_text, "22.50");
    EXPECT_STREQ(set.thickness_text, "1.50");
    EXPECT_STREQ(set.rule_heading, "transformation rules (2):");
    EXPECT_EQ(rules::rule_status.mutated, 0);
    EXPECT_EQ(rules::rule_status.rules_changed, 0);
    EXPECT_EQ(base::settings.map_file_in_use, 1);
    // Cutting two characters removes "qv" but keeps the dot, so stem + "out" is the full path
    // ending in "rules_tree.out". The mutation file name, stem + "qv", comes out equal to the path
    // of the rule file itself.
    std::string stem = path.substr(0, path.size() - 2);
    EXPECT_EQ(set.rule_file_path, path);
    EXPECT_STREQ(set.rule_file_name, "rules_tree.qv");
    EXPECT_EQ(set.production_file_name, stem + "out");
    EXPECT_EQ(set.midi_file_name, stem + "mid");
    EXPECT_EQ(set.mutation_file_name, stem + "qv");
    EXPECT_STREQ(set.production_title, "rules_tree.");
    EXPECT_EQ(base::settings.map_file_name, stem + "ini");
    EXPECT_EQ(rules::rule_list_text(set), "F=F[+F]F[-F]F\nB<F>A(0.5)=FF\n");
}

TEST_F(RulesLoad, MissingFileEmptiesTheTableWithAMessage) {
    rules::RuleSet set;
    set.rules = {"A=B"};
    set.axiom = "A";
    // An array, because the path is edited in place.
    char path[] = "/nonexistent/NOPE.QV";
    EXPECT_EQ(rules::load_rule_file(set, path), -1);
    EXPECT_EQ(messages, std::vector<std::string>{
                            "File not found\n"
                            "Can't read /nonexistent/NOPE.QV: No such file or directory"});
    // A failed load does not keep the old rules. The path becomes empty and the derived names fall
    // back to their defaults.
    EXPECT_TRUE(set.rules.empty());
    EXPECT_STREQ(set.rule_file_path, "");
    EXPECT_STREQ(set.production_file_name, "prod.out");
    EXPECT_STREQ(base::settings.map_file_name, "quarv.ini");
}

TEST_F(RulesLoad, BadNumberEmptiesTheTableAndNamesFileAndLine) {
    const std::string path = testing::TempDir() + "/huge_angle.ls";
    std::FILE* out = std::fopen(path.c_str(), "w");
    ASSERT_NE(out, nullptr);
    std::fputs("3\n1e39\n10\nF\nF=F+F\n", out);
    std::fclose(out);
    rules::RuleSet set;
    set.rules = {"A=B"};
    char buffer[rules::kFileNameSize];
    std::snprintf(buffer, sizeof buffer, "%s", path.c_str());
    // The range error is found while reading, after the file was opened, yet the load reports it
    // as -1 like a missing file. read_edited_rules below passes kReadBadNumber on instead.
    EXPECT_EQ(rules::load_rule_file(set, buffer), -1);
    EXPECT_EQ(messages, std::vector<std::string>{path + " line 2: number out of range: 1e39"});
    EXPECT_TRUE(set.rules.empty());
    EXPECT_EQ(set.axiom, "");
    EXPECT_STREQ(set.rule_file_path, "") << "the file did not become the rule file";
    // The next call gives the same message again; without clearing, the list would hold two.
    messages.clear();
    EXPECT_EQ(rules::read_edited_rules(set, path.c_str()), rules::kReadBadNumber);
    EXPECT_EQ(messages, std::vector<std::string>{path + " line 2: number out of range: 1e39"});
    EXPECT_TRUE(set.rules.empty());
    EXPECT_STREQ(set.depth_text, "0");
}

// Trimming leaves an empty path, which counts as no request at all. The result is -1 as for a
// missing file, but the rules stay and no message appears.
TEST_F(RulesLoad, BlankPathChangesNothingAndSaysNothing) {
    rules::RuleSet set;
    set.rules = {"A=B"};
    char path[] = " \t \n";
    EXPECT_EQ(rules::load_rule_file(set, path), -1);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(set.rules.size(), 1u);
}

// File names may hold blanks and "#": only the white space around a path goes.
TEST_F(RulesLoad, PathKeepsBlanksAndHashInsideIt) {
    std::string folder = testing::TempDir() + "/my rules #1";
    // The result is not needed: a folder left by an earlier run serves as well, and if there is
    // none the fopen below fails the test.
    mkdir(folder.c_str(), 0755);
    std::string path = folder + "/a tree.ls";
    std::FILE* out = std::fopen(path.c_str(), "w");
    ASSERT_NE(out, nullptr);
    std::fputs("2\nF\nF=FF\n", out);
    std::fclose(out);
    rules::RuleSet set;
    char buffer[rules::kFileNameSize];
    std::snprintf(buffer, sizeof buffer, " %s\n", path.c_str());
    ASSERT_EQ(rules::load_rule_file(set, buffer), 0);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(set.rule_file_path, path);
    EXPECT_STREQ(set.rule_file_name, "a tree.ls");
    EXPECT_EQ(set.rules, std::vector<std::string>{"F=FF"});
}

// A rule file that is there but cannot be read says so, with the reason, instead of
// "File not found"; a FIFO is refused without waiting for a writer.
TEST_F(RulesLoad, FilesThatAreThereButCannotBeRead) {
    const std::string folder =
        ::testing::TempDir() + "quarv_rules_folder_" + std::to_string(getpid());
    const std::string fifo = folder + ".ls";
    mkdir(folder.c_str(), 0700);
    // A plain open of a FIFO for reading blocks until someone opens it for writing. Nobody does
    // here, so a reader that opened it that way would hang the test.
    mkfifo(fifo.c_str(), 0600);
    const struct {
        std::string path;
        std::string message;
    } cases[] = {
        {folder, "Can't read " + folder + ": Is a directory"},
        {fifo, "Can't read " + fifo + ": Not a regular file"},
    };
    for (const auto& c : cases) {
        rules::RuleSet set;
        set.rules = {"A=B"};
        // Both cases use one list, and the comparison below expects exactly one message.
        messages.clear();
        char path[rules::kFileNameSize];
        std::snprintf(path, sizeof path, "%s", c.path.c_str());
        EXPECT_EQ(rules::load_rule_file(set, path), -1);
        EXPECT_EQ(messages, std::vector<std::string>{c.message});
        EXPECT_TRUE(set.rules.empty());
        EXPECT_STREQ(set.rule_file_path, "");
        // The editor's path through the reader refuses the same files with the same -1.
        EXPECT_EQ(rules::read_edited_rules(set, c.path.c_str()), -1);
    }
    // The folder was never filled, so rmdir is enough.
    rmdir(folder.c_str());
    std::remove(fifo.c_str());
}

// A typed angle or thickness that is no finite float keeps the old value and shows it
// again, so that Save Rule File As never writes a number that does not read back.
TEST(TypedNumbers, OnlyFiniteFloatsAreTaken) {
    // A refused entry is replaced by the old value with two decimals, so "1e39" turns into
    // "10.00". An accepted one stays as typed: "25" is not rewritten as "25.00". Text without a
    // number, such as "abc", is taken as 0.
    struct Case {
        const char* typed;
        bool taken;
        float value;       // the value afterwards, from 10
        const char* text;  // the field afterwards
    };
    const Case cases[] = {
        {"25", true, 25.0f, "25"},       {"-7.5", true, -7.5f, "-7.5"},
        {"1e39", false, 10.0f, "10.00"}, {"-1e39", false, 10.0f, "10.00"},
        {"inf", false, 10.0f, "10.00"},  {"nan", false, 10.0f, "10.00"},
        {"abc", true, 0.0f, "abc"},
    };
    for (const Case& c : cases) {
        char text[rules::kNumberTextSize];
        std::snprintf(text, sizeof text, "%s", c.typed);
        // Set again for each case, so that a refused entry has a known value to fall back to.
        float value = 10.0f;
        EXPECT_EQ(rules::take_typed_number(text, sizeof text, &value), c.taken) << c.typed;
        EXPECT_EQ(value, c.value) << c.typed;
        EXPECT_STREQ(text, c.text) << c.typed;
    }
}
