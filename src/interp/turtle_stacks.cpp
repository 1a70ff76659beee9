// The turtle's stacks, kept for the lifetime of the program.
#include "interp/turtle_stacks.h"

namespace interp {

TurtleStacks turtle_stacks;

// Only what a pass can read before it writes: the counts, the flag and the value stacks'
// bottom slots, which an empty stack's pop gives. Clearing all 2047 states would touch
// their quarter of a megabyte of pages for a piece that pushes a few.
template <typename T>
static void reset_value_stack(ValueStack<T>& stack) {
    stack.count = 0;
    stack.slots[0] = T{};
}

void reset_turtle_stacks() {
    TurtleStacks& s = turtle_stacks;
    s.branches.count = 0;
    s.branches.ever_pushed = false;
    s.branches.slots[0] = TurtleState{};
    reset_value_stack(s.times);
    reset_value_stack(s.transpositions);
    reset_value_stack(s.dfactors);
    reset_value_stack(s.vfactors);
}

}  // namespace interp
