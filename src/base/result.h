// The outcome of a call that can fail, as it crosses from one module to another: ok, or
// a message that names what failed (the path, the line) and why, ready to show as it is.
#pragma once

#include <string>
#include <utility>

namespace base {

struct Result {
    bool ok = true;
    std::string message;  // empty when ok
};

inline Result success() {
    return Result{};
}

inline Result failure(std::string message) {
    return Result{false, std::move(message)};
}

}  // namespace base
