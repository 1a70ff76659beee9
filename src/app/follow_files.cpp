// The main window is covered while the player window runs: what a followed save changes
// there (the icons, the Rules info button, the status line) is drawn once the player has
// closed, and the player shows the status text meanwhile. The drawing is made on a bitmap
// of the screen's size then, and copied onto the screen when the player has closed.
#include "app/follow_files.h"

#include <allegro.h>

#include <string>

#include "app/main_window.h"
#include "base/settings.h"
#include "draw/gui/drawing.h"
#include "draw/view.h"
#include "follow/file_watch.h"
#include "follow/follow_remake.h"
#include "gui/core/config_file.h"
#include "gui/window.h"
#include "interp/interpret_commands.h"
#include "maps/map_model.h"
#include "midi/gui/player_window.h"
#include "midi/gui/save_midi_command.h"
#include "midi/playback.h"
#include "production/production_store.h"
#include "rules/gui/history_commands.h"
#include "rules/rule_set.h"

namespace app {

static follow::FileWatch watch;
static std::string watched_rules;  // the paths the watch was started for
static std::string watched_map;
static bool watching = false;
static bool window_stale = false;         // icons, button and status wait for the player to close
static BITMAP* hidden_drawing = nullptr;  // where drawings are made while the player runs
static bool drawing_stale = false;        // hidden_drawing holds a drawing to show
static bool drawing_wanted = false;       // the save being followed is drawn
static std::string waiting_status;        // the main window's status text meanwhile
static unsigned told_lost = 0;            // the files whose folder was said to be gone

static void tell(const std::string& text) {
    if (midi::player_window_open()) {
        midi::show_player_status(text.c_str());
        waiting_status = text;
        window_stale = true;
    } else {
        gui::show_status(text.c_str());
    }
}

// Starts the watch again when the loaded rule file or the map file in use changed.
static void watch_current_files() {
    std::string rules = rules::rule_set.rule_file_path;
    std::string map = base::settings.map_file_in_use ? base::settings.map_file_name : "";
    if (watching && rules == watched_rules && map == watched_map) return;
    watched_rules = rules;
    watched_map = map;
    watching = true;
    told_lost = 0;
    std::string error;
    if (rules.empty() && map.empty()) {
        follow::stop_watch(watch);
    } else if (follow::start_watch(watch, {rules, map}, &error) != 0) {
        tell("Can't follow: " + error);
    }
}

static void stop_following() {
    follow::stop_watch(watch);
    watching = false;
    told_lost = 0;
}

// Says once that a followed file's folder has gone (renamed away or removed); the watch
// looks for a folder of that name until one is there again, and a file in it counts as a
// save. Of files that lose their folder together, the first (the rule file) is named;
// the folder goes by its last name, as the line has no room for a whole path.
static void tell_lost_folders() {
    const unsigned fresh = watch.lost & ~told_lost;
    told_lost = watch.lost;
    for (size_t i = 0; i < watch.paths.size(); ++i) {
        if ((fresh & (1u << i)) == 0) continue;
        tell(follow::lost_folder_text(watch, i, true));
        return;
    }
}

static int view_and_canvas(std::string* error) {
    if (draw::compute_view(interp::current_piece.limits) != 0) {
        *error = draw::kZeroSizeText;
        return -1;
    }
    if (drawing_wanted) draw::prepare_canvas();
    return 0;
}

static void show_progress(const char* text) {
    if (!midi::player_window_open()) gui::show_status(text);
}

// The main window catches up with the saves followed while the player stood over it.
static void catch_up() {
    if (drawing_stale) draw::show_drawing_from(hidden_drawing);
    drawing_stale = false;
    if (hidden_drawing != nullptr) destroy_bitmap(hidden_drawing);
    hidden_drawing = nullptr;
    if (!window_stale) return;
    window_stale = false;
    gui::update_rules_button(gui::rules_button_colour());
    gui::redraw_icon_panel();
    gui::show_status(waiting_status.c_str());
}

static void availability_after(const follow::FollowOutcome& out) {
    if (out.result == follow::FollowResult::kRemade) {
        midi::set_player_rule_file_name(rules::rule_set.rule_file_name);
        midi::note_piece_in_memory();
        for (gui::Command c :
             {gui::kPlay, gui::kSaveMidi, gui::kReinterpret, gui::kInterpretProduction,
              gui::kRemakeInterpret, gui::kSaveRuleFileAs})
            gui::set_enabled(c, true);
    } else if (out.production) {
        // The new production did not give a piece: the last piece plays on, but nothing
        // can be interpreted again from what is there now.
        gui::set_enabled(gui::kReinterpret, false);
        if (production::production_length() == 0)
            gui::set_enabled(gui::kInterpretProduction, false);
    }
}

static void follow_save(unsigned saved) {
    bool player = midi::player_window_open();
    // The notes that sound now would hang while the piece is made again; a save that
    // is not read leaves them alone.
    bool reads = ((saved & follow::kRuleFileSaved) && !rules::rule_status.rules_changed) ||
                 ((saved & follow::kMapFileSaved) && !maps::maps_changed);
    if (player && reads) midi::silence_all_lists();
    follow::FollowHooks hooks{base::settings.draw ? draw::draw_step : nullptr, view_and_canvas,
                              show_progress};
    // With the player over the main window, the drawing goes to the hidden bitmap: the
    // drawing functions draw on the library's screen, so that is what it stands in for.
    BITMAP* real_screen = screen;
    if (player && base::settings.draw) {
        if (hidden_drawing == nullptr) hidden_drawing = create_bitmap(SCREEN_W, SCREEN_H);
        if (hidden_drawing == nullptr) hooks.draw = nullptr;
        if (hidden_drawing != nullptr) screen = hidden_drawing;
    }
    drawing_wanted = hooks.draw != nullptr;
    follow::FollowOutcome out = follow::follow_remake(saved, hooks);
    // The steps not yet shown go to the screen the pass drew for, before it changes back.
    if (hooks.draw != nullptr) draw::finish_drawing();
    screen = real_screen;
    if (out.rules_read) {
        gui::update_rules_button(0, !player);
        rules::record_rule_step();
    }
    availability_after(out);
    if (player) {
        if (out.result == follow::FollowResult::kRemade && hooks.draw != nullptr)
            drawing_stale = true;
        if (out.result != follow::FollowResult::kKept && out.production)
            midi::replace_player_piece();
    } else {
        gui::redraw_icon_panel();
    }
    tell(out.text);
}

void follow_idle() {
    if (!base::settings.follow_files) return;
    if (!midi::player_window_open() && (window_stale || hidden_drawing != nullptr)) catch_up();
    watch_current_files();
    unsigned saved = follow::poll_watch(watch, follow::monotonic_ms());
    tell_lost_folders();
    if (saved != 0) follow_save(saved);
}

int follow_toggle_command() {
    base::settings.follow_files = !base::settings.follow_files;
    if (!base::settings.follow_files) stop_following();
    gui::update_option_checks();
    gui::write_configuration();
    return D_O_K;
}

}  // namespace app
