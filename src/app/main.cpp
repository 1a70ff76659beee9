// quarv: start-up, the main window loop and shut-down.
#include <allegro.h>
#include <unistd.h>

#include <cstdio>

#include "app/core/command_line.h"
#include "app/follow_files.h"
#include "app/main_window.h"
#include "app/startup_box.h"
#include "base/clock_seed.h"
#include "base/random.h"
#include "base/settings.h"
#include "draw/view.h"
#include "gui/core/config_file.h"
#include "gui/data_file.h"
#include "gui/event_log.h"
#include "gui/gfx_mode_dialog.h"
#include "gui/gui_hooks.h"
#include "gui/gui_library.h"
#include "gui/sound_setup.h"
#include "gui/window.h"
#include "interp/event_list.h"
#include "maps/map_file.h"
#include "maps/map_model.h"
#include "midi/gui/player_window.h"
#include "midi/gui/save_midi_command.h"
#include "rules/gui/rule_commands.h"
#include "rules/rule_set.h"

// Takes the program from the command line to a running window and back to text mode. The command
// line is settled before Allegro starts, so a bad option, help or version text needs no display.
// After that the order is fixed: library, graphics mode, window position, data file, then the
// palette, font and icons taken from that file. Settings carry the chosen driver and size from the
// mode dialog to the call that opens the real screen. The main window loop then holds control
// until Quit.
static void show_data_file_failure() {
    std::printf("\nQuarv couldn't load the data file QUARV.DAT.\n");
    std::printf("Check that QUARV.DAT exists, and that you are either\n");
    std::printf("running Quarv from the same directory that QUARV.DAT is in,\n");
    std::printf("or that the environmental variable QUARVDATA is set to\n");
    std::printf("the location of QUARV.DAT. \ne.g.\n\tSET QUARVDATA=C:\\QUARV\\QUARV.DAT\n");
}

// Asks for the graphics mode in a 640 x 480 screen; returns 0, or the exit status.
static int ask_graphics_mode() {
    // Allegro palette components run from 0 to 63, so 63 is full brightness and 48 about three
    // quarters.
    RGB black = {0, 0, 0, 0};
    RGB grey = {48, 48, 48, 0};
    RGB white = {63, 63, 63, 0};
    set_color(0, &black);
    set_color(16, &black);
    set_color(1, &grey);
    set_color(255, &white);
    gui_fg_color = 255;
    gui_bg_color = 0;
    if (set_gfx_mode(GFX_AUTODETECT_WINDOWED, 640, 480, 0, 0) != 0) {
        allegro_exit();
        std::printf("Error initializing graphics for Quarv\n%s\n", allegro_error);
        return 1;
    }
    int driver, width, height;
    // Zero means no mode was chosen: the program ends with status 1 and prints nothing.
    if (gui::select_graphics_mode(&driver, &width, &height) == 0) {
        allegro_exit();
        return 1;
    }
    base::settings.graphics_driver = driver;
    base::settings.screen_width = width;
    base::settings.screen_height = height;
    // Both sides must fit the fixed 640 x 480 window: 800 x 400 is refused because 400 is below
    // 480.
    if (base::settings.screen_width < 640 || base::settings.screen_height < 480) {
        allegro_exit();
        std::printf("\nQuarv screen dimensions need to be at least 640x480\n");
        return 1;
    }
    return 0;
}

