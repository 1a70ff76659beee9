// The GUI library for the batch renderer's pictures, reached through a table of the
// functions the off-screen canvas uses: the library and its PNG add-on are opened the
// first time a picture is made, so that quarv-render starts without them (the GUI links
// the library as usual). Drawing goes through each bitmap's own functions, as the
// header's inline drawing calls do.
#pragma once

#include <allegro.h>

#include <string>

namespace draw {

// The library files of the programming interfaces that allegro.h and loadpng.h describe.
constexpr const char kAllegroFile[] = "liballeg.so.4.4";
constexpr const char kLoadPngFile[] = "libloadpng.so.4.4";

struct AllegroLibrary {
    decltype(&::_install_allegro_version_check) install_allegro_version_check = nullptr;
    char* allegro_error = nullptr;  // the library's error text
    decltype(&::set_color_depth) set_color_depth = nullptr;
    decltype(&::create_bitmap) create_bitmap = nullptr;
    decltype(&::create_sub_bitmap) create_sub_bitmap = nullptr;
    decltype(&::destroy_bitmap) destroy_bitmap = nullptr;
    decltype(&::save_bitmap) save_bitmap = nullptr;
    decltype(&::load_bitmap) load_bitmap = nullptr;
    decltype(&::textout_ex) textout_ex = nullptr;
    FONT** font = nullptr;                       // the library's built-in font
    void (*register_png_file_type)() = nullptr;  // from the PNG add-on
};

// The table, with both libraries opened at the first call. Null when a library or one of
// its functions is missing, with the reason in error ("Allegro is not installed (...)");
// every later call gives the same answer.
const AllegroLibrary* allegro_library(std::string* error);

}  // namespace draw
