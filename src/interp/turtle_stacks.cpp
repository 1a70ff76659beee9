// The turtle's stacks, kept for the lifetime of the program.
#include "interp/turtle_stacks.h"

namespace interp {

TurtleStacks turtle_stacks;

void reset_turtle_stacks() {
    turtle_stacks = TurtleStacks{};
}

}  // namespace interp
