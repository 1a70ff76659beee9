// The production engine: rewrites the axiom of rules::rule_set pass by pass into the
// ProductionString (production_store.h), with context-sensitive and stochastic rules.
#pragma once

#include "base/result.h"

namespace production {

constexpr long kSpaceMargin = 10;  // a pass may produce max production size - 10 characters

// The sequence of a combined command (Load, Make & Interpret and the like) goes on only
// while no step of it was stopped (a dialog cancelled, a production aborted) and the
// last production did not fail. begin_sequence clears both; run_production sets them.
void begin_sequence();
void stop_sequence();
bool sequence_stopped();
bool sequence_failed();

// Shows the engine's progress, "\nMaking Production: Level %d\n" before every pass.
using ProgressHook = void (*)(const char* status_text);
void set_progress_hook(ProgressHook hook);

// Seeds the generator (a clock seed when the random-seed flag is set, else the kept seed),
// then makes depth passes (none for depth 0 or below) over rules::rule_set with buffers of
// the maximum production size. Polls base::stop_requested() once per source symbol (once
// per run of symbols copied at once).
// Returns 0 when done, 1 when stopped (the production is the last complete pass) and -1
// when failed (the production is the empty string), with *failure (when given) saying
// why: "Memory Allocation Error", "Ran out of string space" or "Badly formed stochastic
// rule"; else *failure is ok.
int make_production(int depth, base::Result* failure = nullptr);

// Make production as the Make commands run it: begins the sequence, stops it for a
// result of 1 or a depth below 0 and marks it failed for -1. Returns make_production's
// result.
int run_production(int depth, base::Result* failure = nullptr);

}  // namespace production
