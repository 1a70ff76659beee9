// The Make Production and ReMake commands and the Rules info button: the production
// dialog, then the engine with its pointer, progress and alerts.
#pragma once

namespace production {

int make_production_command();
int remake_command();
int rules_info_command();

}  // namespace production
