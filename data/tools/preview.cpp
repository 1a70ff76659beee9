// Paints a 640 x 480 picture of the main window with a drawing, the start-up box and the
// production dialog, from a packed quarv.dat, to judge palette, icons and font together.
// Usage: preview QUARV.DAT OUTPUT.pcx  (run by make_art.sh)
#include <allegro.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Set once in main; object_bitmap, the palette and the font all point into its objects, so it is
// unloaded only after the picture is saved.
DATAFILE* g_data = nullptr;

BITMAP* object_bitmap(int index) {
    return static_cast<BITMAP*>(g_data[index].dat);
}

// Shifts the entries in place, so a second call on the same array would move it again. The array
// must end with an entry whose proc is null, which stops both loops.
void draw_dialog(DIALOG* d, int dx, int dy) {
    for (DIALOG* o = d; o->proc; ++o) {
        o->x += dx;
        o->y += dy;
    }
    // Without do_dialog no messages are sent, so each object gets a single MSG_DRAW here. Array
    // order is painting order: backgrounds must come before what lies on them.
    for (DIALOG* o = d; o->proc; ++o) o->proc(MSG_DRAW, o, 0);
}

// Walks a bracketed L-system like the turtle does, colouring with the program's rule:
// colour + 1 above 14, modulo 255.
void lsystem(BITMAP* bmp, const std::string& axiom, const char* rule_f, const char* rule_x,
             int passes, double x, double y, double step, double angle, int colour_step) {
    std::string s = axiom;
    for (int p = 0; p < passes; ++p) {
        std::string next;
        // The new text is built apart from s, so symbols a rule has just inserted wait for the
        // next pass. With the first plant's rule one F becomes eight, which makes 4096 after four
        // passes.
        for (char c : s) next += c == 'F' ? rule_f : c == 'X' ? rule_x : std::string(1, c);
        s = next;
    }
    // Heading h is in degrees and starts at 90, straight up. The y step is subtracted below
    // because bitmap rows count downwards.
    struct T {
        double x, y, h;
        int colour;
    } t{x, y, 90, 0};
    std::vector<T> stack;
    for (char c : s) {
        if (c == 'F') {
            const double nx = t.x + std::cos(t.h * M_PI / 180) * step,
                         ny = t.y - std::sin(t.h * M_PI / 180) * step;
            // Colour 15 is the canvas fill, so a line in it would vanish: 14 stays 14, 15 becomes
            // 16, and 254 becomes 255, which wraps to 0.
            const int drawn = (t.colour > 14 ? t.colour + 1 : t.colour) % 255;
            line(bmp, int(t.x), int(t.y), int(nx), int(ny), drawn);
            t.x = nx;
            t.y = ny;
        } else if (c == '+') {
            t.h += angle;
        } else if (c == '-') {
            t.h -= angle;
        } else if (c == '[') {
            // The state is saved before the colour changes, so the matching bracket brings back
            // the parent's colour as well as its place and heading.
            stack.push_back(t);
            t.colour = ((t.colour + colour_step) % 255);
        } else if (c == ']') {
            // Needs an open bracket before it, since back() on an empty stack is undefined; rules
            // passed in must be balanced.
            t = stack.back();
            stack.pop_back();
        }
    }
}

// The headings of the bar share this one submenu, as only the closed bar is drawn.
MENU g_production_menu[] = {{(char*)"Load, &Make && Interpret", nullptr, nullptr, 0, nullptr},
                            {nullptr, nullptr, nullptr, 0, nullptr}};
MENU g_bar[] = {{(char*)"&Production", nullptr, g_production_menu, 0, nullptr},
                {(char*)"&Maps", nullptr, g_production_menu, 0, nullptr},
                {(char*)"&Edit", nullptr, g_production_menu, 0, nullptr},
                {(char*)"m&Utate", nullptr, g_production_menu, 0, nullptr},
                {(char*)"&Options", nullptr, g_production_menu, 0, nullptr},
                {(char*)"&Help", nullptr, g_production_menu, 0, nullptr},
                {nullptr, nullptr, nullptr, 0, nullptr}};

