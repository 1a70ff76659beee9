// Save Rule File As and the mutation commands.
#pragma once

namespace rules {

int save_rule_file_as_command();
int mutate_rules_command();
int mutate_remake_command();
int save_mutated_rules_command();

}  // namespace rules
