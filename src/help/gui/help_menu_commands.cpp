// The Help menu's handler and the "&Help" buttons of the player and the map editor.
#include <allegro.h>

#include "help/gui/help_commands.h"
#include "help/help_file.h"
#include "help/help_menu.h"
#include "midi/playback.h"
#include "midi/tick_counter.h"

namespace help {

int help_topic_command() {
    const HelpEntry* entry = active_menu != nullptr ? help_entry(active_menu->text) : nullptr;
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
    }
    return D_O_K;
}

void player_help() {
    midi::silence_all_lists();
    int kept = midi::tick_counter;
    show_topic(kPlayTopic, kPlayTopicWidth, kPlayTopicHeight);
    midi::tick_counter = kept;
}

void map_editor_help() {
    show_topic(kMapsTopic, kMapsTopicWidth, kMapsTopicHeight);
}

}  // namespace help
