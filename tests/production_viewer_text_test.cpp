// Tests of the production viewer's and size dialog's texts.
#include <gtest/gtest.h>

#include <string>

#include "production/production_store.h"
#include "production/production_view.h"

namespace {

class ViewerText : public ::testing::Test {
   protected:
    void TearDown() override { production::release_buffers(); }
    // Makes text the production, inside a buffer as the engine leaves it.
    void produce(const std::string& text) {
        ASSERT_TRUE(production::renew_buffers(static_cast<long>(text.size()) + 10, 1));
        char* buffer = production::buffer(0);
        text.copy(buffer, text.size());
        buffer[text.size()] = '\0';
        production::set_production(buffer, static_cast<long>(text.size()));
    }
};

TEST_F(ViewerText, ShowsTheProductionWithItsFileLineEnd) {
    EXPECT_EQ(production::viewer_text(), "(empty)");
    EXPECT_EQ(production::length_line(), "Length: 0");

    produce("F[+F]F");
    EXPECT_EQ(production::viewer_text(), "F[+F]F\n");
    EXPECT_EQ(production::length_line(), "Length: 6");
    EXPECT_STREQ(production::production_text(), "F[+F]F");  // the production itself stays

    produce(std::string(2000000, 'F'));
    EXPECT_EQ(production::viewer_text().size(), 2000001u);
    EXPECT_EQ(production::length_line(), "Length: 2000000");
}

TEST(SizeDialog, MegabytesSetTheSizeWhenAboveZero) {
    struct Case {
        const char* text;
        int size;  // from a size of 2 MB
    };
    const Case cases[] = {
        {"8", 8388608}, {"1", 1048576}, {"99", 103809024}, {"08", 8388608}, {"3x", 3145728},
        {"", 2097152},  {"0", 2097152}, {"-3", 2097152},   {"x", 2097152},  {" 4", 4194304},
    };
    for (const Case& c : cases)
        EXPECT_EQ(production::size_from_megabytes(c.text, 2097152), c.size) << c.text;
    // The field shows whole megabytes: a size set in kilobytes (-s) is rounded down.
    EXPECT_EQ(production::megabyte_text(8388608), "8");
    EXPECT_EQ(production::megabyte_text(524288), "0");
    EXPECT_EQ(production::megabyte_text(3 * 1048576 + 5), "3");
}

// The production dialog: -S1 must not show "0 Megabytes", and a size that is no whole
// number of megabytes must come back from Continue unchanged.
TEST(ProductionDialog, SizeFieldShowsKilobytesBelowOrBetweenMegabytes) {
    struct Case {
        int size;  // bytes
        const char* text;
        const char* unit;
    };
    const Case cases[] = {
        {2097152, "2", "Megabytes"},          {1048576, "1", "Megabytes"},
        {524288, "512", "Kilobytes"},         {1024, "1", "Kilobytes"},
        {1572864, "1536", "Kilobytes"},       {0, "0", "Kilobytes"},
        {2147482624, "2097151", "Kilobytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        const production::SizeField field = production::production_size_field(c.size);
        EXPECT_EQ(field.text, c.text);
        EXPECT_STREQ(field.unit, c.unit);
        // Continue with the field as shown keeps the size (0 stays as it is too).
        EXPECT_EQ(production::size_from_field(field.text.c_str(), field.unit_bytes, c.size),
                  c.size);
    }
    struct Typed {
        const char* text;
        int unit_bytes;
        int size;  // from a size of 512 KB
    };
    const Typed typed[] = {
        {"256", 1024, 262144},     {"3", 1048576, 3145728},       {"0", 1024, 524288},
        {"-5", 1024, 524288},      {"x", 1024, 524288},           {"2097152", 1024, 524288},
        {"2048", 1048576, 524288}, {"2047", 1048576, 2146435072},
    };
    for (const Typed& t : typed)
        EXPECT_EQ(production::size_from_field(t.text, t.unit_bytes, 524288), t.size) << t.text;
}

}  // namespace
