// The ProductionString and the two buffers of the maximum production size it lives in.
// The engine rewrites from one buffer into the other; Get Production reads into one.
#pragma once

namespace production {

// The current production: zero-terminated, never null, "" when there is none.
const char* production_text();

// Characters of the current production.
long production_length();

// Makes count (1 or 2) buffers of size bytes available, keeping buffers that already
// have that size; false when size is negative or memory runs out (no buffer is then held).
// The current production becomes the empty string.
bool renew_buffers(long size, int count);

// Buffer 0 or 1 of the last renew_buffers; null when not held.
char* buffer(int index);

// Says that about bytes bytes of buffer index's start are about to be written: the system
// gives their pages at once, which costs less than a fault for each. Only a hint.
void expect_writes(int index, long bytes);

// Makes text (inside a buffer, length characters long) the current production. It may
// hold any character until set_production_alphabet says otherwise.
void set_production(const char* text, long length);

// Which characters the current production may hold, 256 entries by unsigned char: all of
// them unless its maker said fewer.
const bool* production_alphabet();

// Says that the current production holds no character outside may_hold (256 entries).
void set_production_alphabet(const bool* may_hold);

// The production becomes the empty string.
void clear_production();

// Frees both buffers; the production becomes the empty string.
void release_buffers();

// Frees the buffer that does not hold the current production (the pass before the last
// one): for a caller that makes one production and only reads it then.
void release_spare_buffer();

}  // namespace production
