// Buffers of an unchanged size are kept from one production to the next: the production
// they held is replaced anyway, and fresh pages of tens of megabytes cost more to fault in
// than a pass takes to fill them.
#include "production/production_store.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace production {

static char* buffers[2] = {nullptr, nullptr};
static long buffer_bytes = 0;       // size of each held buffer
static long populated[2] = {0, 0};  // bytes of each buffer's start already given pages
static const char* text = "";
static long length = 0;
static bool alphabet[256];  // the characters text may hold; the empty text holds none

static void any_alphabet() {
    std::memset(alphabet, 1, sizeof alphabet);
}

const char* production_text() {
    return text;
}

long production_length() {
    return length;
}

void clear_production() {
    text = "";
    length = 0;
    any_alphabet();
}

void set_production(const char* production, long characters) {
    text = production;
    length = characters;
    any_alphabet();
}

const bool* production_alphabet() {
    return alphabet;
}

void set_production_alphabet(const bool* may_hold) {
    std::memcpy(alphabet, may_hold, sizeof alphabet);
}

void release_buffers() {
    clear_production();
    for (char*& b : buffers) {
        std::free(b);
        b = nullptr;
    }
    populated[0] = populated[1] = 0;
    buffer_bytes = 0;
}

void release_spare_buffer() {
    const uintptr_t at = reinterpret_cast<uintptr_t>(text);
    for (int i = 0; i < 2; ++i) {
        char* const b = buffers[i];
        const uintptr_t from = reinterpret_cast<uintptr_t>(b);
        if (b == nullptr || (at >= from && at - from < static_cast<uintptr_t>(buffer_bytes)))
            continue;
        std::free(b);
        buffers[i] = nullptr;
        populated[i] = 0;
    }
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

void expect_writes(int index, long bytes) {
#ifdef MADV_POPULATE_WRITE
    char* const b = buffers[index];
    if (b == nullptr) return;
    bytes = bytes < buffer_bytes ? bytes : buffer_bytes;
    // Whole pages only: the system takes page-aligned ranges.
    constexpr uintptr_t kPage = 4096;
    const uintptr_t from =
        (reinterpret_cast<uintptr_t>(b + populated[index]) + kPage - 1) & ~(kPage - 1);
    const uintptr_t to = reinterpret_cast<uintptr_t>(b + bytes) & ~(kPage - 1);
    if (to > from) ::madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE);
    if (bytes > populated[index]) populated[index] = bytes;
#else
    (void)index;
    (void)bytes;
#endif
}

}  // namespace production
