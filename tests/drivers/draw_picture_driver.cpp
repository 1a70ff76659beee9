// Runs the drawing as the programs do, for the drawing scripts:
//   picture OUT PLANE SIZE (rules FILE | production TEXT ANGLE)
//       the off-screen picture of the batch renderer; exit 1 with the error on stderr
//   screen W H COUNT
//       a W x H screen with a corner pattern, dumped COUNT times by the screen dump command
//   save W H PLANE SIZE TYPE TEXT ANGLE
//       the production drawn on a W x H screen with the main window centred, then Save Drawing
//   view KEYS
//       the View dialog driven by KEYS (t Tab, s Space, e Enter, x Esc; | opens it again);
//       prints the settings
// The screen modes need a display; Enter answers every alert.
#include <allegro.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/random.h"
#include "base/settings.h"
#include "draw/backend/picture.h"
#include "draw/gui/draw_commands.h"
#include "draw/gui/drawing.h"
#include "draw/picture_palette.h"
#include "draw/view.h"
#include "interp/event_list.h"
#include "interp/interpret_commands.h"
#include "interp/pass.h"
#include "maps/map_model.h"
#include "production/production_engine.h"
#include "production/production_store.h"
#include "rules/rule_reader.h"
#include "rules/rule_set.h"

static draw::Plane plane_of(const char* name) {
    if (std::strcmp(name, "zy") == 0) return draw::kPlaneZY;
    if (std::strcmp(name, "zx") == 0) return draw::kPlaneZX;
    return draw::kPlaneXY;
}

static std::string production_text;

// The pass input of a production given as text, or made from a rule file.
static bool make_input(const char* kind, const char* a, const char* b, interp::PassInput& in) {
    if (std::strcmp(kind, "production") == 0) {
        production_text = a;
        in = {production_text.c_str(), production_text.size(), std::atof(b), 1.0f};
        return true;
    }
    char path[256];
    std::snprintf(path, sizeof path, "%s", a);
    if (rules::load_rule_file(rules::rule_set, path) != 0 ||
        production::make_production(rules::rule_set.depth) != 0)
        return false;
    in = {production::production_text(), static_cast<size_t>(production::production_length()),
          rules::rule_set.basic_angle, rules::rule_set.thickness};
    return true;
}

static void no_note_pass(interp::NotePass&, void*) {}

// The limits pass of Interpret Production alone; Re-Interpret makes the notes below.
static bool limits_pass(const interp::PassInput& in) {
    interp::interpret_production(in, {no_note_pass, nullptr});
    const interp::Piece& piece = interp::current_piece;
    const interp::PassAlert alert = interp::limits_pass_alert(piece.limits_result, piece.objects);
    if (alert.kind == interp::AlertKind::kNone) return true;
    std::fprintf(stderr, "limits pass: %s\n", alert.lines[0]);
    return false;
}

struct PictureCall {
    char** argv;
    int pass_result;
    base::Result drawn;
};

static void picture_pass(interp::NotePass& notes, void* context) {
    PictureCall& call = *static_cast<PictureCall*>(context);
    call.drawn = draw::render_picture(call.argv[2], plane_of(call.argv[3]), std::atoi(call.argv[4]),
                                      notes, &call.pass_result);
}

static int picture(char** argv) {
    interp::PassInput in;
    if (!make_input(argv[5], argv[6], argv[7], in) || !limits_pass(in)) return 3;
    PictureCall call{argv, 0, base::failure("no note pass")};
    interp::reinterpret(in, {picture_pass, &call});
    if (!call.drawn.ok) {
        std::fprintf(stderr, "%s\n", call.drawn.message.c_str());
        return 1;
    }
    return call.pass_result == 0 ? 0 : 4;
}

static void drawing_pass(interp::NotePass& notes, void*) {
    interp::run_note_pass(notes, draw::draw_step);
}

