// The stacks of the turtle: the BranchStack of saved states for [ and { blocks, and the
// four ValueStacks of single numbers. They live for the whole run: a pass resets only
// the BranchStack's count, so a pop from an empty stack finds what an earlier push left
// in the bottom slot.
#pragma once

#include <cstdint>

#include "interp/turtle_state.h"

namespace interp {

constexpr int kStackSlots = 2047;  // states or values held at most

struct BranchStack {
    TurtleState slots[kStackSlots];
    int count;         // states held
    bool ever_pushed;  // the bottom slot holds a state saved since program start
};

template <typename T>
struct ValueStack {
    T slots[kStackSlots];
    int count;  // values held
};

struct TurtleStacks {
    BranchStack branches;
    ValueStack<Ticks> times;             // ticks, \ and /
    ValueStack<int32_t> transpositions;  // half steps, T
    ValueStack<float> dfactors;          // duration factors, D
    ValueStack<float> vfactors;          // volume factors, V
};

// The program's stacks, which every piece it makes uses.
extern TurtleStacks turtle_stacks;

// Saves state; false when 2047 states are already held.
inline bool push_state(BranchStack& stack, const TurtleState& state) {
    if (stack.count >= kStackSlots) return false;
    stack.slots[stack.count++] = state;
    stack.ever_pushed = true;
    return true;
}

// Restores the top state. On an empty stack the bottom slot is loaded and the count
// stays 0; false when nothing was ever pushed, state untouched.
inline bool pop_state(BranchStack& stack, TurtleState* state) {
    if (stack.count > 0) {
        *state = stack.slots[--stack.count];
        return true;
    }
    if (!stack.ever_pushed) return false;
    *state = stack.slots[0];
    return true;
}

// Stores value unless 2047 values are held (then it is dropped without a word).
template <typename T>
void push_value(ValueStack<T>& stack, T value) {
    if (stack.count < kStackSlots) stack.slots[stack.count++] = value;
}

// The top value; an empty stack gives its bottom slot and stays empty.
template <typename T>
T pop_value(ValueStack<T>& stack) {
    if (stack.count == 0) return stack.slots[0];
    return stack.slots[--stack.count];
}

// Forgets every saved state and value, as at program start (for tests and benchmarks).
void reset_turtle_stacks();

}  // namespace interp