// Dialog objects take their text through untyped, writable pointers, hence arrays rather than
// constants.
char g_status[] = "Interpreting: 12345 of 40960";
char g_rules[] = "bush.ls";
char g_seed[] = "4711", g_depth[] = "5", g_angle[] = "22.5";
char g_rule_text[] = "F=FF-[-F+F+F]+[+F-F-F]\n";

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    // SYSTEM_NONE gives memory bitmaps and datafiles without a display, so the tool can run in a
    // build.
    if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0) return 1;
    // Must come before the datafile is loaded, because conversion happens on loading and the
    // images have to keep their palette indexes.
    set_color_conversion(COLORCONV_NONE);
    g_data = load_datafile(argv[1]);
    if (!g_data) return 1;
    const RGB* pal = static_cast<const RGB*>(g_data[22].dat);
    font = static_cast<FONT*>(g_data[45].dat);
    // The GUI's shadows ask makecol() for black, which searches the selected palette.
    select_palette(pal);
    // At depth 8 a pixel is a palette index, so the colour numbers below mean entries of pal.
    BITMAP* screen_bmp = create_bitmap_ex(8, 640, 480);
    clear_to_color(screen_bmp, 133);
    // No graphics mode is set, so there is no screen to draw on; this sends the dialog objects'
    // output to the bitmap instead.
    gui_set_screen(screen_bmp);
    gui_fg_color = 255;
    gui_bg_color = 0;

    // The field first is the index of three neighbouring images: plain, disabled, selected. For 7
    // these are objects 7, 8 and 9, and d_icon_proc takes them in the order 7, 9, 8.
    struct IconPlace {
        int x, y, h, first;
        bool disabled;
    } icons[] = {{5, 21, 50, 7, false},    {5, 71, 50, 13, true},   {57, 21, 100, 10, false},
                 {5, 121, 50, 3, true},    {57, 121, 50, 30, true}, {5, 171, 50, 33, true},
                 {57, 171, 50, 23, true},  {5, 221, 50, 19, false}, {57, 221, 50, 16, true},
                 {5, 271, 50, 39, false},  {57, 271, 50, 42, true}, {5, 321, 50, 0, false},
                 {57, 321, 50, 36, false}, {31, 371, 50, 27, false}};
    std::vector<DIALOG> main_window = {
        {d_box_proc, 0, 0, 639, 479, 255, 13, 0, 0, 0, 0, nullptr, nullptr, nullptr},
        {d_box_proc, 5, 21, 629, 454, 255, 133, 0, 0, 0, 0, nullptr, nullptr, nullptr},
        {d_menu_proc, 0, 0, 0, 0, 255, 0, 0, 0, 0, 0, g_bar, nullptr, nullptr},
        {d_shadow_box_proc, 5, 21, 104, 450, 255, 212, 0, 0, 0, 0, nullptr, nullptr, nullptr},
        {d_button_proc, 6, 458, 102, 16, 15, 2, 0, 0, 0, 0, g_rules, nullptr, nullptr},
        {d_button_proc, 6, 440, 102, 16, 15, 0, 0, 0, 0, 0, (void*)"Load Map", nullptr, nullptr},
        {d_button_proc, 6, 422, 102, 16, 15, 0, 0, 0, 0, 0, (void*)"Save Map", nullptr, nullptr},
        {d_text_proc, 400, 5, 238, 12, 18, 13, 0, 0, 0, 0, g_status, nullptr, nullptr}};
    for (const IconPlace& p : icons)
        main_window.push_back({d_icon_proc, p.x, p.y, 52, p.h, 255, 212, 0,
                               p.disabled ? D_DISABLED : 0, 2, 2, object_bitmap(p.first),
                               object_bitmap(p.first + 2), object_bitmap(p.first + 1)});
    // Relies on Quit being the last icon in the list and on the end marker not being added yet.
    main_window.back().flags |= D_SELECTED;  // Quit, as while clicked
    main_window.push_back({});
    main_window[2].w = 0;
    // The menu bar works out its size from its texts on MSG_START, so it needs this before it is
    // drawn.
    for (DIALOG* o = main_window.data(); o->proc; ++o)
        if (o->proc == d_menu_proc) o->proc(MSG_START, o, 0);
    draw_dialog(main_window.data(), 0, 0);

    // The canvas as prepared before a note pass, then plants in the turtle's colours.
    rectfill(screen_bmp, 110, 21, 634, 473, 19);
    rectfill(screen_bmp, 112, 23, 632, 471, 15);
    lsystem(screen_bmp, "F", "FF-[-F+F+F]+[+F-F-F]", "X", 4, 190, 465, 3.2, 22.5, 2);
    lsystem(screen_bmp, "X", "FF", "F+[[X]-X]-F[-X]+X", 5, 250, 465, 2.0, 25, 24);
    // Each bracket level adds 47 modulo 255: level five has 235, drawn as 236, and level six has
    // 282 - 255 = 27, drawn as 28.
    lsystem(screen_bmp, "X", "FF", "F-[[X]+X]+F[+X]-X", 5, 420, 465, 1.8, 25, 47);
    for (int c = 0; c < 255; ++c) {  // every drawing colour once
        // Same mapping as in lsystem, so the strip shows what the plants can use. Two-pixel bars
        // run from x = 116 to 625, inside the canvas.
        const int drawn = (c > 14 ? c + 1 : c) % 255;
        rectfill(screen_bmp, 116 + c * 2, 30, 117 + c * 2, 44, drawn);
    }

    // Positions are relative to the box's own corner; draw_dialog moves the whole list to its
    // place in the window.
    std::vector<DIALOG> startup = {
        {d_shadow_box_proc, 0, 0, 209, 140, 255, 96, 0, 0, 0, 0, nullptr, nullptr, nullptr},
        {d_bitmap_proc, 5, 5, 199, 114, 255, 96, 0, 0, 0, 0, object_bitmap(6), nullptr, nullptr},
        {d_ctext_proc, 104, 123, 0, 0, 255, 96, 0, 0, 0, 0, (void*)"version 0.7b, Dec 25 1998",
         nullptr, nullptr},
        {d_button_proc, 120, 62, 30, 16, 255, 96, 0, 0, 0, 0, (void*)"OK", nullptr, nullptr},
        {}};
    // Index 3 is the OK button, so an entry inserted before it would make these lines move
    // something else.
    startup[3].x = 172;  // beside the picture rather than over it, for this preview only
    startup[3].y = 120;
    draw_dialog(startup.data(), 420, 60);

    // D_SELECTED shows the check box ticked and Stop pressed. The list is drawn last, over the
    // plants, and at 330, 300 it still ends inside the canvas.
    std::vector<DIALOG> production = {
        {d_box_proc, 0, 0, 300, 170, 255, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr},
        {d_text_proc, 10, 10, 0, 0, 255, 0, 0, 0, 0, 0, (void*)"recursion depth:", nullptr,
         nullptr},
        {d_edit_proc, 150, 10, 30, 16, 255, 8, 0, 0, 2, 0, g_depth, nullptr, nullptr},
        {d_text_proc, 10, 30, 0, 0, 255, 0, 0, 0, 0, 0, (void*)"basic angle:", nullptr, nullptr},
        {d_edit_proc, 150, 30, 60, 16, 255, 8, 0, 0, 6, 0, g_angle, nullptr, nullptr},
        {d_text_proc, 10, 50, 0, 0, 255, 0, 0, 0, 0, 0, (void*)"Seed:", nullptr, nullptr},
        {d_edit_proc, 150, 50, 60, 16, 255, 8, 0, 0, 10, 0, g_seed, nullptr, nullptr},
        {d_check_proc, 10, 72, 116, 10, 255, 0, 0, D_SELECTED, 1, 0, (void*)"Random Seed", nullptr,
         nullptr},
        {d_text_proc, 10, 90, 0, 0, 255, 0, 0, 0, 0, 0, (void*)"transformation rules (1):", nullptr,
         nullptr},
        {d_text_proc, 230, 90, 0, 0, 255, 2, 0, 0, 0, 0, (void*)"Mutated", nullptr, nullptr},
        {d_textbox_proc, 10, 106, 280, 30, 255, 0, 0, 0, 0, 0, g_rule_text, nullptr, nullptr},
        {d_button_proc, 60, 145, 80, 16, 255, 0, 0, 0, 0, 0, (void*)"Continue", nullptr, nullptr},
        {d_button_proc, 160, 145, 50, 16, 255, 0, 0, D_SELECTED, 0, 0, (void*)"Stop", nullptr,
         nullptr},
        {}};
    draw_dialog(production.data(), 330, 300);

    // The bitmap holds indexes only, so the palette is passed along; it belongs to g_data, which
    // must still be loaded here.
    const int result = save_pcx(argv[2], screen_bmp, const_cast<RGB*>(pal));
    destroy_bitmap(screen_bmp);
    unload_datafile(g_data);
    return result == 0 ? 0 : 1;
}
