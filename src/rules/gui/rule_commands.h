// Load Rules, Save Rule File As, the mutation commands and the commands that chain
// Load Rules with a production and an interpretation.
#pragma once

namespace rules {

int load_rules_command();

// What Load Rules does once its prompt gave path (trimmed in place): the rules loaded, the
// icons that need rules enabled, a step of the rule history; on failure the table is
// empty and the commands that would save or mutate it are off. Returns D_O_K.
int load_rules_from(char* path);

int load_make_interpret_command();
int remake_interpret_command();
int save_rule_file_as_command();
int mutate_rules_command();
int mutate_remake_command();
int save_mutated_rules_command();

}  // namespace rules
