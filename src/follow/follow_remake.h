// Remaking the piece after a followed save: the saved rule file or map file is read
// again, and the production and both passes run with the seed and settings in use,
// without a question to the user. What happened comes back as one status line text.
#pragma once

#include <cstdint>
#include <string>

#include "interp/symbols.h"

namespace follow {

// Bits of what was saved.
constexpr unsigned kRuleFileSaved = 1;
constexpr unsigned kMapFileSaved = 2;

struct FollowHooks {
    interp::DrawHook draw;  // the note pass's drawing; null: nothing is drawn
    // Called after the limits pass, before the note pass: 0 to go on, or -1 with the
    // reason in *error (the note pass does not run).
    int (*before_note_pass)(std::string* error);
    void (*progress)(const char* text);  // the production's progress; may be null
};

enum class FollowResult {
    kRemade,  // a new piece: the sixteen lists hold it
    kKept,    // nothing read: the rules or maps in memory have unsaved changes
    kFailed,  // a read, the production or a pass failed: the lists hold the last piece,
              // unless the note pass itself found the piece empty
};

struct FollowOutcome {
    FollowResult result;
    bool rules_read;   // the rule set in memory was replaced from the file
    bool production;   // a new production was made (the old one is gone either way)
    std::string text;  // for the status line
};

// Reads what saved names (kRuleFileSaved, kMapFileSaved) and remakes. A rule file that
// the unsaved rules in memory would lose is not read, nor a map file over unsaved maps.
// Messages of the readers and the production go into the text, never to the user's hook.
FollowOutcome follow_remake(unsigned saved, const FollowHooks& hooks);

// "1,204": the number with its thousands grouped.
std::string grouped_number(long number);

// "1,204 notes, 38.2 s" for a piece of ticks at tempo beats per minute.
std::string piece_summary(long notes, long ticks, int tempo);

// "plant.ls saved: 1,204 notes, 38.2 s".
std::string saved_summary(const char* name, long notes, long ticks, int tempo);

// The note ons of the sixteen midinotelists.
long note_count();

}  // namespace follow
