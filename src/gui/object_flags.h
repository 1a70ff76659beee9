// Setting one flag bit of a dialog object or menu entry on or off.
#pragma once

namespace gui {

inline void set_flag(int& flags, int flag, bool on) {
    if (on)
        flags |= flag;
    else
        flags &= ~flag;
}

}  // namespace gui
