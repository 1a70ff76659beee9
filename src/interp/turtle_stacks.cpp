// The turtle's stacks, kept for the lifetime of the program.
#include "interp/turtle_stacks.h"

namespace interp {

BranchStack branch_stack;
ValueStack<Ticks> time_stack;
ValueStack<int32_t> transposition_stack;
ValueStack<float> dfactor_stack;
ValueStack<float> vfactor_stack;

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
