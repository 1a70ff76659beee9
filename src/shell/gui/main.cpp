// quarv: start-up, the main window loop and shut-down.
#include <allegro.h>

#include <cstdio>

#include "draw/view.h"
#include "gui/gfx_mode_dialog.h"
#include "interp/event_list.h"
#include "maps/map_file.h"
#include "maps/map_model.h"
#include "midi/gui/save_midi_command.h"
#include "rules/rule_set.h"
#include "shell/clock_seed.h"
#include "shell/command_line.h"
#include "shell/config_file.h"
#include "shell/gui/data_file.h"
#include "shell/gui/gui_hooks.h"
#include "shell/gui/gui_library.h"
#include "shell/gui/main_window.h"
#include "shell/gui/sound_setup.h"
#include "shell/gui/startup_box.h"
#include "shell/random.h"
#include "shell/settings.h"

using namespace shell;

// Takes the program from its command line to a running main window and back to text mode. The maps
// and channel tables come first, then the GUI library, the graphics mode and the data file, since
// each later step draws on the earlier ones. The settings carry choices from one step to the next,
// and a failed step ends the program with a non-zero status.
static void show_data_file_failure() {
    std::printf("\nQuarv couldn't load the data file QUARV.DAT.\n");
    std::printf("Check that QUARV.DAT exists, and that you are either\n");
    std::printf("running Quarv from the same directory that QUARV.DAT is in,\n");
    std::printf("or that the environmental variable QUARVDATA is set to\n");
    std::printf("the location of QUARV.DAT. \ne.g.\n\tSET QUARVDATA=C:\\QUARV\\QUARV.DAT\n");
}

// Asks for the graphics mode in a 640 x 480 screen; returns 0, or the exit status.
static int ask_graphics_mode() {
    // Palette components run from 0 to 63, so 63 is full white. The data file with the real
    // palette is loaded later, so this prompt sets the few colours it needs itself.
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
    // A result of 0 ends the program with status 1 and leaves the settings as they were.
    if (gui::select_graphics_mode(&driver, &width, &height) == 0) {
        allegro_exit();
        return 1;
    }
    settings.graphics_driver = driver;
    settings.screen_width = width;
    settings.screen_height = height;
    if (settings.screen_width < 640 || settings.screen_height < 480) {
        allegro_exit();
        std::printf("\nQuarv screen dimensions need to be at least 640x480\n");
        return 1;
    }
    return 0;
}

int main(int argc, char** argv) {
    maps::init_maps();
    interp::resetChannelTables();
    CommandLine line = parse_command_line(argc, argv, settings);
    // The library has not been started yet, so the message goes to a plain console. This exit uses
    // status 2; the later start-up failures use 1.
    if (!line.error.empty()) {
        std::fprintf(stderr, "quarv: %s\n", line.error.c_str());
        return 2;
    }
    if (settings.map_file_in_use) maps::read_map_file(settings.map_file_name);
    read_configuration();

    // Must come before the library starts: text is then read as one byte per character, not as
    // UTF-8.
    set_uformat(U_ASCII);
    start_gui_library();
    // Keyboard focus stays where the user clicked or tabbed, as on every desktop: with
    // focus following the mouse, typing into a dialog stops when the pointer drifts off.
    gui_mouse_focus = FALSE;

    seed_random(clock_seed());
    settings.seed_in_use = settings.kept_seed = clock_seed();
    rules::free_rules(rules::rule_set);
    install_gui_hooks();
    midi::connect_save_options();

    // The depth takes effect at the next mode change, so it is set before both the prompt and the
    // main mode.
    set_color_depth(8);
    if (line.ask_graphics_mode) {
        int status = ask_graphics_mode();
        if (status != 0) return status;
    }
    if (set_settings_graphics_mode() != 0) {
        allegro_exit();
        std::printf("Error initializing graphics for Quarv\n%s\n", allegro_error);
        return 1;
    }
    // Centring needs the final screen size, and the drawing code needs the centred position, so
    // this order matters.
    centre_main_window();
    draw::set_window_position(window_x(), window_y());
    if (load_data_file(argv[0]) != 0) {
        allegro_exit();
        show_data_file_failure();
        return 1;
    }

    set_palette(static_cast<RGB*>(data_file[kPalette].dat));
    rectfill(screen, window_x(), window_y(), window_x() + 639, window_y() + 479, 133);
    font = static_cast<FONT*>(data_file[kGuiFont].dat);
    give_icons_pictures();

    if (settings.sound_off == 0) sound_setup();
    // A driver of 0 gives sound_off 1, any other gives 0. The check marks are set from this
    // result, so they follow it.
    settings.sound_off = settings.midi_driver == 0 ? 1 : 0;
    update_option_checks();
    set_mouse_speed(1, 1);
    show_mouse(screen);

    run_startup_box();
    run_main_window();

    interp::free_all_lists();
    set_gfx_mode(GFX_TEXT, 0, 0, 0, 0);
    return 0;
}
END_OF_MAIN()
