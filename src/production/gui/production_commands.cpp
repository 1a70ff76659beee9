// The Make Production and ReMake commands: the production dialog, then the engine with
// its progress, failure and abort messages.
#include "production/gui/production_commands.h"

#include <allegro.h>

#include "gui/alerts.h"
#include "gui/data_file.h"
#include "gui/window.h"
#include "production/gui/production_dialog.h"
#include "production/production_engine.h"

namespace production {

using gui::set_enabled;

static void show_progress(const char* text) {
    gui::show_status(text);
}

static void show_failure(const base::Result& failure) {
    gui::alert_box("production failed", failure.message.c_str(), nullptr, "OK", nullptr, 13, 0);
}

static void show_aborted() {
    gui::alert_box("production aborted", nullptr, nullptr, "OK", nullptr, 13, 0);
}

// The dialog and the engine as both commands run them. Returns make_production's result,
// 1 also for a stopped dialog.
static int dialog_and_production() {
    begin_sequence();
    int depth = production_dialog();
    set_progress_hook(show_progress);
    set_mouse_sprite(gui::data_bitmap(gui::kPointerProduction));
    show_mouse(screen);
    base::Result failure;
    int result = run_production(depth, &failure);
    set_mouse_sprite(nullptr);
    gui::show_status("");
    if (result == -1) {
        show_failure(failure);
        // The production is gone: nothing is left to interpret.
        set_enabled(gui::kInterpretProduction, false);
        set_enabled(gui::kReinterpret, false);
    } else if (result == 1 || depth < 0) {
        show_aborted();
        result = 1;
    }
    return result;
}

int make_production_command() {
    int result = dialog_and_production();
    if (result == 1) {
        set_enabled(gui::kInterpretProduction, false);
        set_enabled(gui::kMakeProduction, true);
    } else if (result == 0) {
        set_enabled(gui::kInterpretProduction, true);
    }
    gui::redraw_icon_panel();
    return D_O_K;
}

int remake_command() {
    int result = dialog_and_production();
    // Unlike Make Production, a stopped remake also enables these commands. After a failure they
    // are left alone, so the two disabled by the helper stay disabled.
    if (result != -1) {
        set_enabled(gui::kRemakeInterpret, true);
        set_enabled(gui::kSaveRuleFileAs, true);
        set_enabled(gui::kInterpretProduction, true);
    }
    gui::redraw_icon_panel();
    return D_O_K;
}

int rules_info_command() {
    production_dialog();
    return D_O_K;
}

}  // namespace production
