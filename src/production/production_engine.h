// The production engine: rewrites the axiom of rules::rule_set pass by pass into the
// ProductionString (production_store.h), with context-sensitive and stochastic rules.
#pragma once

namespace production {

constexpr long kSpaceMargin = 10;  // a pass may produce max production size - 10 characters

// Command-sequence flags: the combined commands go on only while both are 0.
extern int stop_flag;    // the user stopped the dialog or aborted a production
extern int failed_flag;  // the last production failed

// Shows the engine's progress, "\nMaking Production: Level %d\n" before every pass.
using ProgressHook = void (*)(const char* status_text);
void set_progress_hook(ProgressHook hook);

// Seeds the generator (a clock seed when the random-seed flag is set, else the kept seed),
// then makes depth passes (none for depth 0 or below) over rules::rule_set with buffers of
// the maximum production size. Polls base::stop_requested() once per source symbol (once
// per run of symbols copied at once).
// Returns 0 when done, 1 when stopped (the production is the last complete pass) and -1
// when failed (error_text() says why; the production is the empty string).
int make_production(int depth);

// Make production as the Make commands run it: clears both flags, sets stop_flag for a
// result of 1 or a depth below 0 and failed_flag for -1. Returns make_production's result.
int run_production(int depth);

// Why the last production failed: "Memory Allocation Error", "Ran out of string space"
// or "Badly formed stochastic rule".
const char* error_text();

}  // namespace production
