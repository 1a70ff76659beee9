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
#include "midi/gui/save_midi_command.h"
#include "production/production_store.h"
#include "rules/rule_set.h"

namespace interp {

using gui::set_enabled;

// Built anew for each pass, so a remap takes the basic angle and thickness as they stand at that
// moment.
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

// How far a command's note pass hook got.
struct GuiNotePass {
    bool reached;  // the limits pass found objects
    bool ran;      // the note pass ran
};

// The map editor when the user asked for it, the view, the icons and the canvas; then the
// note pass, drawing when Draw is on.
static void gui_note_pass(NotePass& notes, void* context) {
    GuiNotePass& run = *static_cast<GuiNotePass*>(context);
    run.reached = true;
    if (!maps::edit_map_before_pass()) return;
    if (draw::compute_view(notes.piece.limits) != 0) {
        gui::alert_ok(draw::kZeroSizeText);
        return;
    }
    set_enabled(gui::kPlay, false);
    set_enabled(gui::kSaveMidi, false);
    gui::redraw_icon_panel();
    if (base::settings.draw) draw::prepare_canvas();

    begin_busy(gui::kPointerInterpreting, "Interpreting");
    run_note_pass(notes, base::settings.draw ? draw::draw_step : nullptr);
    if (base::settings.draw) draw::finish_drawing();
    end_busy();
    run.ran = true;
}

// Interpret Production's: the limits pass is over and Re-Interpret may follow.
static void limits_found(NotePass& notes, void* context) {
    end_busy();
    set_enabled(gui::kReinterpret, true);
    gui::redraw_icon_panel();
    gui_note_pass(notes, context);
}

static void enable_piece_commands(bool reinterpret) {
    midi::set_player_rule_file_name(rules::rule_set.rule_file_name);
    midi::note_piece_in_memory();
    set_enabled(gui::kPlay, true);
    set_enabled(gui::kSaveMidi, true);
    if (reinterpret) set_enabled(gui::kReinterpret, true);
    set_enabled(gui::kInterpretProduction, true);
    set_enabled(gui::kRemakeInterpret, true);
    gui::redraw_icon_panel();
}

// What the user is told after the note pass, and Auto Play.
static int note_pass_ended() {
    PassAlert alert = note_pass_alert(current_piece.notes_result, current_piece.total_time);
    if (alert.kind == AlertKind::kArithmetic) {
        show_pass_alert(alert);
        return D_O_K;
    }
    if (alert.kind == AlertKind::kPlayAnyway) {
        bool play = base::settings.auto_play && show_pass_alert(alert) == 1;
        enable_piece_commands(false);
        if (!play) return D_O_K;
        alert = note_pass_alert(kPassDone, current_piece.total_time);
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

int interpret_production_command() {
    set_enabled(gui::kPlay, false);
    set_enabled(gui::kSaveMidi, false);
    set_enabled(gui::kReinterpret, false);
    gui::redraw_icon_panel();

    begin_busy(gui::kPointerLimits, "Finding Interpret Limits");
    GuiNotePass run{false, false};
    interpret_production(pass_input(), {limits_found, &run});
    if (!run.reached) {
        end_busy();
        show_pass_alert(limits_pass_alert(current_piece.limits_result, current_piece.objects));
        return D_O_K;
    }
    return run.ran ? note_pass_ended() : D_O_K;
}

int reinterpret_command() {
    GuiNotePass run{true, false};
    reinterpret(pass_input(), {gui_note_pass, &run});
    return run.ran ? note_pass_ended() : D_O_K;
}

}  // namespace interp
