// Tests of the rule file writers' bytes.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "base/report.h"
#include "base/settings.h"
#include "rules/rule_reader.h"
#include "rules/rule_set.h"
#include "rules/rule_writer.h"

namespace {

// The writers take the time as an argument instead of asking the clock, so the date line in the
// expected bytes can be computed.
const std::time_t kWhen = 914239090;  // a fixed moment in December 1998

std::vector<std::string> messages;
void keep_message(const char* text) {
    messages.push_back(text);
}

// Runs a writer on a temporary file and returns the bytes it wrote. It accepts anything that can
// be called with a FILE*, and ignores its result. The rewind is needed before reading, both to
// return to the start and because C requires repositioning between writing and reading one stream.
template <typename Writer>
std::string written(Writer writer) {
    std::FILE* file = std::tmpfile();
    writer(file);
    std::string text;
    std::rewind(file);
    // c is an int so that EOF differs from every byte value.
    for (int c; (c = std::fgetc(file)) != EOF;) text += static_cast<char>(c);
    std::fclose(file);
    return text;
}

rules::RuleSet read_back(const std::string& text) {
    std::FILE* file = std::tmpfile();
    std::fputs(text.c_str(), file);
    std::rewind(file);
    rules::RuleSet set;
    set.basic_angle = set.thickness = -1.0f;  // must be replaced by the file
    // The reader returns the depth and does not leave it to the caller to find in the set, so it
    // is stored here for the comparison.
    set.depth = rules::read_rule_stream(set, file);
    std::fclose(file);
    return set;
}

// A file that cannot be opened gives an empty string, which then fails the comparison with the
// expected bytes.
std::string read_file(const std::string& path) {
    std::string text;
    if (std::FILE* file = std::fopen(path.c_str(), "r")) {
        for (int c; (c = std::fgetc(file)) != EOF;) text += static_cast<char>(c);
        std::fclose(file);
    }
    return text;
}

rules::RuleSet sample_set() {
    rules::RuleSet set;
    // The depth is given as text only. The "4" in the expected files therefore shows that the
    // writers print depth_text and not the depth number.
    std::snprintf(set.depth_text, sizeof set.depth_text, "4");
    set.basic_angle = 22.5f;
    set.thickness = 1.0f;
    set.axiom = "F";
    set.rules = {"F=F[+F]F", "B<F=G"};
    return set;
}

std::string date() {
    // asctime ends its text with a newline, so the expected strings below add none after date().
    // Using local time here as the writers do keeps the tests independent of the time zone.
    return std::asctime(std::localtime(&kWhen));
}

}  // namespace

TEST(RulesWriter, DateLineIsTheAsctimeForm) {
    for (std::time_t t : {kWhen, std::time_t(0), std::time_t(951782400), std::time_t(2000000000)}) {
        EXPECT_EQ(rules::date_line(t), std::asctime(std::localtime(&t)));
    }
    std::tm local{};
    // tm_year counts from 1900 and tm_mon from 0, so 98 and 11 mean December 1998. A tm_isdst of
    // -1 lets mktime find out whether summer time applies.
    local.tm_year = 98, local.tm_mon = 11, local.tm_mday = 21;
    local.tm_hour = 11, local.tm_min = 18, local.tm_sec = 10, local.tm_isdst = -1;
    EXPECT_EQ(rules::date_line(std::mktime(&local)), "Mon Dec 21 11:18:10 1998\n");
    // A day below 10 is padded with a blank, not a zero, hence the two blanks in "Dec  5".
    local.tm_mday = 5;
    EXPECT_EQ(rules::date_line(std::mktime(&local)), "Sat Dec  5 11:18:10 1998\n");
}

// The angle and thickness have three decimals, with a comment after a tab. The last line starts
// with "@", which ends the reading, and has no newline.
TEST(RulesWriter, SavedRuleFileBytes) {
    rules::RuleSet set = sample_set();
    EXPECT_EQ(
        written([&](std::FILE* f) { return rules::write_rule_file(f, set, "TREE.QV", kWhen); }),
        "# TREE.QV\n# " + date() +
            "4\t# recursion level\n22.500\t# angle\n1.000\t# thickness\n"
            "# axiom:\nF\nF=F[+F]F\nB<F=G\n@  # end");
}

TEST(RulesWriter, TemporaryFileBytes) {
    rules::RuleSet set = sample_set();
    std::string tail =
        "4\t# number of recursions\n22.500\t# angle\n1.000\t# thickness\n"
        "# axiom:\nF\n# Transformation rules:\nF=F[+F]F\nB<F=G\n@\t# end";
    std::string head =
        "# Quarv temporary file. Transformation rules currently in Quarv's memory\n# " + date();
    // The lambda refers to set instead of copying it, so the second call sees the file name filled
    // in between. An empty name is written as "(none)".
    auto text = [&] {
        return written(
            [&](std::FILE* f) { return rules::write_temporary_rule_file(f, set, kWhen); });
    };
    EXPECT_EQ(text(), head + "# Current rulefile: (none)\n" + tail);
    std::snprintf(set.rule_file_name, sizeof set.rule_file_name, "TREE.QV");
    EXPECT_EQ(text(), head + "# Current rulefile: TREE.QV\n" + tail);
}

