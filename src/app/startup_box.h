// The start-up box: the start-up picture, the version line and an OK button.
#pragma once

namespace app {

void run_startup_box();

}  // namespace app
