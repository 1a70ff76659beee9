// The production file commands: the viewer (menu "&View/Save Production") with its Save
// Production button, Get Production, and the dialog of the maximum production size.
#pragma once

namespace production {

int view_production_command();
int save_production_command();
int get_production_command();
int size_dialog_command();

}  // namespace production