// This format writes the numbers with six decimals and no comments beside them.
TEST(RulesWriter, MutatedRulesBytes) {
    rules::RuleSet set = sample_set();
    std::snprintf(set.rule_file_name, sizeof set.rule_file_name, "TREE.QV");
    EXPECT_EQ(
        written([&](std::FILE* f) { return rules::write_mutated_rules(f, set, "M.QV", kWhen); }),
        "# Quarv Mutation M.QV\n# " + date() +
            "# Current rulefile: TREE.QV\n4\n22.500000\n1.000000\nF\nF=F[+F]F\nB<F=G\n@");
}

TEST(RulesWriter, EveryFormatReadsBackToTheSameRules) {
    rules::RuleSet set = sample_set();
    // Three decimals store 25.4567 as 25.457, which is 0.0003 off and within the 0.0005 allowed
    // for the first two formats. The third has six decimals and a tighter bound.
    set.basic_angle = 25.4567f;
    // 3.25 is exact both in binary and in three decimals, so the thickness can be compared for
    // equality below.
    set.thickness = 3.25f;
    set.rules.push_back("X=" + std::string(2000, 'F') + "[+X]");  // longer than any line limit
    set.rules.push_back("A<B>C(0.5)=D=E");
    const std::string texts[] = {
        written([&](std::FILE* f) { return rules::write_rule_file(f, set, "T.QV", kWhen); }),
        written([&](std::FILE* f) { return rules::write_temporary_rule_file(f, set, kWhen); }),
        written([&](std::FILE* f) { return rules::write_mutated_rules(f, set, "T.QV", kWhen); }),
    };
    const float angle_precision[] = {0.0005f, 0.0005f, 0.0000005f};
    for (int i = 0; i < 3; ++i) {
        rules::RuleSet back = read_back(texts[i]);
        EXPECT_EQ(back.depth, 4) << i;
        EXPECT_EQ(back.axiom, set.axiom) << i;
        EXPECT_EQ(back.rules, set.rules) << i;
        EXPECT_NEAR(back.basic_angle, set.basic_angle, angle_precision[i]) << i;
        EXPECT_EQ(back.thickness, set.thickness) << i;
    }
}

// Saving touches the settings, the rule status and the disk, so each test gets reset globals and
// an empty folder. The messages are collected to check the reports of failed saves.
class RulesSave : public ::testing::Test {
   protected:
    void SetUp() override {
        base::reset_settings();
        rules::rule_status = rules::RuleStatus();
        messages.clear();
        base::set_message_hook(keep_message);
        make_dir();
    }
    void TearDown() override {
        base::set_message_hook(nullptr);
        base::reset_settings();
        rules::rule_status = rules::RuleStatus();
        // rmdir removes only an empty folder, so the tests delete the files they save in it.
        rmdir(dir.c_str());
    }
    // A folder per process: test runs of several builds may share the temporary folder.
    void make_dir() {
        dir = ::testing::TempDir() + "quarv_rules_" + std::to_string(getpid()) + "/";
        mkdir(dir.c_str(), 0700);
    }
    std::string dir;
};

TEST_F(RulesSave, SaveRuleFileMakesItTheCurrentRuleFile) {
    rules::RuleSet set = sample_set();
    std::string path = dir + "quarv_saved_TREE.QV";
    // Both flags start at 1 to show that saving clears rules_changed alone: the rules are on disk
    // now, but they are still mutated ones.
    rules::rule_status.rules_changed = 1;
    rules::rule_status.mutated = 1;
    ASSERT_EQ(rules::save_rule_file(set, path.c_str(), kWhen), 0);
    // The header names the file without its folder, so the expected bytes are made with the bare
    // name.
    EXPECT_EQ(read_file(path), written([&](std::FILE* f) {
                  return rules::write_rule_file(f, set, "quarv_saved_TREE.QV", kWhen);
              }));
    EXPECT_EQ(set.rule_file_path, path);
    EXPECT_STREQ(set.rule_file_name, "quarv_saved_TREE.QV");
    EXPECT_EQ(set.production_file_name, dir + "quarv_saved_TREE.out");
    // Unlike loading, saving does not derive a new map file name from the path.
    EXPECT_STREQ(base::settings.map_file_name, "quarv.ini");
    EXPECT_EQ(rules::rule_status.rules_changed, 0);
    EXPECT_EQ(rules::rule_status.mutated, 1);
    std::remove(path.c_str());
}

