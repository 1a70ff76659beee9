// Undo and Redo of the rule set in memory, and the calls with which the commands that
// change the rules add their steps to the history.
#pragma once

namespace rules {

// After a change of the rules in memory: keeps the rule set, the mutated and
// rules-changed flags and the Rules info button's colour as a new step.
void record_rule_step();

// After a save: the current step takes the saved names and the cleared flag, so that
// coming back to it later tells the truth about the file on disk.
void note_rules_saved();

// "&Undo\tCTRL-z" and "&Redo\tCTRL-y": bring back the step before or after the current one.
int undo_command();
int redo_command();

}  // namespace rules
