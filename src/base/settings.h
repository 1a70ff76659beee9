// The application-wide settings: what the user chose (drivers, sizes, switches, the map
// file), one record that every subsystem reads and the commands that own a field write.
// The state of the rules, the maps and the seeds lives with its owner. Lives for the whole run;
// nothing is saved on exit.
#pragma once

namespace base {

struct Settings {
    int graphics_driver = 0;            // driver number for set_gfx_mode (0 autodetects)
    int screen_width = 640;             // pixels
    int screen_height = 480;            // pixels
    int digi_driver = -1;               // first argument of install_sound (-1 autodetects, 0 none)
    int midi_driver = -1;               // second argument of install_sound (-1 autodetects, 0 none)
    int max_production_size = 2097152;  // bytes in each production buffer
    int sound_off = 0;                  // 1 while sound is switched off or failed
    int draw = 1;                       // draw the turtle path during the note pass
    int auto_play = 1;                  // start playback after a successful interpretation
    int map_file_in_use = 0;            // a map file has been read or written
    char map_file_name[256] = "quarv.ini";  // the map file to read and write
    int random_seed = 1;                    // take a new clock seed for every production
    int follow_files = 0;  // reload and remake on every save of the rule or map file
};

extern Settings settings;

// Puts every field back to its initial value.
void reset_settings();

}  // namespace base
