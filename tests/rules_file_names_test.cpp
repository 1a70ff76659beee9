// Tests of the rule set's file names and extensions.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "rules/file_names.h"
#include "rules/rule_set.h"

// Pins down how file names are derived from a path: changing the extension, taking the name part,
// filling in a rule set's names and finding a name that is not taken. Results go into buffers of
// the caller or of the rule set. The rule set's names follow the same extension rule as
// replace_extension, so its odd results, such as "TREEout", show up there too.
TEST(RulesFileNames, ReplaceExtensionLooksOnlyAtTheNamePart) {
    // What follows the last dot of the name part is replaced and the dot stays; with no dot, the
    // extension is simply appended. Only "/" ends a folder, so in "a:b.c\d" the last dot is the
    // one before "c\d", and the result is "a:b.mid".
    struct Case {
        const char* source;
        const char* extension;
        const char* result;
    } cases[] = {
        {"/rules/TREE.QV", "out", "/rules/TREE.out"},
        {"TREE.QV", "mid", "TREE.mid"},
        {"TREE", "out", "TREEout"},
        {"/rules.d/TREE", "out", "/rules.d/TREEout"},
        {"/a/b.c.ls", "qv", "/a/b.c.qv"},
        {"TREE.", "ini", "TREE.ini"},
        {"TREE.QV", "", "TREE."},
        {"/x/.hidden", "out", "/x/.out"},
        {"dir/", "out", "dir/out"},
        {"C:\\RULES\\TREE.QV", "out", "C:\\RULES\\TREE.out"},
        {"a:b.c\\d", "mid", "a:b.mid"},
    };
    for (const Case& c : cases) {
        char destination[rules::kFileNameSize] = "untouched";
        rules::replace_extension(c.source, destination, c.extension);
        EXPECT_STREQ(destination, c.result) << c.source;
    }
}

TEST(RulesFileNames, EmptySourceLeavesTheDestination) {
    char destination[rules::kFileNameSize] = "prod.out";
    rules::replace_extension("", destination, "out");
    EXPECT_STREQ(destination, "prod.out");
}

TEST(RulesFileNames, ReplaceExtensionMayWorkInPlaceAndCuts) {
    char name[rules::kFileNameSize] = "/w/TREE.OUT";
    // Source and destination are the same buffer, so the source must not be lost while the result
    // is written.
    rules::replace_extension(name, name, "mid");
    EXPECT_STREQ(name, "/w/TREE.mid");
    std::string long_path = "/" + std::string(300, 'd') + "/T.QV";
    char small[16];
    rules::replace_extension(long_path.c_str(), small, "out", sizeof small);
    // The path has 306 characters; the result is cut to 15 and a terminating null.
    EXPECT_EQ(std::strlen(small), sizeof small - 1);
}

TEST(RulesFileNames, NamePartIsAfterTheLastSlash) {
    EXPECT_STREQ(rules::name_part("/rules/TREE.QV"), "TREE.QV");
    EXPECT_STREQ(rules::name_part("TREE.QV"), "TREE.QV");
    EXPECT_STREQ(rules::name_part("/rules/"), "");
    // Colons and backslashes are ordinary characters of a name.
    EXPECT_STREQ(rules::name_part("a:b\\c"), "a:b\\c");
}

TEST(RulesFileNames, RuleFileSetsEveryDerivedNameButTheMapFile) {
    rules::RuleSet set;
    rules::set_rule_file_names(set, "/rules/TREE.QV");
    EXPECT_STREQ(set.rule_file_path, "/rules/TREE.QV");
    EXPECT_STREQ(set.rule_file_name, "TREE.QV");
    EXPECT_STREQ(set.production_file_name, "/rules/TREE.out");
    EXPECT_STREQ(set.midi_file_name, "/rules/TREE.mid");
    EXPECT_STREQ(set.mutation_file_name, "/rules/TREE.qv");
    // The title is the name with its extension emptied, so the dot stays; "bush" below has no dot
    // to keep.
    EXPECT_STREQ(set.production_title, "TREE.");

    rules::set_rule_file_names(set, "/rules/bush");
    EXPECT_STREQ(set.production_file_name, "/rules/bushout");
    EXPECT_STREQ(set.production_title, "bush");
}

TEST(RulesFileNames, ProductionFileSetsMidiNameAndTitle) {
    rules::RuleSet set;
    rules::set_rule_file_names(set, "/rules/TREE.QV");
    rules::set_production_file_names(set, "/work/SONG.OUT");
    EXPECT_STREQ(set.midi_file_name, "/work/SONG.mid");
    EXPECT_STREQ(set.production_title, "SONG.");
    // The names that came from the rule file stay when a production file is set afterwards.
    EXPECT_STREQ(set.production_file_name, "/rules/TREE.out");
    EXPECT_STREQ(set.rule_file_name, "TREE.QV");
}

// Stands in for a look at the disk: exactly these three names count as taken.
static bool taken_in_folder(const char* path) {
    for (const char* name : {"dir/plant.qv", "dir/plant-2.qv", "dir.v2/notes"})
        if (std::strcmp(path, name) == 0) return true;
    return false;
}

TEST(RulesFileNames, UntakenNameNumbersTheStemAndKeepsTheExtension) {
    // A free path comes back unchanged. Numbering starts at 2, so "plant.qv" passes over the taken
    // "plant-2.qv" and ends at "plant-3.qv".
    const struct {
        const char* path;
        const char* expected;
    } cases[] = {
        {"dir/free.qv", "dir/free.qv"},
        {"dir/plant.qv", "dir/plant-3.qv"},
        {"dir.v2/notes", "dir.v2/notes-2"},  // a dot in the folder is no extension
    };
    for (const auto& c : cases) {
        char name[rules::kFileNameSize];
        rules::untaken_file_name(c.path, name, taken_in_folder);
        EXPECT_STREQ(c.expected, name) << c.path;
    }
}
