// Labels shortened to the room their object gives, measured in the GUI font.
#include "gui/fit_label.h"

#include <allegro.h>

#include <cstdio>
#include <string>

#include "gui/core/fit_text.h"

namespace gui {

static int gui_font_width(const char* text) {
    return text_length(font, text);
}

void size_text_objects(DIALOG* dialog) {
    for (DIALOG* d = dialog; d->proc != nullptr; ++d) {
        if (d->proc != d_text_proc || d->dp == nullptr) continue;
        d->w = MAX(d->w, gui_strlen(static_cast<const char*>(d->dp)));
        d->h = MAX(d->h, text_height(font));
    }
}

void fit_label(char* label, size_t size, const char* text, int max_width) {
    const std::string fitted = fit_text_middle(text, max_width, gui_font_width);
    std::snprintf(label, size, "%s", fitted.c_str());
}

}  // namespace gui
