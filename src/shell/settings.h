// The application-wide settings: one record that every subsystem reads and the
// commands that own a field write. Lives for the whole run; nothing is saved on exit.
#pragma once

namespace shell {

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
    int rules_changed = 0;                  // the rules in memory differ from any saved file
    int maps_changed = 0;                   // maps differ from any saved file
    int mutated = 0;                        // the rules were mutated since loading
    int random_seed = 1;                    // take a new clock seed for every production
    unsigned seed_in_use = 0;               // seed of the last production or interpretation
    unsigned kept_seed = 0;                 // seed reused when random_seed is 0
    unsigned production_seed = 0;           // seed the production in memory was made with
    int pass_seed_fresh = 0;  // 1: seed_in_use is a clock seed the passes took after it
};

extern Settings settings;

// Puts every field back to its initial value (seeds become 0; start-up sets them).
void reset_settings();

}  // namespace shell
