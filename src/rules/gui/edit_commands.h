// Editing rules with the external editor: Edit rule file edits the file on disk and then
// reloads it or loads another; Edit Rules in memory edits the rules as they are now,
// through the temporary file QUARVDIT.TMP, and takes the result back.
#pragma once

namespace rules {

int edit_rule_file_command();
int edit_rules_in_memory_command();

}  // namespace rules
