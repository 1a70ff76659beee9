// Names of saved drawings and screen dumps, and the palette pictures are saved with.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "draw/picture_names.h"
#include "draw/picture_palette.h"

namespace {

namespace fs = std::filesystem;

// Each test runs in a fresh current directory, as the commands write there.
class DrawPictureNames : public ::testing::Test {
   protected:
    void SetUp() override {
        old_dir_ = fs::current_path();
        // mkdtemp writes the generated name over the X characters, so the pattern has to be a
        // writable array and not a pointer to a literal.
        char pattern[] = "/tmp/quarv-draw-names-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        fs::current_path(dir_);
    }
    void TearDown() override {
        // The process must leave the directory before it is deleted, or the next test would start
        // in a current directory that no longer exists.
        fs::current_path(old_dir_);
        fs::remove_all(dir_);
    }
    static void touch(const std::string& name) { std::fclose(std::fopen(name.c_str(), "w")); }
    static std::string next(const char* format, int count, const char* type) {
        char name[32];
        // Turns the failure code into a text no real name can equal, so the tests compare strings
        // in both cases. The longest name here, "scrdmp00.PCX", needs 13 of the 32 bytes.
        if (draw::free_picture_name(format, count, type, name, sizeof name) != 0) return "(none)";
        return name;
    }
    fs::path old_dir_, dir_;
};

// Covers a gap in the numbers (000 and 002 present give 001) and shows that types are counted
// apart: two PCX files leave draw000.BMP free.
TEST_F(DrawPictureNames, DrawingsTakeTheFirstFreeNumberOfTheirType) {
    const struct {
        std::vector<std::string> present;
        const char* type;
        const char* expected;
    } cases[] = {
        {{}, "PCX", "draw000.PCX"},
        {{"draw000.PCX"}, "PCX", "draw001.PCX"},
        {{"draw000.PCX", "draw002.PCX"}, "PCX", "draw001.PCX"},
        {{"draw000.PCX", "draw001.PCX"}, "BMP", "draw000.BMP"},
        {{"draw000.BMP", "draw000.PCX"}, "TGA", "draw000.TGA"},
    };
    for (const auto& c : cases) {
        for (const std::string& f : c.present) touch(f);
        EXPECT_EQ(next(draw::kDrawingNameFormat, draw::kDrawingNames, c.type), c.expected);
        // Empties the directory again, since the cases share it and a leftover file would shift
        // the next expected number.
        for (const std::string& f : c.present) fs::remove(f);
    }
}

TEST_F(DrawPictureNames, ScreenDumpsFollowOneAnother) {
    for (const char* expected : {"scrdmp00.PCX", "scrdmp01.PCX", "scrdmp02.PCX"}) {
        const std::string name = next(draw::kScreenDumpNameFormat, draw::kScreenDumpNames, "PCX");
        EXPECT_EQ(name, expected);
        // The name becomes taken only once the file exists; without this the search would return
        // scrdmp00.PCX three times.
        touch(name);
    }
}

TEST_F(DrawPictureNames, ASeriesWithEveryNameTakenHasNoFreeName) {
    char name[32];
    // Fills the two-digit series, 00 to 99; the other type must still start at 00.
    for (int n = 0; n < 100; ++n) {
        std::snprintf(name, sizeof name, "scrdmp%02d.BMP", n);
        touch(name);
    }
    EXPECT_EQ(next(draw::kScreenDumpNameFormat, draw::kScreenDumpNames, "BMP"), "(none)");
    EXPECT_EQ(next(draw::kScreenDumpNameFormat, draw::kScreenDumpNames, "PCX"), "scrdmp00.PCX");

    for (int n = 0; n < 1000; ++n) {
        std::snprintf(name, sizeof name, "draw%03d.PCX", n);
        touch(name);
    }
    EXPECT_EQ(next(draw::kDrawingNameFormat, draw::kDrawingNames, "PCX"), "(none)");
    // Freeing the very last number shows that the search reaches 999 and does not stop one short.
    fs::remove("draw999.PCX");
    EXPECT_EQ(next(draw::kDrawingNameFormat, draw::kDrawingNames, "PCX"), "draw999.PCX");
}

// The table is the data file's palette: the colours of the 256-colour palette picture,
// whose components the picture stores as 8 bits and the library reads back divided by 4.
TEST(DrawPicturePalette, IsTheDataFilesPalette) {
    const std::string path = std::string(QUARV_SOURCE_DIR) + "/data/src/i22_palette.pcx";
    std::FILE* f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr) << path;
    // One marker byte and 256 * 3 colour bytes make 769. They are unsigned so that components
    // above 127 do not turn negative before the division.
    unsigned char tail[769];
    ASSERT_EQ(std::fseek(f, -769, SEEK_END), 0);
    ASSERT_EQ(std::fread(tail, 1, sizeof tail, f), sizeof tail);
    std::fclose(f);
    ASSERT_EQ(tail[0], 12);  // the marker of a 256-colour palette
    // Colour i starts at tail[1 + 3 * i], so the last component, i = 255 and c = 2, is tail[768].
    // Dividing by 4 maps 0 to 255 onto 0 to 63, and 255 becomes 63.
    for (int i = 0; i < draw::kPaletteSize; ++i)
        for (int c = 0; c < 3; ++c)
            ASSERT_EQ(draw::kPicturePalette[i][c], tail[1 + 3 * i + c] / 4)
                << "index " << i << ": run src/draw/make_picture_palette.py";
}

}  // namespace