// Exit status is 0 after help, version or a normal quit, 2 for a bad command line, and 1 when the
// display, graphics mode or data file fails.
int main(int argc, char** argv) {
    app::install_main_window();
    maps::init_maps();
    interp::reset_channel_tables();
    app::CommandLine line = app::parse_command_line(argc, argv, base::settings);
    if (!line.error.empty()) {
        std::fprintf(stderr, "quarv: %s\nTry 'quarv --help'.\n", line.error.c_str());
        return 2;
    }
    // Errors were tested first, so a bad argument wins even when help is also asked for.
    if (line.show_help) {
        std::fputs(app::quarv_usage(), stdout);
        return 0;
    }
    if (line.show_version) {
        std::printf("%s\n", app::quarv_version_line().c_str());
        return 0;
    }
    // A missing map file leaves the default maps quietly; one that is there but cannot be
    // read (a folder, a FIFO) is told on the console before the screen opens.
    if (base::settings.map_file_in_use) {
        const base::Result read = maps::read_map_file(base::settings.map_file_name);
        if (!read.ok && access(base::settings.map_file_name, F_OK) == 0)
            std::fprintf(stderr, "quarv: %s\n", read.message.c_str());
    }
    gui::read_configuration();

    // Allegro takes text as UTF-8 by default; this makes it one byte per character, and has to be
    // set before the library starts.
    set_uformat(U_ASCII);
    const base::Result started = gui::start_gui_library();
    if (!started.ok) {
        std::fprintf(stderr, "quarv: Can't open the display: %s\n", started.message.c_str());
        allegro_exit();
        return 1;
    }
    // Keyboard focus stays where the user clicked or tabbed, as on every desktop: with
    // focus following the mouse, typing into a dialog stops when the pointer drifts off.
    gui_mouse_focus = FALSE;
    gui::install_event_log();

    base::seed_random(base::clock_seed());
    base::seeds.seed_in_use = base::seeds.kept_seed = base::clock_seed();
    rules::free_rules(rules::rule_set);
    gui::install_gui_hooks();
    midi::connect_save_options();

    // Affects only modes set afterwards. At 8 bits a pixel is a palette index, which the fixed
    // colour numbers such as 133 and 255 rely on.
    set_color_depth(8);
    if (line.ask_graphics_mode) {
        int status = ask_graphics_mode();
        // Allegro is already shut down on this path.
        if (status != 0) return status;
    }
    if (gui::set_settings_graphics_mode() != 0) {
        allegro_exit();
        std::printf("Error initializing graphics for Quarv\n%s\n", allegro_error);
        return 1;
    }
    // Centring uses the size of the screen now open, and the drawing code must get the position
    // that results from it.
    app::centre_main_window();
    draw::set_window_position(gui::window_x(), gui::window_y());
    if (gui::load_data_file(argv[0]) != 0) {
        allegro_exit();
        show_data_file_failure();
        return 1;
    }

    set_palette(static_cast<RGB*>(gui::data_file[gui::kPalette].dat));
    // Both corners are included, so adding 639 and 479 paints exactly 640 x 480 pixels.
    rectfill(screen, gui::window_x(), gui::window_y(), gui::window_x() + 639, gui::window_y() + 479,
             133);
    // Allegro's global font now points into the data file, which must stay loaded while text is
    // drawn.
    font = static_cast<FONT*>(gui::data_file[gui::kGuiFont].dat);
    app::give_icons_pictures();

    if (base::settings.sound_off == 0) gui::sound_setup();
    base::settings.sound_off = base::settings.midi_driver == 0 ? 1 : 0;
    gui::update_option_checks();
    // The main window calls follow_idle from its own idle object; the player window reaches it
    // through this hook.
    midi::set_player_idle_hook(app::follow_idle);
    set_mouse_speed(1, 1);
    show_mouse(screen);

    app::run_startup_box();
    // A rule file named on the command line comes in as Load Rules brings it.
    if (!line.rule_file.empty()) {
        // Sized like the rule set's own path field; a longer name is cut to fit and still ends in
        // a null.
        char path[sizeof rules::rule_set.rule_file_path];
        std::snprintf(path, sizeof path, "%s", line.rule_file.c_str());
        rules::load_rules_from(path);
    }
    app::run_main_window();

    interp::free_all_lists();
    set_gfx_mode(GFX_TEXT, 0, 0, 0, 0);
    return 0;
}
// Allegro needs this macro after main, because on some platforms it supplies the real entry point
// itself.
END_OF_MAIN()
