// The production dialog's table and run: the fields it shows and what OK takes back.
#include "production/gui/production_dialog.h"

#include <allegro.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/random.h"
#include "base/settings.h"
#include "gui/alerts.h"
#include "gui/fit_label.h"
#include "gui/object_flags.h"
#include "production/production_view.h"
#include "rules/rule_history.h"
#include "rules/rule_set.h"

namespace production {

// Shows the rule set, size limit and seeds in a modal Allegro dialog and, on Continue, stores what
// was typed. production_dialog fills the static table from the shared rule set, settings and
// seeds, runs it, then reads the fields back in the same units they were shown in. The table holds
// raw pointers into the buffers here and into the rule set, so those texts must stay in place
// while the dialog runs. The result is the recursion depth, or -1 when the dialog was left any
// other way than by Continue.
static char size_text[16];
static char seed_text[16];
static char rule_path_label[256];
static char notes_seed_text[40];
// These strings are static because the table keeps their c_str pointers; changing one calls for
// setting its dp again, as each run does.
static std::string rule_list;
static std::string history_text;  // "step 3 of 7"

// The values are indexes into production_dialog_table, so both must list the objects in the same
// order. The static_assert below compares only the counts, with one extra row for the terminator,
// and would not notice two rows swapped.
enum ProductionObject {
    kFrame,
    kRulePath,
    kSizeLabel,
    kSizeField,
    kMegabytesLabel,
    kSeedLabel,
    kSeedField,
    kRandomSeedBox,
    kNotesSeedLabel,
    kDepthLabel,
    kDepthField,
    kAngleLabel,
    kAngleField,
    kThicknessLabel,
    kThicknessField,
    kAxiomLabel,
    kAxiomBox,
    kRuleHeading,
    kMutatedLabel,
    kRuleBox,
    kContinueButton,
    kStopButton,
    kHistoryStep,
    kProductionObjectCount
};

// clang-format off
static DIALOG production_dialog_table[] = {
    /* (proc)        (x)  (y)  (w)  (h) (fg) (bg) (key) (flags) (d1) (d2) (dp) (dp2) (dp3) */
    {d_box_proc,     100, 100, 500, 290, 255, 0,  0,   0,      0,   0, nullptr, nullptr, nullptr},
    {d_text_proc,    110, 110,   0,   0, 255, 0,  0,   0,      0,   0, nullptr, nullptr, nullptr},
    {d_text_proc,    400, 110,   0,   0, 255, 0,  0,   0,      0,   0, (void*)"max production length:", nullptr, nullptr},
    {d_edit_proc,    400, 125,  50,  16, 255, 8,  0,   0,      3,   0, size_text, nullptr, nullptr},
    {d_text_proc,    460, 125,   0,   0, 255, 0,  0,   0,      0,   0, (void*)"Megabytes", nullptr, nullptr},
    {d_text_proc,    400, 150,   0,   0, 255, 0,  0,   0,      0,   0, (void*)"Seed:", nullptr, nullptr},
    {d_edit_proc,    450, 150,  60,  16, 255, 8,  0,   0,     10,   0, seed_text, nullptr, nullptr},
    {d_check_proc,   400, 165, 116,  10, 255, 0,  0,   0,      0,   0, (void*)"Random Seed", nullptr, nullptr},
    {d_text_proc,    400, 180,   0,   0, 255, 0,  0,   D_HIDDEN, 0, 0, notes_seed_text, nullptr, nullptr},
    {d_text_proc,    110, 130,   0,   0, 255, 0,  0,   0,      0,   0, (void*)"recursion depth:", nullptr, nullptr},
    {d_edit_proc,    250, 130,  30,  16, 255, 8,  0,   0,      2,   0, nullptr, nullptr, nullptr},
    {d_text_proc,    110, 150,   0,   0, 255, 0,  0,   0,      0,   0, (void*)"basic angle:", nullptr, nullptr},
    {d_edit_proc,    250, 150,  60,  16, 255, 8,  0,   0,      6,   0, nullptr, nullptr, nullptr},
    {d_text_proc,    110, 170,   0,   0, 255, 0,  0,   0,      0,   0, (void*)"thickness:", nullptr, nullptr},
    {d_edit_proc,    250, 170,  60,  16, 255, 8,  0,   0,      6,   0, nullptr, nullptr, nullptr},
    {d_text_proc,    110, 190,   0,   0, 255, 0,  0,   0,      0,   0, (void*)"axiom:", nullptr, nullptr},
    {d_textbox_proc, 110, 210, 480,  30, 255, 0,  0,   0,      0,   0, nullptr, nullptr, nullptr},
    {d_text_proc,    110, 250,   0,   0, 255, 0,  0,   0,      0,   0, nullptr, nullptr, nullptr},
    {d_text_proc,    500, 250,   0,   0, 255, 2,  0,   0,      0,   0, (void*)"Mutated", nullptr, nullptr},
    {d_textbox_proc, 110, 270, 480,  80, 255, 0,  0,   0,      0,   0, nullptr, nullptr, nullptr},
    {d_button_proc,  220, 370,  80,  16, 255, 0, 13,   D_EXIT, 0,   0, (void*)"Continue", nullptr, nullptr},
    {d_button_proc,  340, 370,  50,  16, 255, 0, 27,   D_EXIT, 0,   0, (void*)"Stop", nullptr, nullptr},
    {d_text_proc,    400, 190,   0,   0, 255, 0,  0,   D_HIDDEN, 0, 0, nullptr, nullptr, nullptr},
    {nullptr,          0,   0,   0,   0,   0, 0,  0,   0,      0,   0, nullptr, nullptr, nullptr}};
// clang-format on
static_assert(sizeof production_dialog_table / sizeof production_dialog_table[0] ==
                  kProductionObjectCount + 1,
              "production dialog table and its index list disagree");

// The table is refilled on every call, because rules, seeds and settings may have changed since
// the last one. Nothing is stored in the settings or seeds before Continue is pressed.
int production_dialog() {
    rules::RuleSet& set = rules::rule_set;
    base::Settings& settings = base::settings;
    DIALOG* d = production_dialog_table;

    // The unit chosen here is kept until the field is read back, so a number shown in kilobytes is
    // also taken as kilobytes.
    const SizeField size = production_size_field(settings.max_production_size);
    std::snprintf(size_text, sizeof size_text, "%s", size.text.c_str());
    d[kMegabytesLabel].dp = const_cast<char*>(size.unit);
    // Kilobytes take more digits than the three of whole megabytes.
    d[kSizeField].d1 = size.unit_bytes == kMegabyte ? 3 : 7;
    const ShownSeeds seeds = shown_seeds();
    std::snprintf(seed_text, sizeof seed_text, "%u", seeds.field);
    std::snprintf(notes_seed_text, sizeof notes_seed_text, "notes used seed %u", seeds.notes_seed);
    gui::set_flag(d[kNotesSeedLabel].flags, D_HIDDEN, !seeds.notes_differ);
    rule_list = rules::rule_list_text(set);
    // The path ends before "max production length:".
    gui::fit_label(rule_path_label, sizeof rule_path_label, set.rule_file_path,
                   d[kSizeLabel].x - d[kRulePath].x - 10);
    // The room for the path is the gap between the two labels less 10, at the table's positions
    // 400 - 110 - 10 = 280 pixels. Centring shifts both labels alike, so the gap is the same on
    // later runs.
    d[kRulePath].dp = rule_path_label;
    // The edit objects write straight into the rule set's own text buffers, so typed characters
    // are there even after Stop. The numbers basic_angle and thickness are handled only after
    // Continue.
    d[kDepthField].dp = set.depth_text;
    d[kAngleField].dp = set.angle_text;
    d[kThicknessField].dp = set.thickness_text;
    d[kAxiomBox].dp = const_cast<char*>(set.axiom.c_str());
    d[kRuleHeading].dp = set.rule_heading;
    d[kRuleBox].dp = const_cast<char*>(rule_list.c_str());
    d[kAxiomBox].d2 = d[kRuleBox].d2 = 0;  // scrolled to the top
    gui::set_flag(d[kRandomSeedBox].flags, D_SELECTED, settings.random_seed != 0);
    gui::set_flag(d[kMutatedLabel].flags, D_HIDDEN, rules::rule_status.mutated == 0);
    // Shown once the history has a step to go back or forward to.
    history_text = rules::step_text(rules::rule_history);
    d[kHistoryStep].dp = const_cast<char*>(history_text.c_str());
    gui::set_flag(d[kHistoryStep].flags, D_HIDDEN, history_text.empty());

    gui::size_text_objects(d);
    centre_dialog(d);
    // The depth field has the focus first. Enter and Escape are the keys of Continue and Stop (13
    // and 27 in the table), and any result but Continue leaves before the fields are read.
    if (popup_dialog(d, kDepthField) != kContinueButton) return -1;

    // An empty or non-numeric depth text reads as 0.
    int depth = std::atoi(set.depth_text);
    rules::take_typed_number(set.angle_text, sizeof set.angle_text, &set.basic_angle);
    rules::take_typed_number(set.thickness_text, sizeof set.thickness_text, &set.thickness);
    // Seeds are unsigned 32-bit numbers: the whole range is accepted, not only atoi's.
    const unsigned typed = static_cast<unsigned>(std::strtoul(seed_text, nullptr, 10));
    // The production's seed shown untouched leaves the passes their own seed, so that a
    // Re-Interpret still turns every ~ as the limits pass did.
    const bool keep_pass_seed = seeds.notes_differ && typed == seeds.field;
    // With 5 in the field and notes made from 9, leaving the 5 alone changes neither seed_in_use
    // nor pass_seed_fresh, while typing 6 sets the seed to 6 and clears the flag. When the notes
    // do not differ, the field's number is stored even if untouched.
    if (!keep_pass_seed) {
        base::seeds.seed_in_use = typed;
        base::seeds.pass_seed_fresh = 0;
    }
    if (d[kRandomSeedBox].flags & D_SELECTED) {
        settings.random_seed = 1;
    } else {
        // Only a run without Random Seed updates kept_seed; with the box ticked the earlier kept
        // seed survives.
        settings.random_seed = 0;
        base::seeds.kept_seed = typed;
    }
    // The stored limit is replaced only by a result above 0, so a field that yields 0 cannot wipe
    // it out.
    const int new_size = size_from_field(size_text, size.unit_bytes, 0);
    if (new_size > 0) {
        settings.max_production_size = new_size;
    } else {
        // No room is no size: the old one stays, and the user is told so.
        const SizeField old = production_size_field(settings.max_production_size);
        char kept[80];
        std::snprintf(kept, sizeof kept, "The production size stays %s %s", old.text.c_str(),
                      old.unit);
        gui::alert_box("A maximum size must be above 0", kept, nullptr, "OK", nullptr, 13, 0);
    }
    // A refused size does not cancel the command: the depth is returned all the same and the
    // caller goes on with the old limit.
    return depth;
}

}  // namespace production
