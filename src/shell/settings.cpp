// The one Settings record of the program.
#include "shell/settings.h"

namespace shell {

Settings settings;

void reset_settings() {
    settings = Settings();
}

}  // namespace shell