static int start_screen(int width, int height) {
    // The X11 driver's start fails now and then with no reason given; the next try works
    // (the program's own start tries again the same way).
    for (int tries = 1; allegro_init() != 0; ++tries) {
        if (tries == 5) {
            std::fprintf(stderr, "no system driver: %s\n", allegro_error);
            return -1;
        }
        allegro_exit();
    }
    install_keyboard();
    install_timer();
    set_color_depth(8);
    if (set_gfx_mode(GFX_AUTODETECT_WINDOWED, width, height, 0, 0) != 0) {
        std::fprintf(stderr, "no graphics mode: %s\n", allegro_error);
        return -1;
    }
    PALETTE pal;
    for (int i = 0; i < draw::kPaletteSize; ++i) {
        pal[i].r = draw::kPicturePalette[i][0];
        pal[i].g = draw::kPicturePalette[i][1];
        pal[i].b = draw::kPicturePalette[i][2];
    }
    set_palette(pal);
    return 0;
}

// An alert empties the key buffer when it opens, so Enter comes from a timer until the
// driver ends, and answers every alert that shows meanwhile.
static void press_enter() {
    simulate_keypress((KEY_ENTER << 8) | 13);
}

static void answer_alerts_with_enter() {
    install_int(press_enter, 100);
}

static int screen_dumps(char** argv) {
    const int width = std::atoi(argv[2]), height = std::atoi(argv[3]);
    if (start_screen(width, height) != 0) return 2;
    clear_to_color(screen, 13);
    rectfill(screen, 0, 0, 9, 9, 1);
    rectfill(screen, width - 10, height - 10, width - 1, height - 1, 10);
    answer_alerts_with_enter();
    for (int i = 0; i < std::atoi(argv[4]); ++i) draw::screen_dump_command();
    return 0;
}

static int save_drawing(char** argv) {
    const int width = std::atoi(argv[2]), height = std::atoi(argv[3]);
    interp::PassInput in;
    if (!make_input("production", argv[7], argv[8], in) || !limits_pass(in)) return 3;
    if (start_screen(width, height) != 0) return 2;
    clear_to_color(screen, draw::kAreaColour);
    draw::set_window_position((width - 640) / 2, (height - 480) / 2);
    draw::view_settings.plane = plane_of(argv[4]);
    draw::view_settings.size_divisor = static_cast<float>(std::atof(argv[5]));
    std::snprintf(draw::view_settings.file_type, sizeof draw::view_settings.file_type, "%s",
                  argv[6]);
    if (draw::compute_view(interp::current_piece.limits) != 0) {
        std::fprintf(stderr, "%s\n", draw::kZeroSizeText);
        return 1;
    }
    draw::prepare_canvas();
    interp::reinterpret(in, {drawing_pass, nullptr});
    draw::finish_drawing();
    answer_alerts_with_enter();
    draw::save_drawing_command();
    return 0;
}

// Queues the keys of one dialog run up to the next | and returns where the next run's start.
static const char* queue_keys(const char* k) {
    for (; *k != '\0' && *k != '|'; ++k) {
        switch (*k) {
            case 't':
                simulate_keypress((KEY_TAB << 8) | 9);
                break;
            case 's':
                simulate_keypress((KEY_SPACE << 8) | ' ');
                break;
            case 'e':
                simulate_keypress((KEY_ENTER << 8) | 13);
                break;
            case 'x':
                simulate_keypress((KEY_ESC << 8) | 27);
                break;
        }
    }
    return *k == '|' ? k + 1 : nullptr;
}

static int view_dialog(char** argv) {
    if (start_screen(640, 480) != 0) return 2;
    install_mouse();
    for (const char* keys = argv[2]; keys != nullptr;) {
        keys = queue_keys(keys);
        draw::view_dialog_command();
    }
    std::printf("plane %d size %g type %s\n", draw::view_settings.plane,
                draw::view_settings.size_divisor, draw::view_settings.file_type);
    return 0;
}

int main(int argc, char** argv) {
    maps::init_maps();
    interp::reset_channel_tables();
    base::settings.random_seed = 0;
    base::seeds.seed_in_use = base::seeds.kept_seed = 1;
    if ((argc == 7 || argc == 8) && std::strcmp(argv[1], "picture") == 0) return picture(argv);
    if (argc == 5 && std::strcmp(argv[1], "screen") == 0) return screen_dumps(argv);
    if (argc == 9 && std::strcmp(argv[1], "save") == 0) return save_drawing(argv);
    if (argc == 3 && std::strcmp(argv[1], "view") == 0) return view_dialog(argv);
    std::fprintf(stderr, "usage: see the head of draw_picture_driver.cpp\n");
    return 2;
}
END_OF_MAIN()
