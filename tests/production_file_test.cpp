// Tests of saving and reading production files.
#include "production/production_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "base/report.h"
#include "base/settings.h"
#include "production/production_engine.h"
#include "production/production_store.h"
#include "rules/rule_set.h"

namespace {

// Checks writing a production to a file and reading one back, through a fixture that owns a
// scratch file and collects the reported messages. Settings, the message hook, the production
// buffers and rules::rule_set are shared by the whole process, so the fixture resets them around
// each test. Making a production uses the global rule set, while reading a file fills in the names
// of the fixture's own set.
std::vector<std::string> messages;
void keep_message(const char* text) {
    messages.push_back(text);
}

class ProductionFile : public ::testing::Test {
   protected:
    void SetUp() override {
        base::reset_settings();
        messages.clear();
        base::set_message_hook(keep_message);
    }
    void TearDown() override {
        base::set_message_hook(nullptr);
        production::release_buffers();
        rules::rule_set = rules::RuleSet();
        base::reset_settings();
        // A test that stopped before writing has no file here; remove then only returns an error,
        // which is ignored.
        std::remove(path.c_str());
    }
    void write(const std::string& text) {
        std::FILE* out = std::fopen(path.c_str(), "w");
        // The size comes from the string, so an empty text leaves an existing file of zero bytes,
        // which the size cases need.
        std::fwrite(text.data(), 1, text.size(), out);
        std::fclose(out);
    }
    // One file per test and process: tests and test runs may go on at the same time.
    std::string path = ::testing::TempDir() + "quarv_" + std::to_string(getpid()) + "_" +
                       ::testing::UnitTest::GetInstance()->current_test_info()->name() +
                       "_TREE.OUT";
    rules::RuleSet set;
};

}  // namespace

TEST_F(ProductionFile, SavedProductionComesBackWithOneMoreNewline) {
    rules::rule_set.axiom = "F";
    rules::rule_set.rules = {"F=F[+F]F"};
    base::settings.random_seed = 0;
    ASSERT_EQ(production::make_production(3), 0);
    std::string made = production::production_text();
    ASSERT_EQ(production::save_production_file(path.c_str()), 0);
    // Dropping the buffers first means the text compared below can only have come from the file.
    production::release_buffers();
    ASSERT_EQ(production::get_production_file(set, path.c_str()), 0);
    // Saving ends the text with a newline and reading keeps it as part of the production, so the
    // length grows by one too.
    EXPECT_EQ(production::production_text(), made + "\n");
    EXPECT_EQ(production::production_length(), static_cast<long>(made.size()) + 1);
    // Cutting three characters from "..._TREE.OUT" leaves the dot, so the title expected below
    // ends in "TREE.".
    std::string stem = path.substr(0, path.size() - 3);
    EXPECT_EQ(set.midi_file_name, stem + "mid");
    EXPECT_EQ(set.production_title, stem.substr(stem.rfind('/') + 1));
    EXPECT_TRUE(messages.empty());
}

TEST_F(ProductionFile, ReadsAtMostMaximumSizeMinusTen) {
    // With a size of 100, 90 characters fit and 91 don't. A size of 10 admits just an empty file,
    // and below 10 even that is refused.
    struct Case {
        long characters;
        int size;
        int result;
    } cases[] = {{90, 100, 0}, {91, 100, -1}, {0, 10, 0}, {1, 10, -1}, {0, 9, -1}, {0, 0, -1}};
    for (const Case& c : cases) {
        messages.clear();
        write(std::string(c.characters, 'F'));
        base::settings.max_production_size = c.size;
        EXPECT_EQ(production::get_production_file(set, path.c_str()), c.result) << c.characters;
        if (c.result == 0) {
            EXPECT_EQ(production::production_length(), c.characters);
            EXPECT_TRUE(messages.empty());
        } else {
            // The 90 characters read by the first case must be gone after the second one fails.
            EXPECT_STREQ(production::production_text(), "");
            EXPECT_EQ(messages, std::vector<std::string>{"Out of string space"});
        }
    }
}

TEST_F(ProductionFile, ReadsIntoABufferOfTheSizeThatHoldsNow) {
    rules::rule_set.axiom = "F";
    base::settings.max_production_size = 20;
    ASSERT_EQ(production::make_production(0), 0);
    base::settings.max_production_size = 2000;
    // 1990 is the limit for a size of 2000 and far more than the buffers made for a size of 20
    // hold.
    write(std::string(1990, 'G'));
    ASSERT_EQ(production::get_production_file(set, path.c_str()), 0);
    EXPECT_EQ(production::production_length(), 1990);
}

TEST_F(ProductionFile, FailuresOfOpeningAndAllocating) {
    EXPECT_EQ(production::get_production_file(set, "/nonexistent/P.OUT"), -1);
    EXPECT_TRUE(messages.empty());  // the command ends quietly
    EXPECT_STREQ(set.midi_file_name, "");
    EXPECT_EQ(production::save_production_file("/nonexistent/P.OUT"), -1);
    // The file has to exist, or reading would end at opening and not reach the allocation.
    write("F");
    base::settings.max_production_size = -1024;
    EXPECT_EQ(production::get_production_file(set, path.c_str()), -1);
    // The list covers the whole test: one text from the failed save, its two literals joined, then
    // one from the failed allocation.
    EXPECT_EQ(messages,
              (std::vector<std::string>{"Unable to open file for writing.\n"
                                        "Can't write /nonexistent/P.OUT: No such file or directory",
                                        "Memory Allocation Error"}));
}

TEST_F(ProductionFile, NoProductionSavesALineEnd) {
    ASSERT_EQ(production::save_production_file(path.c_str()), 0);
    std::FILE* in = std::fopen(path.c_str(), "r");
    EXPECT_EQ(std::fgetc(in), '\n');
    EXPECT_EQ(std::fgetc(in), EOF);
    std::fclose(in);
}
