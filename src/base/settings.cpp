// The one Settings record of the program.
#include "base/settings.h"

namespace base {

Settings settings;

void reset_settings() {
    settings = Settings();
}

}  // namespace base
