// The turtle's stacks, kept for the lifetime of the program.
#include "interp/turtle_stacks.h"

namespace interp {

BranchStack branch_stack;
ValueStack<uint32_t> time_stack;
ValueStack<int32_t> transposition_stack;
ValueStack<float> dfactor_stack;
ValueStack<float> vfactor_stack;

bool push_state(BranchStack& stack, const TurtleState& state) {
    if (stack.count >= kStackSlots) return false;
    stack.slots[stack.count++] = state;
    stack.ever_pushed = true;
    return true;
}

bool pop_state(BranchStack& stack, TurtleState* state) {
    if (stack.count > 0) {
        *state = stack.slots[--stack.count];
        return true;
    }
    if (!stack.ever_pushed) return false;
    *state = stack.slots[0];
    return true;
}

template <typename T>
static void clear(ValueStack<T>& stack) {
    stack = ValueStack<T>{};
}

void reset_turtle_stacks() {
    branch_stack = BranchStack{};
    clear(time_stack);
    clear(transposition_stack);
    clear(dfactor_stack);
    clear(vfactor_stack);
}

}  // namespace interp
