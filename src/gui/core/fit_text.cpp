// Shortening a text to a width by leaving out its middle.
#include "gui/core/fit_text.h"

namespace gui {

std::string fit_text_middle(const char* text, int max_width, TextWidth width) {
    if (width(text) <= max_width) return text;
    const std::string whole = text;
    // Each step keeps one character less, so the first count that fits is the longest.
    for (int kept = static_cast<int>(whole.size()) - 1; kept > 0; --kept) {
        const size_t head = static_cast<size_t>(kept + 1) / 2;
        const std::string fitted = whole.substr(0, head) + kEllipsis +
                                   whole.substr(whole.size() - (static_cast<size_t>(kept) - head));
        if (width(fitted.c_str()) <= max_width) return fitted;
    }
    return width(kEllipsis) <= max_width ? kEllipsis : "";
}

}  // namespace gui
