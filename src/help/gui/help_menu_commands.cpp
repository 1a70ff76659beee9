// The Help menu's handler and the "&Help" buttons of the player and the map editor.
#include <allegro.h>

#include "help/gui/help_commands.h"
#include "help/help_file.h"
#include "help/help_menu.h"
#include "midi/playback.h"
#include "midi/tick_counter.h"

namespace help {

int help_topic_command() {
    const HelpEntry* entry =
        active_menu != nullptr ? static_cast<const HelpEntry*>(active_menu->dp) : nullptr;
    // Either no menu is active or the entry carries no HelpEntry, as with the submenu row; there
    // is nothing to show.
    if (entry == nullptr) return D_O_K;
    switch (entry->action) {
        case HelpAction::kTopic:
            show_topic(entry->object, entry->width, entry->height);
            break;
        case HelpAction::kPicture:
            show_overview();
            break;
        case HelpAction::kSystemInfo:
            show_system_info();
            break;
        case HelpAction::kSubmenu:
            break;
    }
    return D_O_K;
}

// The row keeps a pointer to the entry itself, so it must come from help_entry's static table and
// not from a local copy. The casts are there because Allegro's MENU fields are not const; the
// handler only reads the entry.
static MENU menu_row(HelpCommand command, MENU* submenu) {
    const HelpEntry& entry = help_entry(command);
    if (entry.action == HelpAction::kSubmenu)
        return {const_cast<char*>(entry.menu_text), nullptr, submenu, 0, nullptr};
    return {const_cast<char*>(entry.menu_text), help_topic_command, nullptr, 0,
            const_cast<HelpEntry*>(&entry)};
}

void fill_help_menus(MENU* help_menu, MENU* submenu) {
    int row = 0;
    for (HelpCommand command : kMenusAndButtonsMenu) submenu[row++] = menu_row(command, nullptr);
    // A row with null text ends an Allegro menu. With it the submenu needs 6 rows and the Help
    // menu below 16.
    submenu[row] = MENU{nullptr, nullptr, nullptr, 0, nullptr};
    row = 0;
    for (HelpCommand command : kHelpMenu) help_menu[row++] = menu_row(command, submenu);
    help_menu[row] = MENU{nullptr, nullptr, nullptr, 0, nullptr};
}

void player_help() {
    midi::silence_all_lists();
    int kept = midi::tick_counter;
    show_topic(kPlayTopic, kPlayTopicWidth, kPlayTopicHeight);
    // show_topic returns only when its window has closed, so this undoes whatever was counted
    // meanwhile.
    midi::tick_counter = kept;
}

void map_editor_help() {
    show_topic(kMapsTopic, kMapsTopicWidth, kMapsTopicHeight);
}

}  // namespace help
