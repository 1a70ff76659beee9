// Buffers of an unchanged size are kept from one production to the next: the production
// they held is replaced anyway, and fresh pages of tens of megabytes cost more to fault in
// than a pass takes to fill them.
#include "production/production_store.h"

#include <cstdlib>

namespace production {

static char* buffers[2] = {nullptr, nullptr};
static long buffer_bytes = 0;  // size of each held buffer
static const char* text = "";
static long length = 0;

const char* production_text() {
    return text;
}

long production_length() {
    return length;
}

void clear_production() {
    text = "";
    length = 0;
}

void set_production(const char* production, long characters) {
    text = production;
    length = characters;
}

void release_buffers() {
    clear_production();
    for (char*& b : buffers) {
        std::free(b);
        b = nullptr;
    }
    buffer_bytes = 0;
}

bool renew_buffers(long size, int count) {
    clear_production();
    if (size < 0) {
        release_buffers();
        return false;
    }
    if (size != buffer_bytes) release_buffers();
    buffer_bytes = size;
    for (int i = 0; i < count; ++i) {
        // At least one byte, so that a size of 0 still gives a buffer to fail in.
        if (buffers[i] == nullptr)
            buffers[i] = static_cast<char*>(std::malloc(size > 0 ? size : 1));
        if (buffers[i] == nullptr) {
            release_buffers();
            return false;
        }
    }
    return true;
}

char* buffer(int index) {
    return buffers[index];
}

}  // namespace production
