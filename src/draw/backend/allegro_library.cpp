// Opens the GUI library and its PNG add-on at the first picture and looks up the
// functions of the off-screen canvas.
#include "draw/backend/allegro_library.h"

#include "base/shared_library.h"

namespace draw {

static constexpr char kAllegroName[] = "Allegro";
static constexpr char kLoadPngName[] = "loadpng";

// What one loading attempt left behind. When complete is false, some of the functions may already
// be filled in, so the table is handed out only after checking it.
struct LoadedAllegro {
    AllegroLibrary functions;
    bool complete = false;
    std::string error;  // why it is not complete
};

static bool find_allegro_functions(void* library, AllegroLibrary* f, std::string* error) {
    // The slot's type is deduced at each call, so every table entry keeps its own pointer type.
    auto find = [&](const char* name, auto* slot) {
        return base::find_library_symbol(library, kAllegroName, kAllegroFile, name, slot, error);
    };
    // The chain stops at the first name that isn't found.
    return find("_install_allegro_version_check", &f->install_allegro_version_check) &&
           find("allegro_error", &f->allegro_error) &&
           find("set_color_depth", &f->set_color_depth) &&
           find("create_bitmap", &f->create_bitmap) &&
           find("create_sub_bitmap", &f->create_sub_bitmap) &&
           find("destroy_bitmap", &f->destroy_bitmap) && find("save_bitmap", &f->save_bitmap) &&
           find("load_bitmap", &f->load_bitmap) && find("textout_ex", &f->textout_ex) &&
           find("font", &f->font);
}

static LoadedAllegro load_allegro() {
    LoadedAllegro loaded;
    // The handle is not kept and the library is never closed here: the table points into it for
    // the rest of the run.
    void* allegro = base::open_shared_library(kAllegroName, kAllegroFile, &loaded.error);
    if (allegro == nullptr || !find_allegro_functions(allegro, &loaded.functions, &loaded.error))
        return loaded;
    void* png = base::open_shared_library(kLoadPngName, kLoadPngFile, &loaded.error);
    loaded.complete =
        png != nullptr &&
        base::find_library_symbol(png, kLoadPngName, kLoadPngFile, "register_png_file_type",
                                  &loaded.functions.register_png_file_type, &loaded.error);
    return loaded;
}

const AllegroLibrary* allegro_library(std::string* error) {
    // Runs once, at the first call. A failure is kept as well, so later calls don't try again. On
    // success error is left untouched.
    static const LoadedAllegro loaded = load_allegro();
    if (loaded.complete) return &loaded.functions;
    *error = loaded.error;
    return nullptr;
}

}  // namespace draw
