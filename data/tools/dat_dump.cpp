// Lists the objects of an Allegro data file as load_datafile gives them, one line each:
//   index TYPE NAME details
// where details are "WxH depth=D zeros=N hash=X" for bitmaps (N pixels of colour 0, the
// transparent one; X a hash of all pixels, to tell pictures apart),
// "height=H range=A-B" for fonts and "rgb13=R,G,B ..." for palettes. Needs no display.
#include <allegro.h>

#include <cerrno>
#include <cstdio>
#include <initializer_list>

namespace {

const char* type_name(int type) {
    switch (type) {
        case DAT_BITMAP:
            return "BMP";
        case DAT_PALETTE:
            return "PAL";
        case DAT_FONT:
            return "FONT";
        case DAT_DATA:
            return "DATA";
        default:
            return "OTHER";
    }
}

void print_details(const DATAFILE& object) {
    if (object.type == DAT_BITMAP) {
        BITMAP* bmp = static_cast<BITMAP*>(object.dat);
        int zeros = 0;
        unsigned hash = 2166136261u;  // FNV-1a over the pixel values
        for (int y = 0; y < bmp->h; ++y)
            for (int x = 0; x < bmp->w; ++x) {
                const int pixel = getpixel(bmp, x, y);
                zeros += pixel == 0;
                hash = (hash ^ unsigned(pixel)) * 16777619u;
            }
        std::printf(" %dx%d depth=%d zeros=%d hash=%08x", bmp->w, bmp->h, bitmap_color_depth(bmp),
                    zeros, hash);
    } else if (object.type == DAT_FONT) {
        FONT* f = static_cast<FONT*>(object.dat);
        std::printf(" height=%d range=%d-%d", text_height(f), get_font_range_begin(f, -1),
                    get_font_range_end(f, -1));
    } else if (object.type == DAT_PALETTE) {
        const RGB* pal = static_cast<const RGB*>(object.dat);
        // Components on the palette's 0..63 scale, for the indices the windows rely on.
        for (int index : {0, 13, 15, 133, 212, 255})
            std::printf(" rgb%d=%d,%d,%d", index, pal[index].r, pal[index].g, pal[index].b);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: quarv_dat_dump FILE.dat\n");
        return 2;
    }
    if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0) return 1;
    // Keep 8-bit pictures as stored: no graphics mode is set, so nothing must be converted.
    set_color_conversion(COLORCONV_NONE);
    DATAFILE* dat = load_datafile(argv[1]);
    if (!dat) {
        std::fprintf(stderr, "quarv_dat_dump: cannot load %s\n", argv[1]);
        return 1;
    }
    for (int i = 0; dat[i].type != DAT_END; ++i) {
        std::printf("%d %s %s", i, type_name(dat[i].type),
                    get_datafile_property(&dat[i], DAT_NAME));
        print_details(dat[i]);
        std::printf("\n");
    }
    unload_datafile(dat);
    return 0;
}
