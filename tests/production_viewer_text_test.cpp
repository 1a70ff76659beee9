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

}  // namespace
