// The selected entry of a list drawn as a plain bar, over what d_list_proc drew.
#include "gui/list_selection.h"

#include <string>

namespace gui {

// The list's getter, as d_list_proc calls it: index -1 asks for the number of entries.
using ListGetter = char* (*)(int index, int* list_size);

void draw_list_selection(DIALOG* d) {
    if (d->dp == nullptr) return;
    ListGetter getter = reinterpret_cast<ListGetter>(d->dp);
    int entries = 0;
    getter(-1, &entries);
    const int row_height = text_height(font);
    const int rows = (d->h - 4) / row_height;
    const int row = d->d1 - d->d2;
    if (d->d1 < 0 || d->d1 >= entries || row < 0 || row >= rows) return;

    // The same places as the library's list: entries from (x + 2, y + 2), the text 8
    // pixels further right, the bar up to the scroll bar when there is one.
    const bool scroll_bar = entries > rows;
    const int left = d->x + 2;
    const int right = d->x + (scroll_bar ? d->w - 15 : d->w - 3);
    const int top = d->y + 2 + row * row_height;
    const int bar = (d->flags & D_DISABLED) ? gui_mg_color : d->fg;
    std::string text = getter(d->d1, nullptr);
    const int room = d->w - 1 - (scroll_bar ? 22 : 10);
    while (!text.empty() && text_length(font, text.c_str()) >= room) text.pop_back();

    BITMAP* bmp = gui_get_screen();
    rectfill(bmp, left, top, right, top + row_height - 1, bar);
    textout_ex(bmp, font, text.c_str(), left + 8, top, d->bg, -1);
}

int plain_selection_list_proc(int msg, DIALOG* d, int c) {
    const int result = d_list_proc(msg, d, c);
    if (msg == MSG_DRAW) draw_list_selection(d);
    return result;
}

}  // namespace gui