TEST_F(RulesSave, SaveMutatedRulesKeepsTheRuleFile) {
    rules::RuleSet set = sample_set();
    std::string path = dir + "quarv_saved_mutation.qv";
    rules::rule_status.rules_changed = 1;
    rules::rule_status.mutated = 1;
    ASSERT_EQ(rules::save_mutated_rules(set, path.c_str(), kWhen), 0);
    // The expected bytes are produced after the save and include the current rule file's name.
    // They match only because saving a mutation leaves that name as it was.
    EXPECT_EQ(read_file(path), written([&](std::FILE* f) {
                  return rules::write_mutated_rules(f, set, "quarv_saved_mutation.qv", kWhen);
              }));
    EXPECT_STREQ(set.rule_file_path, "");
    EXPECT_EQ(rules::rule_status.rules_changed, 0);
    EXPECT_EQ(rules::rule_status.mutated, 1);
    std::remove(path.c_str());
}

TEST_F(RulesSave, TemporaryFileGoesBackThroughReadEditedRules) {
    rules::RuleSet set = sample_set();
    // The file lives in a private folder under TMPDIR, under its own name, which the
    // editor shows; the folder and the file go when the command is done.
    setenv("TMPDIR", dir.c_str(), 1);
    std::string path;
    ASSERT_EQ(rules::save_temporary_rule_file(set, kWhen, &path), 0);
    unsetenv("TMPDIR");
    // The folder is made by the save itself, one level below TMPDIR, so its path is taken from the
    // file's.
    const std::string folder = path.substr(0, path.rfind('/'));
    EXPECT_EQ(path.substr(path.rfind('/') + 1), "QUARVDIT.TMP");
    // rfind with a start of 0 can match only at the beginning, which makes this a test that the
    // folder lies under dir.
    EXPECT_EQ(folder.rfind(dir, 0), 0u) << path;
    struct stat info;
    ASSERT_EQ(stat(folder.c_str(), &info), 0);
    // The mask drops the file type bits of st_mode and leaves the permissions: owner only, for the
    // folder here and for the file below.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    rules::RuleSet back;
    ASSERT_EQ(rules::read_edited_rules(back, path.c_str()), 0);
    EXPECT_EQ(back.rules, set.rules);
    EXPECT_STREQ(back.depth_text, "4");
    EXPECT_STREQ(back.angle_text, "22.50");
    EXPECT_STREQ(back.rule_heading, "transformation rules (2):");
    // SetUp left the flag at 0. Reading the edited file sets it, since the rules in memory may now
    // differ from those in the rule file.
    EXPECT_EQ(rules::rule_status.rules_changed, 1);
    rules::remove_temporary_rule_file(path);
    // Removing takes the folder along with the file, so stat on the folder must fail. A later read
    // returns -1 and empties the rules.
    EXPECT_NE(stat(folder.c_str(), &info), 0);
    EXPECT_EQ(rules::read_edited_rules(back, path.c_str()), -1);
    EXPECT_TRUE(back.rules.empty());
}

TEST_F(RulesSave, TwoTemporaryFilesNeverMeet) {
    rules::RuleSet set = sample_set();
    std::string first, second;
    ASSERT_EQ(rules::save_temporary_rule_file(set, kWhen, &first), 0);
    // The same rules and the same time are used on purpose: neither may decide the path, or the
    // second file would replace the first.
    ASSERT_EQ(rules::save_temporary_rule_file(set, kWhen, &second), 0);
    EXPECT_NE(first, second);
    rules::remove_temporary_rule_file(first);
    struct stat info;
    EXPECT_EQ(stat(second.c_str(), &info), 0) << "removing one took the other";
    rules::remove_temporary_rule_file(second);
}

TEST_F(RulesSave, UnwritablePathsAreReported) {
    rules::RuleSet set = sample_set();
    rules::rule_status.rules_changed = 1;
    EXPECT_EQ(rules::save_rule_file(set, "/nonexistent/T.QV", kWhen), -1);
    EXPECT_EQ(rules::save_mutated_rules(set, "/nonexistent/M.QV", kWhen), -1);
    setenv("TMPDIR", "/nonexistent", 1);
    std::string path;
    EXPECT_EQ(rules::save_temporary_rule_file(set, kWhen, &path), -1);
    unsetenv("TMPDIR");
    // One message for each failed save, in the order of the calls. The temporary file is reported
    // by its bare name, as its folder could not be made.
    EXPECT_EQ(messages,
              (std::vector<std::string>{"Unable to open file for writing.\n"
                                        "Can't write /nonexistent/T.QV: No such file or directory",
                                        "Unable to open file for writing.\n"
                                        "Can't write /nonexistent/M.QV: No such file or directory",
                                        "Unable to open temporary file for writing.\n"
                                        "Can't write QUARVDIT.TMP: No such file or directory"}));
    EXPECT_STREQ(set.rule_file_path, "");
    // A failed save must leave the flag set, because the changes are still not on disk.
    EXPECT_EQ(rules::rule_status.rules_changed, 1);
}
