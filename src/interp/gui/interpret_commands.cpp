// Runs the interpretation commands of the window: the passes with the busy pointer and
// status line, their alerts, then playback.
#include "interp/gui/interpret_commands.h"

#include <allegro.h>

#include "base/settings.h"
#include "draw/gui/drawing.h"
#include "draw/view.h"
#include "gui/alerts.h"
#include "gui/data_file.h"
#include "gui/window.h"
#include "interp/arithmetic_fault.h"
#include "interp/gui/pass_alerts.h"
#include "interp/interpret_commands.h"
#include "interp/pass.h"
#include "maps/gui/map_commands.h"
#include "midi/gui/play_commands.h"
#include "midi/gui/player_window.h"
#include "production/production_store.h"
#include "rules/rule_set.h"

namespace interp {

using gui::set_enabled;

static PassInput pass_input() {
    return {production::production_text(), static_cast<size_t>(production::production_length()),
            rules::rule_set.basic_angle, rules::rule_set.thickness};
}

static void begin_busy(int pointer, const char* status) {
    set_mouse_sprite(gui::data_bitmap(pointer));
    show_mouse(screen);
    gui::show_status(status);
}

static void end_busy() {
    set_mouse_sprite(nullptr);
    show_mouse(screen);
    gui::show_status("");
}

int interpret_production_command() {
    set_enabled(gui::kPlay, false);
    set_enabled(gui::kSaveMidi, false);
    set_enabled(gui::kReinterpret, false);
    gui::redraw_icon_panel();

    begin_busy(gui::kPointerLimits, "Finding Interpret Limits");
    int result = run_limits_pass(pass_input());
    end_busy();

    PassAlert alert = limits_pass_alert(result);
    if (alert.kind != AlertKind::kNone) {
        show_pass_alert(alert);
        return D_O_K;
    }
    set_enabled(gui::kReinterpret, true);
    gui::redraw_icon_panel();
    return reinterpret_command();
}

static void enable_piece_commands(bool reinterpret) {
    midi::set_player_rule_file_name(rules::rule_set.rule_file_name);
    set_enabled(gui::kPlay, true);
    set_enabled(gui::kSaveMidi, true);
    if (reinterpret) set_enabled(gui::kReinterpret, true);
    set_enabled(gui::kInterpretProduction, true);
    set_enabled(gui::kRemakeInterpret, true);
    gui::redraw_icon_panel();
}

int reinterpret_command() {
    if (!maps::edit_map_before_pass()) return D_O_K;
    if (draw::compute_view() != 0) {
        gui::alert_ok(draw::kZeroSizeText);
        return D_O_K;
    }
    set_enabled(gui::kPlay, false);
    set_enabled(gui::kSaveMidi, false);
    gui::redraw_icon_panel();
    if (base::settings.draw) draw::prepare_canvas();

    begin_busy(gui::kPointerInterpreting, "Interpreting");
    int result = run_note_pass(pass_input(), base::settings.draw ? draw::draw_step : nullptr);
    if (base::settings.draw) draw::finish_drawing();
    end_busy();

    PassAlert alert = note_pass_alert(result);
    if (alert.kind == AlertKind::kArithmetic) {
        show_pass_alert(alert);
        return D_O_K;
    }
    if (alert.kind == AlertKind::kPlayAnyway) {
        bool play = base::settings.auto_play && show_pass_alert(alert) == 1;
        enable_piece_commands(false);
        if (!play) return D_O_K;
        alert = note_pass_alert(kPassDone);
    } else {
        enable_piece_commands(true);
    }
    if (alert.kind == AlertKind::kDone) {
        show_pass_alert(alert);
        return D_O_K;
    }
    if (base::settings.auto_play) midi::play_command();
    return D_O_K;
}

}  // namespace interp
