// Paints the palette, icons, start-up picture and mouse pointers of quarv.dat as PCX files.
// Run through data/tools/make_art.sh; the pictures it writes are committed in data/src/.
#include <allegro.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "art_icons.h"
#include "art_palette.h"
#include "art_pictures.h"

namespace {

// Index 6 with "STARTUP" gives i06_startup.pcx in dir; the two digits keep sorted names in index
// order.
std::string object_file(const std::string& dir, int index, const std::string& name) {
    char prefix[8];
    std::snprintf(prefix, sizeof prefix, "i%02d_", index);
    std::string lower;
    // tolower is undefined for negative values other than EOF, which a plain char may hold, hence
    // the cast.
    for (char c : name) lower += char(std::tolower(static_cast<unsigned char>(c)));
    return dir + "/" + prefix + lower + ".pcx";
}

// Takes over bmp and destroys it whether or not the write worked, so callers can pass a freshly
// painted picture straight in and must not use it afterwards.
int save(BITMAP* bmp, const std::string& path, const RGB* pal) {
    const int result = save_pcx(path.c_str(), bmp, pal);
    destroy_bitmap(bmp);
    if (result != 0) std::fprintf(stderr, "make_art: cannot write %s\n", path.c_str());
    return result;
}

// Reads a binary PGM (P5, maxval 255) such as ImageMagick writes.
int read_pgm(const char* path, art::Coverage& out, std::vector<unsigned char>& store) {
    FILE* f = std::fopen(path, "rb");
    if (!f) return -1;
    int maxval = 0;
    const int fields = std::fscanf(f, "P5 %d %d %d", &out.width, &out.height, &maxval);
    // A single whitespace byte ends the header. A space at the end of the format would skip more
    // and swallow first pixels with values such as 10 or 32.
    std::fgetc(f);
    if (fields != 3 || maxval != 255 || out.width <= 0 || out.height <= 0) {
        std::fclose(f);
        return -1;
    }
    store.resize(size_t(out.width) * out.height);
    const size_t got = std::fread(store.data(), 1, store.size(), f);
    std::fclose(f);
    // out only borrows the pixels, so store must outlive it and must not be resized meanwhile. A
    // short file returns -1 with out already filled.
    out.values = store.data();
    return got == store.size() ? 0 : -1;
}

// 16 x 16 swatches of 8 x 8 pixels: the palette object is grabbed from this picture.
BITMAP* palette_swatch() {
    BITMAP* bmp = create_bitmap_ex(8, 128, 128);
    // Index 20 lands in column 4, row 1, which is x 32..39, y 8..15; rectfill includes both
    // corners, hence the + 7.
    for (int i = 0; i < PAL_SIZE; ++i)
        rectfill(bmp, (i % 16) * 8, (i / 16) * 8, (i % 16) * 8 + 7, (i / 16) * 8 + 7, i);
    return bmp;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr,
                     "usage: make_art OUTPUT_DIR FONT_PICTURE LABEL_FONT_PICTURE TITLE_PGM\n");
        return 2;
    }
    const std::string dir = argv[1];
    if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0) return 1;
    set_color_conversion(COLORCONV_NONE);
    PALETTE pal;
    // Must come before the painting: paint_startup looks its colours up in pal, and each picture
    // is saved with it.
    art::build_palette(pal);
    FONT* font = load_font(argv[2], nullptr, nullptr);
    FONT* label_font = load_font(argv[3], nullptr, nullptr);
    if (!font || !label_font) {
        std::fprintf(stderr, "make_art: cannot read the font pictures %s, %s\n", argv[2], argv[3]);
        return 1;
    }
    art::Coverage title;
    std::vector<unsigned char> title_store;
    if (read_pgm(argv[4], title, title_store) != 0) {
        std::fprintf(stderr, "make_art: cannot read the title picture %s\n", argv[4]);
        return 1;
    }

    int failures = 0;
    // Same order as kStates and as the object offsets in Icon: N is + 0, D is + 1, S is + 2.
    const char kStateLetter[3] = {'N', 'D', 'S'};
    const art::State kStates[3] = {art::State::kNormal, art::State::kDisabled,
                                   art::State::kSelected};
    for (int i = 0; i < art::kIconCount; ++i) {
        const art::Icon& icon = art::kIcons[i];
        for (int s = 0; s < 3; ++s) {
            const std::string name = std::string(icon.name) + "_" + kStateLetter[s];
            // A failed write adds 1 and the loop goes on, so one run can report several files that
            // cannot be written.
            failures += save(art::paint_icon(icon, kStates[s], pal, label_font),
                             object_file(dir, icon.first_object + s, name), pal) != 0;
        }
    }
    failures +=
        save(art::paint_startup(pal, font, title), object_file(dir, 6, "STARTUP"), pal) != 0;
    failures += save(palette_swatch(), object_file(dir, 22, "PALETTE"), pal) != 0;
    const struct {
        int index;
        const char* name;
        art::Pointer pointer;
    } pointers[] = {{26, "POINTER_POSITION", art::Pointer::kPositionBar},
                    {46, "POINTER_PRODUCING", art::Pointer::kProducing},
                    {48, "POINTER_INTERPRETING", art::Pointer::kInterpreting},
                    {49, "POINTER_LIMITS", art::Pointer::kFindingLimits}};
    for (const auto& p : pointers)
        failures +=
            save(art::paint_pointer(p.pointer), object_file(dir, p.index, p.name), pal) != 0;
    destroy_font(font);
    destroy_font(label_font);
    // A raw count could read as success: many systems keep only the low 8 bits of the exit status,
    // turning 256 into 0.
    return failures == 0 ? 0 : 1;
}
