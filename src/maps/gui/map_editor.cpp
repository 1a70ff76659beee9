// The map editor: a wiring panel of patch cords from the three roles to the fifteen
// turtle variables, the spreads and the duration multiplier with their sliders, the
// transposition, scale, scale function and stack switches, the basic angle, the human
// touch of all maps, and buttons that go to, copy or load maps. The controls keep their
// texts between openings; each opening refills them from the map.
#include "maps/gui/map_editor.h"

#include <allegro.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>

#include "draw/gui/draw_commands.h"
#include "gui/alerts.h"
#include "gui/fit_label.h"
#include "gui/focus_frame.h"
#include "gui/object_flags.h"
#include "help/gui/help_commands.h"
#include "maps/gui/limits_view.h"
#include "maps/gui/map_commands.h"
#include "maps/gui/scale_dialog.h"
#include "maps/map_editor_fields.h"
#include "maps/map_model.h"
#include "maps/touch_fields.h"
#include "rules/rule_set.h"

namespace maps {

// Runs the map editor as one modal dialog over a single static table of objects. open_map_editor
// fills fields and touch from the model, pops the dialog up and, on Done, stores them back; Cancel
// or Esc puts back the snapshot in entry_state instead. In between, the object procedures edit
// fields, the rule set's angle text or, for copies, scales and go-to, the model itself, which is
// why the snapshot is needed. Values held in the objects, such as slider positions and check
// boxes, have to be set by show_fields after each fill.
static EditorFields fields;
static TouchFields touch;  // the touch row, stored only by Done
// The panel as it was when a cord drag began; the rubber band is drawn over it.
static BITMAP* panel_copy = nullptr;
// A slider's dp3 points at its element here and slider_moved reads the kind back from it, so
// element i has to hold the EditorSlider of value i.
static EditorSlider slider_kinds[] = {kMultiplierSlider, kPitchSpreadSlider, kDurationSpreadSlider,
                                      kVolumeSpreadSlider};

static int panel_proc(int msg, DIALOG* d, int c);
static int role_button_proc(int msg, DIALOG* d, int c);
static int variable_button_proc(int msg, DIALOG* d, int c);
static int scale_button_proc(int msg, DIALOG* d, int c);
static int scalefn_button_proc(int msg, DIALOG* d, int c);
static int action_button_proc(int msg, DIALOG* d, int c);
static int slider_moved(void* slider, int position);

// clang-format off
enum EditorObject {
    // Each name is the row of its object in editor, so a row added or moved there has to be added
    // or moved here too. The code also does sums with them: kPitchButton plus a role,
    // kFirstVariableButton plus a variable, and kFirstGoToButton or kFirstCopyButton plus a map
    // number, so those rows must stay together and in that order.
    kFrame, kPanel, kPitchButton, kDurationButton, kVolumeButton,
    // The last name of a run is set so that the next one follows on: with fifteen variables the
    // first button is 5, the last 19 and kScaleLabel 20. In the same way the go-to buttons take 45
    // to 54 and the copy buttons 56 to 65.
    kFirstVariableButton, kLastVariableButton = kFirstVariableButton + kVariableCount - 1,
    kScaleLabel, kScaleButton, kScaleFnButton, kTitle, kInvisible,
    kMultiplierLabel, kMultiplierSliderObject, kMultiplierField, kTransposeLabel, kTransposeField,
    kPitchSpreadLabel, kPitchSliderObject, kPitchSpreadField,
    kDurationSpreadLabel, kDurationSliderObject, kDurationSpreadField,
    kVolumeSpreadLabel, kVolumeSliderObject, kVolumeSpreadField,
    kLimitsButton, kAngleLabel, kAngleField, kTransposeStackBox, kFactorStacksBox,
    kGoToLabel, kFirstGoToButton, kLastGoToButton = kFirstGoToButton + kMapCount - 1,
    kCopyLabel, kFirstCopyButton, kLastCopyButton = kFirstCopyButton + kMapCount - 1,
    kDoneButton, kCancelButton, kHelpButton, kLoadMapButton,
    kTouchLabel, kTouchTimeField, kTouchVelocityLabel, kTouchVelocityField, kScreenDumpKey,
    kEditorObjectCount
};

// Laid out for a 320 x 444 box at (0, 0): the maps' controls above y 416, the human touch
// row below them. Role buttons hold their cord colour in d2 (their connections are in
// fields).
static DIALOG editor[] = {
    /* (proc)             (x)  (y)  (w)  (h)  (fg) (bg) (key) (flags)             (d1) (d2) (dp) (dp2) (dp3) */
    {d_box_proc,            0,   0, 320, 444, 255,   0,    0, 0,                       0,  0, nullptr, nullptr, nullptr},
    {panel_proc,            0,   0, 320, 260, 255, 125,    0, 0,                       0,  0, nullptr, nullptr, nullptr},
    {role_button_proc,     20,  20,  70,  10, 255,   0,    0, 0,                       0,  1, (void*)"pitch", nullptr, nullptr},
    {role_button_proc,     20, 100,  70,  10, 255,   0,    0, 0,                       0, 12, (void*)"duration", nullptr, nullptr},
    {role_button_proc,     20, 180,  70,  10, 255,   0,    0, 0,                       0, 10, (void*)"volume", nullptr, nullptr},
    {variable_button_proc, 200,  20, 100,  10, 255,   0,    0, 0,                       0,  0, (void*)"x", nullptr, nullptr},
    {variable_button_proc, 200,  35, 100,  10, 255,   0,    0, 0,                       0,  0, (void*)"y", nullptr, nullptr},
    {variable_button_proc, 200,  50, 100,  10, 255,   0,    0, 0,                       0,  0, (void*)"z", nullptr, nullptr},
    {variable_button_proc, 200,  65, 100,  10, 255,   0,    0, 0,                       0,  0, (void*)"forward x", nullptr, nullptr},
    {variable_button_proc, 200,  80, 100,  10, 255,   0,    0, 0,                       0,  0, (void*)"forward y", nullptr, nullptr},
    {variable_button_proc, 200,  95, 100,  10, 255,   0,    0, 0,                       0,  0, (void*)"forward z", nullptr, nullptr},
    {variable_button_proc, 200, 110, 100,  10, 255,   0,    0, 0,                       0,  0, (void*)"up x", nullptr, nullptr},
    {variable_button_proc, 200, 125, 100,  10, 255,   0,    0, 0,                       0,  0, (void*)"up y", nullptr, nullptr},
    {variable_button_proc, 200, 140, 100,  10, 255,   0,    0, 0,                       0,  0, (void*)"up z", nullptr, nullptr},
    {variable_button_proc, 200, 155, 100,  10, 255,   0,    0, 0,                       0,  0, (void*)"left x", nullptr, nullptr},
    {variable_button_proc, 200, 170, 100,  10, 255,   0,    0, 0,                       0,  0, (void*)"left y", nullptr, nullptr},
    {variable_button_proc, 200, 185, 100,  10, 255,   0,    0, 0,                       0,  0, (void*)"left z", nullptr, nullptr},
    {variable_button_proc, 200, 200, 100,  10, 255,   0,    0, 0,                       0,  0, (void*)"state length", nullptr, nullptr},
    {variable_button_proc, 200, 215, 100,  10, 255,   0,    0, 0,                       0,  0, (void*)"draw length", nullptr, nullptr},
    {variable_button_proc, 200, 230, 100,  10, 255,   0,    0, 0,                       0,  0, (void*)"thickness", nullptr, nullptr},
    {d_text_proc,         160, 270,   0,   0, 255,   0,    0, 0,                       0,  0, (void*)"Scale:", nullptr, nullptr},
    {scale_button_proc,   210, 270, 100,  10, 255,   0,    0, 0,                       0,  0, scale_display, nullptr, nullptr},
    {scalefn_button_proc, 210, 284, 100,  10, 255,   0,    0, 0,                       0,  0, scalefn_display, nullptr, nullptr},
    {d_text_proc,         150,   5,   0,   0, 255, 125,    0, 0,                       0,  0, fields.title, nullptr, nullptr},
    {d_text_proc,          10,  10,   0,   0, 125, 125,    0, 0,                       0,  0, (void*)"", nullptr, nullptr},
    {d_text_proc,         160, 320,   0,   0, 255,   0,    0, 0,                       0,  0, (void*)"multiply durations:", nullptr, nullptr},
    {d_slider_proc,       210, 330, 100,  10, 255,   0,    0, 0,     kMultiplierSliderEnd,  0, nullptr, (void*)slider_moved, (void*)&slider_kinds[kMultiplierSlider]},
    {d_edit_proc,         240, 342,  60,  10, 255,   8,    0, 0,                       8,  0, fields.multiplier_text, nullptr, nullptr},
    {d_text_proc,         160, 300,   0,   0, 255,   0,    0, 0,                       0,  0, (void*)"Transpose:", nullptr, nullptr},
    {d_edit_proc,         240, 300,  50,  16, 255,   8,    0, 0,                       3,  0, fields.transpose_text, nullptr, nullptr},
    {d_text_proc,          20,  37,   0,   0, 255, 125,    0, 0,                       0,  0, (void*)"spread:", nullptr, nullptr},
    {d_slider_proc,        20,  50,  80,  10, 255, 125,    0, 0,         kSpreadSliderEnd,  0, nullptr, (void*)slider_moved, (void*)&slider_kinds[kPitchSpreadSlider]},
    {d_edit_proc,          30,  62,  60,  10, 255,   8,    0, 0,                       8,  0, fields.spread_text[0], nullptr, nullptr},
    {d_text_proc,          20, 117,   0,   0, 255, 125,    0, 0,                       0,  0, (void*)"spread:", nullptr, nullptr},
    {d_slider_proc,        20, 130,  80,  10, 255, 125,    0, 0,         kSpreadSliderEnd,  0, nullptr, (void*)slider_moved, (void*)&slider_kinds[kDurationSpreadSlider]},
    {d_edit_proc,          30, 142,  60,  10, 255,   8,    0, 0,                       8,  0, fields.spread_text[1], nullptr, nullptr},
    {d_text_proc,          20, 197,   0,   0, 255, 125,    0, 0,                       0,  0, (void*)"spread:", nullptr, nullptr},
    {d_slider_proc,        20, 210,  80,  10, 255, 125,    0, 0,         kSpreadSliderEnd,  0, nullptr, (void*)slider_moved, (void*)&slider_kinds[kVolumeSpreadSlider]},
    {d_edit_proc,          30, 222,  60,  10, 255,   8,    0, 0,                       8,  0, fields.spread_text[2], nullptr, nullptr},
    {action_button_proc,  115, 248,  90,  12, 255,   0,    0, D_EXIT,                  0,  0, (void*)"see limits", nullptr, nullptr},
    {d_text_proc,          10, 340,   0,   0,   1,   0,    0, 0,                       0,  0, (void*)"angle:", nullptr, nullptr},
    {d_edit_proc,          60, 340,  60,  16, 255,   8,    0, 0,                       6,  0, nullptr, nullptr, nullptr},
    {d_check_proc,        138, 360, 180,  10, 255,   0,  't', 0,                       0,  0, (void*)"Use &Transpose stack?", nullptr, nullptr},
    {d_check_proc,        160, 372, 130,  10, 255,   0,  'f', 0,                       0,  0, (void*)"&Factor stacks?", nullptr, nullptr},
    {d_text_proc,          10, 270,   0,   0, 255,   0,    0, 0,                       0,  0, (void*)"Go to Map #:", nullptr, nullptr},
    {action_button_proc,   10, 282,  10,  12, 255,   0,  '0', D_EXIT,                  0,  0, (void*)"0", nullptr, nullptr},
    {action_button_proc,   20, 282,  10,  12, 255,   0,  '1', D_EXIT,                  0,  0, (void*)"1", nullptr, nullptr},
    {action_button_proc,   30, 282,  10,  12, 255,   0,  '2', D_EXIT,                  0,  0, (void*)"2", nullptr, nullptr},
    {action_button_proc,   40, 282,  10,  12, 255,   0,  '3', D_EXIT,                  0,  0, (void*)"3", nullptr, nullptr},
    {action_button_proc,   50, 282,  10,  12, 255,   0,  '4', D_EXIT,                  0,  0, (void*)"4", nullptr, nullptr},
    {action_button_proc,   60, 282,  10,  12, 255,   0,  '5', D_EXIT,                  0,  0, (void*)"5", nullptr, nullptr},
    {action_button_proc,   70, 282,  10,  12, 255,   0,  '6', D_EXIT,                  0,  0, (void*)"6", nullptr, nullptr},
    {action_button_proc,   80, 282,  10,  12, 255,   0,  '7', D_EXIT,                  0,  0, (void*)"7", nullptr, nullptr},
    {action_button_proc,   90, 282,  10,  12, 255,   0,  '8', D_EXIT,                  0,  0, (void*)"8", nullptr, nullptr},
    {action_button_proc,  100, 282,  10,  12, 255,   0,  '9', D_EXIT,                  0,  0, (void*)"9", nullptr, nullptr},
    {d_text_proc,          10, 298,   0,   0, 255,   0,    0, 0,                       0,  0, (void*)"Copy Map #:", nullptr, nullptr},
    {action_button_proc,   10, 310,  10,  12, 255,   0,    0, D_EXIT,                  0,  0, (void*)"0", nullptr, nullptr},
    {action_button_proc,   20, 310,  10,  12, 255,   0,    0, D_EXIT,                  0,  0, (void*)"1", nullptr, nullptr},
    {action_button_proc,   30, 310,  10,  12, 255,   0,    0, D_EXIT,                  0,  0, (void*)"2", nullptr, nullptr},
    {action_button_proc,   40, 310,  10,  12, 255,   0,    0, D_EXIT,                  0,  0, (void*)"3", nullptr, nullptr},
    {action_button_proc,   50, 310,  10,  12, 255,   0,    0, D_EXIT,                  0,  0, (void*)"4", nullptr, nullptr},
    {action_button_proc,   60, 310,  10,  12, 255,   0,    0, D_EXIT,                  0,  0, (void*)"5", nullptr, nullptr},
    {action_button_proc,   70, 310,  10,  12, 255,   0,    0, D_EXIT,                  0,  0, (void*)"6", nullptr, nullptr},
    {action_button_proc,   80, 310,  10,  12, 255,   0,    0, D_EXIT,                  0,  0, (void*)"7", nullptr, nullptr},
    {action_button_proc,   90, 310,  10,  12, 255,   0,    0, D_EXIT,                  0,  0, (void*)"8", nullptr, nullptr},
    {action_button_proc,  100, 310,  10,  12, 255,   0,    0, D_EXIT,                  0,  0, (void*)"9", nullptr, nullptr},
    {d_button_proc,        80, 388,  60,  24, 255,   0,   13, D_EXIT,                  0,  0, (void*)"Done", nullptr, nullptr},
    {d_button_proc,       150, 388,  60,  24, 255,   0,   27, D_EXIT,                  0,  0, (void*)"Cancel", nullptr, nullptr},
    {action_button_proc,  270, 388,  40,  18, 255,   0,  'h', D_EXIT,                  0,  0, (void*)"&Help", nullptr, nullptr},
    {action_button_proc,   10, 360, 120,  18, 255,   0,  'm', D_EXIT,                  0,  0, (void*)"Load a &Map", nullptr, nullptr},
    {d_text_proc,          10, 424,   0,   0, 255,   0,    0, 0,                       0,  0, (void*)"human touch, ms:", nullptr, nullptr},
    {d_edit_proc,          90, 424,  40,  10, 255,   8,    0, 0,                       4,  0, touch.time_text, nullptr, nullptr},
    {d_text_proc,         160, 424,   0,   0, 255,   0,    0, 0,                       0,  0, (void*)"velocity:", nullptr, nullptr},
    {d_edit_proc,         240, 424,  50,  10, 255,   8,    0, 0,                       3,  0, touch.velocity_text, nullptr, nullptr},
    {d_keyboard_proc,       0,   0,   0,   0,   0,   0,    4, 0,                       0,  0, (void*)draw::screen_dump_command, nullptr, nullptr},
    {nullptr,               0,   0,   0,   0,   0,   0,    0, 0,                       0,  0, nullptr, nullptr, nullptr}};
// clang-format on
static_assert(sizeof editor / sizeof editor[0] == kEditorObjectCount + 1,
              "map editor table and its index list disagree");
static_assert(kEditorObjectCount == 75, "the map editor has seventy-five objects");
static_assert(sizeof touch.time_text > 4 && sizeof touch.velocity_text > 3,
              "the touch fields' texts hold what the fields accept");
// The height of the editor above the touch row: the part that is centred on the screen.
constexpr int kMapsPartHeight = 416;

// The edit objects whose cursors show_fields puts at the end of the text. It measures the text at
// dp, so dp must be set in each of them, the angle field included, before it runs.
constexpr int kFieldObjects[] = {kMultiplierField,   kPitchSpreadField,  kDurationSpreadField,
                                 kVolumeSpreadField, kTransposeField,    kAngleField,
                                 kTouchTimeField,    kTouchVelocityField};
// The field each slider writes, by EditorSlider.
constexpr int kSliderFields[] = {kMultiplierField, kPitchSpreadField, kDurationSpreadField,
                                 kVolumeSpreadField};
// Indexed by EditorSlider; show_fields also adds a role to kPitchSpreadSlider, so the three
// spreads stand in the order of the roles.
constexpr int kSliderObjects[] = {kMultiplierSliderObject, kPitchSliderObject,
                                  kDurationSliderObject, kVolumeSliderObject};

// ---- controls and values ----------------------------------------------------------

static void redraw_editor() {
    scare_mouse();
    // Table order is drawing order: the frame and the panel first, then the role buttons with
    // their cords, then the variable buttons over the cords' ends.
    for (DIALOG* d = editor; d->proc != nullptr; ++d) object_message(d, MSG_DRAW, 0);
    unscare_mouse();
}

// Puts the values that live in the dialog objects (slider positions, check boxes, edit
// cursors) in line with fields.
static void show_fields() {
    editor[kSliderObjects[kMultiplierSlider]].d2 = fields.multiplier_position;
    for (int role = 0; role < kRoleCount; ++role)
        editor[kSliderObjects[kPitchSpreadSlider + role]].d2 = fields.spread_position[role];
    // The check boxes keep their state in D_SELECTED alone while the editor is open;
    // store_into_map reads it back into fields.
    gui::set_flag(editor[kTransposeStackBox].flags, D_SELECTED, fields.transpose_stack != 0);
    gui::set_flag(editor[kFactorStacksBox].flags, D_SELECTED, fields.factor_stacks != 0);
    // An edit object's d2 is its cursor; a length left from a former, longer text would put it
    // past the end of the new one.
    for (int field : kFieldObjects)
        editor[field].d2 = static_cast<int>(std::strlen(static_cast<char*>(editor[field].dp)));
}

static void show_angle() {
    rules::RuleSet& set = rules::rule_set;
    std::snprintf(set.angle_text, sizeof set.angle_text, "%3.2f", set.basic_angle);
}

// A map cannot be gone to or copied onto itself.
static void mark_current_map() {
    // Reads current_map, so that has to be set to the new map before this runs; the same pass
    // enables the buttons of the map left behind.
    for (int n = 0; n < kMapCount; ++n) {
        gui::set_flag(editor[kFirstGoToButton + n].flags, D_DISABLED, n == current_map);
        gui::set_flag(editor[kFirstCopyButton + n].flags, D_DISABLED, n == current_map);
    }
}

// The angle field edits the rule set's angle text, the one the production dialog shows.
static void attach_angle_field() {
    // The table's row starts with a null dp, which show_fields would pass to strlen, so this has
    // to run before the first fill.
    editor[kAngleField].dp = rules::rule_set.angle_text;
}

// show_fields comes last because it measures the texts that fill_editor_fields and show_angle have
// just written. current_map is not set here: callers set it to map first, for mark_current_map.
static void fill_from_map(int map) {
    fill_editor_fields(map, fields, FieldFill::kOpen);
    show_angle();
    mark_current_map();
    show_fields();
}

// The check boxes are read first, since fields holds their state only as of the last fill. The
// angle belongs to the rule set and not to a map, so it is taken from its own text whichever map
// is stored.
static void store_into_map(int map) {
    fields.transpose_stack = (editor[kTransposeStackBox].flags & D_SELECTED) != 0;
    fields.factor_stacks = (editor[kFactorStacksBox].flags & D_SELECTED) != 0;
    store_editor_fields(fields, map);
    rules::RuleSet& set = rules::rule_set;
    rules::take_typed_number(set.angle_text, sizeof set.angle_text, &set.basic_angle);
}

// ---- the wiring panel -------------------------------------------------------------

static int panel_proc(int msg, DIALOG* d, int c) {
    // The dialog manager sends MSG_START at each opening and MSG_END at each closing, so the copy
    // lives as long as the editor is up. It has the panel's size, 320 x 260, and both messages
    // still go on to d_box_proc.
    if (msg == MSG_START) {
        // Without the copy the cords still connect, only the rubber band is not drawn.
        panel_copy = create_bitmap(d->w, d->h);
    } else if (msg == MSG_END && panel_copy != nullptr) {
        destroy_bitmap(panel_copy);
        // A pointer left to the destroyed bitmap would pass the null tests here and in
        // rubber_band.
        panel_copy = nullptr;
    }
    return d_box_proc(msg, d, c);
}

static void cord_disc(BITMAP* bmp, int x, int y, int colour) {
    // do_line calls this for each point of the line; the disc of radius 1 makes the cord about
    // three pixels wide. The last argument is the colour handed to do_line.
    circlefill(bmp, x, y, 1, colour);
}

static void draw_cord(int x1, int y1, int x2, int y2, int colour) {
    do_line(gui_get_screen(), x1, y1, x2, y2, colour, cord_disc);
}

// Follows the pointer while the left button is held, drawing a cord from (x0, y0) to it
// whenever it is inside the panel between left and right; *x, *y get the release point.
static void rubber_band(int x0, int y0, int colour, int left, int right, int* x, int* y) {
    // Erases by restoring: the panel is copied once, and each move puts it back whole before the
    // next cord is drawn, so cords of other roles that cross the band are kept. The callers redraw
    // the editor afterwards, which removes the last band.
    const DIALOG& panel = editor[kPanel];
    BITMAP* bmp = gui_get_screen();
    if (panel_copy != nullptr) {
        // Without this the pointer would be saved as part of the panel and come back as a ghost
        // with each blit.
        scare_mouse();
        blit(bmp, panel_copy, panel.x, panel.y, 0, 0, panel.w, panel.h);
        unscare_mouse();
    }
    // No pointer position equals INT_MIN, so the first round draws even if the mouse has not
    // moved.
    int last_x = INT_MIN;
    int last_y = INT_MIN;
    while (gui_mouse_b() & 1) {
        const int mx = gui_mouse_x();
        const int my = gui_mouse_y();
        if (panel_copy != nullptr && (mx != last_x || my != last_y)) {
            scare_mouse();
            // Done even when the pointer is out of bounds, so that the cord disappears there
            // rather than stay at its last place.
            blit(panel_copy, bmp, 0, 0, panel.x, panel.y, panel.w, panel.h);
            if (mx > left && mx < right && my > panel.y && my < panel.y + panel.h - 1)
                draw_cord(x0, y0, mx, my + 1, colour);
            unscare_mouse();
        }
        last_x = mx;
        last_y = my;
        rest(1);
    }
    *x = gui_mouse_x();
    *y = gui_mouse_y();
}

static bool inside(const DIALOG& d, int x, int y) {
    return inside_edges(x, y, d.x, d.y, d.w, d.h);
}

// Dropping the cord on a variable button connects the role; anywhere else disconnects it.
static void drag_from_role(DIALOG* d, int role) {
    maps::maps_changed = 1;
    // Brings the panel up to date before rubber_band copies it. The role's old connection is still
    // in fields, so its cord stays visible during the drag.
    redraw_editor();
    const DIALOG& panel = editor[kPanel];
    int x, y;
    // The cord runs from the button's right edge and is drawn only beyond it: for a button at x 20
    // and 70 wide it starts at 90, and the pointer may be at 91 to 318 on the 320-wide panel.
    rubber_band(d->x + d->w, d->y + 1, d->d2, d->x + d->w, panel.x + panel.w - 1, &x, &y);
    // -1 stands for no connection and remains when the loop finds no button under the release
    // point; role_button_proc then draws no cord.
    fields.connection[role] = -1;
    for (int i = 0; i < kVariableCount; ++i) {
        if (inside(editor[kFirstVariableButton + i], x, y)) {
            fields.connection[role] = i;
            break;
        }
    }
    d->flags &= ~D_SELECTED;
    redraw_editor();
}

// Dropping the cord on a role button connects that role to the variable; elsewhere
// nothing changes.
static void drag_from_variable(DIALOG* d, int variable) {
    int x, y;
    rubber_band(d->x, d->y + 1, 5, editor[kPanel].x, d->x, &x, &y);
    // Each role holds one variable, so the drop replaces what the role had, while one variable can
    // serve several roles.
    for (int role = 0; role < kRoleCount; ++role) {
        if (inside(editor[kPitchButton + role], x, y)) {
            fields.connection[role] = variable;
            maps::maps_changed = 1;
            break;
        }
    }
    d->flags &= ~D_SELECTED;
    redraw_editor();
}

// Cords are wired with the mouse only: the buttons take no keys.
static int role_button_proc(int msg, DIALOG* d, int c) {
    // The buttons lie in role order in the table, so the distance from the first is the role:
    // duration is row 3, and 3 - 2 = 1.
    const int role = static_cast<int>(d - &editor[kPitchButton]);
    switch (msg) {
        case MSG_DRAW: {
            const int connection = fields.connection[role];
            // Draws the cord with the button, so a redraw of the editor also shows the wiring.
            // Pitch on variable 3, forward x, gets a cord from (90, 21) to (200, 66) in the
            // table's layout, before the dialog is moved into place.
            if (connection >= 0 && connection < kVariableCount) {
                const DIALOG& target = editor[kFirstVariableButton + connection];
                draw_cord(d->x + d->w, d->y + 1, target.x, target.y + 1, d->d2);
            }
            return gui::focus_frame_button_proc(msg, d, c);
        }
        case MSG_CLICK:
            drag_from_role(d, role);
            return D_O_K;
        case MSG_KEY:
            return D_O_K;
        default:
            return gui::focus_frame_button_proc(msg, d, c);
    }
}

static int variable_button_proc(int msg, DIALOG* d, int c) {
    if (msg == MSG_CLICK) {
        drag_from_variable(d, static_cast<int>(d - &editor[kFirstVariableButton]));
        return D_O_K;
    }
    if (msg == MSG_KEY) return D_O_K;
    return gui::focus_frame_button_proc(msg, d, c);
}

// ---- sliders ----------------------------------------------------------------------

static int slider_moved(void* slider, int position) {
    // Allegro calls this with the slider's dp3 and its new position. move_slider works on fields,
    // which the screen does not follow by itself, so the matching edit object gets its cursor
    // moved and is redrawn here.
    const EditorSlider kind = *static_cast<EditorSlider*>(slider);
    move_slider(fields, kind, position);
    DIALOG* field = &editor[kSliderFields[kind]];
    field->d2 = static_cast<int>(std::strlen(static_cast<char*>(field->dp)));
    scare_mouse();
    rectfill(gui_get_screen(), field->x, field->y, field->x + field->w - 1, field->y + field->h - 1,
             field->bg);
    object_message(field, MSG_DRAW, 0);
    unscare_mouse();
    return D_O_K;
}

// ---- scale and scale function menus -----------------------------------------------

static MENU scale_menu[kBuiltinScaleCount + 2];
static MENU scalefn_menu[kScaleFunctionCount];  // "ignore" has no entry: the last is the end

static void make_menus() {
    // The arrays are static and so start zeroed: the entry after the last one filled keeps its
    // null text, which ends a menu in Allegro. scale_menu has room for the built-in scales, the
    // user's and that end.
    for (int i = 0; i < kBuiltinScaleCount; ++i)
        scale_menu[i].text = const_cast<char*>(builtin_scales[i].menu);
    scale_menu[kUserScaleIndex].text = const_cast<char*>("&user's");
    for (int i = 0; i < kScaleFunctionCount - 1; ++i)
        scalefn_menu[i].text = const_cast<char*>(scale_functions[i].menu);
}

static void show_pressed(DIALOG* d, bool pressed) {
    gui::set_flag(d->flags, D_SELECTED, pressed);
    scare_mouse();
    object_message(d, MSG_DRAW, 0);
    unscare_mouse();
}

// Shows the button pressed until the mouse button is let go: a menu that opened under a
// held button would take the release as the choice of the entry under the pointer.
static void press_button(DIALOG* d) {
    show_pressed(d, true);
    while (gui_mouse_b()) rest(1);
}

static int scale_button_proc(int msg, DIALOG* d, int c) {
    if (msg != MSG_CLICK && msg != MSG_KEY) return gui::focus_frame_button_proc(msg, d, c);
    press_button(d);
    const int choice = do_menu(scale_menu, d->x + 30, d->y);
    // do_menu gives -1 when it is left without a choice, which matches neither branch and leaves
    // the scale as it is.
    if (choice >= 0 && choice < kBuiltinScaleCount) {
        set_scale_by_menu(choice);
    } else if (choice == kUserScaleIndex) {
        define_user_scale_dialog();
    }
    maps::maps_changed = 1;
    show_pressed(d, false);
    return D_O_K;
}

static int scalefn_button_proc(int msg, DIALOG* d, int c) {
    if (msg != MSG_CLICK && msg != MSG_KEY) return gui::focus_frame_button_proc(msg, d, c);
    press_button(d);
    const int choice = do_menu(scalefn_menu, d->x + 30, d->y);
    // The entries were filled from scale_functions in order, so the choice is an index into that
    // table; -1 means the menu was closed without one and changes nothing.
    if (choice >= 0) {
        set_scalefn_by_menu(choice);
        maps::maps_changed = 1;
    }
    show_pressed(d, false);
    return D_O_K;
}

// ---- buttons that act and leave the editor open -----------------------------------

static void go_to_map(int map) {
    // The order matters: the controls are stored while current_map still names the map they show.
    // With the number changed first, the edits would land in the map gone to. The store is not
    // final, as Cancel undoes it from entry_state.
    store_into_map(current_map);
    current_map = map;
    fill_from_map(map);
    redraw_editor();
}

// The copy takes effect in the map at once; Cancel gives the map back as it was.
static void copy_into_shown_map(int map) {
    // No store_into_map comes first, unlike in go_to_map: the fields are filled anew from the
    // shown map once the copy is in it.
    copy_map(map);
    fill_editor_fields(current_map, fields, FieldFill::kCopy);
    show_fields();
    redraw_editor();
}

// What Cancel gives back: the maps and everything of theirs that the editor's controls
// change at once (copies, scales, go-to stores, the angle), as they were when the editor
// opened or a map file was last loaded into it.
struct EditorEntryState {
    MusicMap maps[kMapCount];
    // keep_entry_state copies sizeof lines bytes out of assignment_lines, so the two have to keep
    // the same dimensions.
    char lines[kMapCount][3][80];
    int changed;
    // The map shown when the state was kept; open_map_editor sets current_map first, so at opening
    // it is the map asked for and not the one before.
    int map;
    char scale_text[sizeof scale_display];
    char scalefn_text[sizeof scalefn_display];
    const Scale* user_scale;
    char user_scale_definition[sizeof user_scale_text];
    float angle;
    // Kept beside the number because typing changes this text directly, before any store reads it.
    char angle_text[sizeof rules::rule_set.angle_text];
    HumanTouch touch;
};
static EditorEntryState entry_state;

static void keep_entry_state() {
    EditorEntryState& e = entry_state;
    std::memcpy(e.maps, music_maps, sizeof e.maps);
    std::memcpy(e.lines, assignment_lines, sizeof e.lines);
    e.changed = maps_changed;
    e.map = current_map;
    std::memcpy(e.scale_text, scale_display, sizeof e.scale_text);
    std::memcpy(e.scalefn_text, scalefn_display, sizeof e.scalefn_text);
    e.user_scale = last_user_scale;
    std::memcpy(e.user_scale_definition, user_scale_text, sizeof e.user_scale_definition);
    e.angle = rules::rule_set.basic_angle;
    std::memcpy(e.angle_text, rules::rule_set.angle_text, sizeof e.angle_text);
    e.touch = human_touch;
}

// Has to put back each member that keep_entry_state saves. The dialog's own fields and touch are
// left alone, as the next opening fills them from the model again.
static void restore_entry_state() {
    const EditorEntryState& e = entry_state;
    std::memcpy(music_maps, e.maps, sizeof e.maps);
    std::memcpy(assignment_lines, e.lines, sizeof e.lines);
    maps_changed = e.changed;
    current_map = e.map;
    std::memcpy(scale_display, e.scale_text, sizeof e.scale_text);
    std::memcpy(scalefn_display, e.scalefn_text, sizeof e.scalefn_text);
    last_user_scale = e.user_scale;
    std::memcpy(user_scale_text, e.user_scale_definition, sizeof e.user_scale_definition);
    rules::rule_set.basic_angle = e.angle;
    std::memcpy(rules::rule_set.angle_text, e.angle_text, sizeof e.angle_text);
    human_touch = e.touch;
}

static void load_map_into_editor() {
    const int locked[] = {kDoneButton, kCancelButton, kHelpButton};
    scare_mouse();
    for (int i : locked) {
        editor[i].flags |= D_DISABLED;
        object_message(&editor[i], MSG_DRAW, 0);
    }
    unscare_mouse();
    // A loaded file is what Cancel goes back to from then on.
    if (load_map_file()) keep_entry_state();
    for (int i : locked) editor[i].flags &= ~D_DISABLED;
    redraw_editor();
}

static int action_button_proc(int msg, DIALOG* d, int c) {
    // The buttons carry D_EXIT, so d_button_proc answers a press with D_CLOSE. That answer is
    // taken as the press and not passed on, which keeps the dialog open. Its other answers,
    // D_WANTFOCUS among them, become D_O_K as well, so these buttons do not take the keyboard
    // focus.
    if (d_button_proc(msg, d, c) != D_CLOSE) return D_O_K;
    const int index = static_cast<int>(d - editor);
    if (index >= kFirstGoToButton && index <= kLastGoToButton) {
        go_to_map(index - kFirstGoToButton);
    } else if (index >= kFirstCopyButton && index <= kLastCopyButton) {
        copy_into_shown_map(index - kFirstCopyButton);
    } else if (index == kLoadMapButton) {
        load_map_into_editor();
    } else {
        if (index == kLimitsButton) show_limits_view();
        if (index == kHelpButton) help::map_editor_help();
        // The other branches end in redraw_editor; here only the button itself is drawn again, to
        // show it released.
        scare_mouse();
        object_message(d, MSG_DRAW, 0);
        unscare_mouse();
    }
    return D_O_K;
}

// ---- entries ----------------------------------------------------------------------

void refresh_editor_after_load() {
    // Load Map in the main window comes here too, perhaps before the editor was ever open, when
    // the angle field still has a null dp that show_fields would read.
    attach_angle_field();
    fill_editor_fields(current_map, fields, FieldFill::kLoad);
    fill_touch_fields(touch);
    show_angle();
    show_fields();
}

// The maps' part of the editor is centred as it was before the touch row was added below
// it, so that its controls stay in their places; the row fits under it on any screen of
// at least 480 lines, else the whole editor moves up.
static void place_editor() {
    // On 480 lines this is min(32, 36) = 32. On 450 it is min(17, 6) = 6, so the touch row still
    // fits; on 400 both are negative and the max below holds the top at 0.
    const int top = std::min((SCREEN_H - kMapsPartHeight) / 2, SCREEN_H - editor[kFrame].h);
    // This moves the objects, so code that runs while the editor is up has to read positions from
    // the table and not assume those of the layout.
    position_dialog(editor, (SCREEN_W - editor[kFrame].w) / 2, std::max(top, 0));
}

int open_map_editor(int map) {
    if (scale_menu[0].text == nullptr) make_menus();
    attach_angle_field();
    // current_map has to be set before the state is kept and before fill_from_map, as both depend
    // on it.
    current_map = map;
    keep_entry_state();
    fill_touch_fields(touch);
    fill_from_map(map);
    gui::size_text_objects(editor);
    place_editor();
    int focus = kFrame;
    for (;;) {
        // popup_dialog returns the index of the object that closed it, or -1 for Esc. The action
        // buttons do not close it, so Done and Cancel are the buttons that can.
        const int closed_by = popup_dialog(editor, focus);
        // Cancel is dealt with before the touch is checked, so an out-of-range entry cannot keep
        // the user in the editor.
        if (closed_by < 0 || closed_by == kCancelButton) {
            restore_entry_state();
            return -1;
        }
        // A touch out of range is told and the editor stays open with what was typed.
        if (store_touch_fields(touch)) {
            // Reached only once the touch was accepted. A refused one leaves the shown map
            // unstored, and as nothing is refilled in the loop, the typed values are still there
            // at the next popup.
            store_into_map(current_map);
            return closed_by;
        }
        gui::alert_box("The start moves by 0 to 1000 ms,", "the velocity by 0 to 127.", nullptr,
                       "OK", nullptr, 13, 0);
        focus = kTouchTimeField;
    }
}

}  // namespace maps
