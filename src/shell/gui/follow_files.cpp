// The main window is covered while the player window runs: what a followed save changes
// there (the drawing, the icons, the Rules info button, the status line) is drawn once
// the player has closed, and the player shows the status text meanwhile.
#include "shell/gui/follow_files.h"

#include <allegro.h>

#include <string>

#include "draw/gui/drawing.h"
#include "draw/view.h"
#include "interp/interpret_commands.h"
#include "interp/pass.h"
#include "midi/gui/player_window.h"
#include "midi/playback.h"
#include "production/production_store.h"
#include "rules/gui/history_commands.h"
#include "rules/rule_set.h"
#include "shell/config_file.h"
#include "shell/file_watch.h"
#include "shell/follow_remake.h"
#include "shell/gui/main_window.h"
#include "shell/settings.h"

namespace shell {

static FileWatch watch;
static std::string watched_rules;  // the paths the watch was started for
static std::string watched_map;
static bool watching = false;
static bool window_stale = false;   // icons, button and status wait for the player to close
static bool drawing_stale = false;  // the drawing waits for the player to close
static std::string waiting_status;  // the main window's status text meanwhile

static void tell(const std::string& text) {
    if (midi::player_window_open()) {
        midi::show_player_status(text.c_str());
        waiting_status = text;
        window_stale = true;
    } else {
        show_status(text.c_str());
    }
}

// Starts the watch again when the loaded rule file or the map file in use changed.
static void watch_current_files() {
    std::string rules = rules::rule_set.rule_file_path;
    std::string map = settings.map_file_in_use ? settings.map_file_name : "";
    if (watching && rules == watched_rules && map == watched_map) return;
    watched_rules = rules;
    watched_map = map;
    watching = true;
    std::string error;
    if (rules.empty() && map.empty()) {
        stop_watch(watch);
    } else if (start_watch(watch, {rules, map}, &error) != 0) {
        tell("Can't follow: " + error);
    }
}

static void stop_following() {
    stop_watch(watch);
    watching = false;
}

static interp::PassInput pass_input() {
    return {production::production_text(), static_cast<size_t>(production::production_length()),
            rules::rule_set.basic_angle, rules::rule_set.thickness};
}

static int view_and_canvas(std::string* error) {
    if (draw::compute_view() != 0) {
        *error = draw::kZeroSizeText;
        return -1;
    }
    if (settings.draw && !midi::player_window_open()) draw::prepare_canvas();
    return 0;
}

static void show_progress(const char* text) {
    if (!midi::player_window_open()) show_status(text);
}

// The main window catches up with the saves followed while the player stood over it.
static void catch_up() {
    if (drawing_stale && settings.draw && draw::compute_view() == 0) {
        draw::prepare_canvas();
        interp::run_note_pass(pass_input(), draw::draw_step);
    }
    drawing_stale = false;
    if (!window_stale) return;
    window_stale = false;
    update_rules_button(rules_button_colour());
    redraw_icon_panel();
    show_status(waiting_status.c_str());
}

static void availability_after(const FollowOutcome& out) {
    if (out.result == FollowResult::kRemade) {
        midi::set_player_rule_file_name(rules::rule_set.rule_file_name);
        for (Command c : {kPlay, kSaveMidi, kReinterpret, kInterpretProduction, kRemakeInterpret,
                          kSaveRuleFileAs})
            set_enabled(c, true);
    } else if (out.production) {
        // The new production did not give a piece: the last piece plays on, but nothing
        // can be interpreted again from what is there now.
        set_enabled(kReinterpret, false);
        if (production::production_length() == 0) set_enabled(kInterpretProduction, false);
    }
}

static void follow_save(unsigned saved) {
    bool player = midi::player_window_open();
    // The notes that sound now would hang while the piece is made again; a save that
    // is not read leaves them alone.
    bool reads = ((saved & kRuleFileSaved) && !settings.rules_changed) ||
                 ((saved & kMapFileSaved) && !settings.maps_changed);
    if (player && reads) midi::silence_all_lists();
    FollowHooks hooks{settings.draw && !player ? draw::draw_step : nullptr, view_and_canvas,
                      show_progress};
    FollowOutcome out = follow_remake(saved, hooks);
    if (out.rules_read) {
        update_rules_button(0, !player);
        rules::record_rule_step();
    }
    availability_after(out);
    if (player) {
        if (out.result == FollowResult::kRemade) drawing_stale = settings.draw != 0;
        if (out.result != FollowResult::kKept && out.production) midi::replace_player_piece();
    } else {
        redraw_icon_panel();
    }
    tell(out.text);
}

void follow_idle() {
    if (!settings.follow_files) return;
    if (!midi::player_window_open() && (window_stale || drawing_stale)) catch_up();
    watch_current_files();
    unsigned saved = poll_watch(watch, monotonic_ms());
    if (saved != 0) follow_save(saved);
}

int follow_toggle_command() {
    settings.follow_files = !settings.follow_files;
    if (!settings.follow_files) stop_following();
    update_option_checks();
    write_configuration();
    return D_O_K;
}

}  // namespace shell
