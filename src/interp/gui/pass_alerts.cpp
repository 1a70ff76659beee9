// The dialog that shows a pass's report and the alerts a pass result asks for.
#include "interp/gui/pass_alerts.h"

#include <allegro.h>

#include <cfenv>

#include "gui/alerts.h"
#include "gui/window.h"
#include "interp/interpret_commands.h"
#include "interp/pass.h"

namespace interp {

enum ReportObject { kReportBox, kReportText, kReportOk, kReportObjectCount };

// clang-format off
static DIALOG report_dialog[] = {
    /* (proc)        (x)  (y)  (w)  (h) (fg) (bg) (key) (flags) (d1) (d2) (dp) (dp2) (dp3) */
    {d_box_proc,     180, 240, 360, 160, 255, 0,  0,   0,      0,   0, nullptr, nullptr, nullptr},
    {d_textbox_proc, 200, 242, 330, 130, 255, 0,  0,   0,      0,   0, nullptr,          nullptr, nullptr},
    {d_button_proc,  200, 380,  40,  16, 255, 0, 13,   D_EXIT, 0,   0, (void*)"OK", nullptr, nullptr},
    {nullptr,          0,   0,   0,   0,   0, 0,  0,   0,      0,   0, nullptr, nullptr, nullptr}};
// clang-format on
static_assert(sizeof report_dialog / sizeof report_dialog[0] == kReportObjectCount + 1,
              "report dialog table and its index list disagree");

// The report sits at its place in the main window, not in the middle of the screen.
static void show_report() {
    report_dialog[kReportText].dp = current_piece.report;
    report_dialog[kReportText].d2 = 0;
    position_dialog(report_dialog, gui::window_x() + 180, gui::window_y() + 240);
    popup_dialog(report_dialog, kReportOk);
}

int show_pass_alert(const PassAlert& a) {
    const char* const* l = a.lines;
    switch (a.kind) {
        case AlertKind::kNone:
            return 0;
        case AlertKind::kArithmetic:
            if (gui::alert_box(l[0], l[1], l[2], "OK", "Rats!", "Help", 13, 0, 'h') == 3)
                show_report();
            // The pass left the floating-point unit's exception flags set.
            std::feclearexcept(FE_ALL_EXCEPT);
            return 0;
        case AlertKind::kFailed:
            gui::alert_box(l[0], l[1], l[2], "OK", "What the hell?", 13, 0);
            return 0;
        case AlertKind::kPlayAnyway:
            return gui::alert_box(l[0], l[1], l[2], "Yes", "No", 'y', 'n') == 1 ? 1 : 0;
        case AlertKind::kAborted:
        case AlertKind::kDone:
            gui::alert_box(l[0], l[1], l[2], "OK", nullptr, 13, 0);
            return 0;
    }
    return 0;
}

}  // namespace interp
