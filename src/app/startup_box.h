// The start-up box: the start-up picture, the version line and an OK button.
#pragma once

namespace shell {

void run_startup_box();

}  // namespace shell
