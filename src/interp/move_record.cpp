// The move record lives in one address range reserved for its piece: written from its
// start, read from its start, and given back to the system a quarter of a megabyte at a
// time behind the reader (the heap would keep it).
#include "interp/move_record.h"

#include <sys/mman.h>

#include <cstdint>

#include "base/report.h"

namespace interp {

namespace {

constexpr size_t kAlignBytes = size_t{2} << 20;
// The steps in which the reader takes moves and what lies behind it goes back: a quarter
// of a megabyte, or a 64th of the record when that is more. What a piece holds beyond its
// moves and notes then stays small beside them, and a record of hundreds of megabytes is
// read in a few hundred steps (each a call of the system).
constexpr size_t kGiveBackBytes = size_t{64} << 10;
constexpr size_t kStepBytes = size_t{1} << 20;    // the room taken at a time
constexpr size_t kSpareBytes = size_t{16} << 20;  // the record's room beyond the notes'
constexpr size_t kNoteBytes = 32;                 // the two event nodes of a note
// Where addresses are 32 bits wide (WebAssembly) a reservation is memory taken and
// cleared at once: the range is the smallest, and the one of the last piece is kept for
// the next instead of being cleared again.
constexpr bool kWideAddresses = sizeof(size_t) >= 8;
constexpr size_t kMostBytes =
    kWideAddresses ? static_cast<size_t>(uint64_t{1} << 36) : size_t{64} << 20;
constexpr size_t kFewestBytes = size_t{64} << 20;
constexpr uintptr_t kPageBytes = 4096;  // a larger page only makes the text's madvise fail

struct KeptRange {
    void* mapping;
    char* range;
    size_t bytes;
};
KeptRange kept_range = {nullptr, nullptr, 0};  // only where addresses are 32 bits wide

bool reserve_range(MoveRecord& r) {
    if (kept_range.mapping != nullptr) {
        r.mapping = kept_range.mapping;
        r.range = kept_range.range;
        r.range_bytes = kept_range.bytes;
        r.given_back = r.touched = r.range;
        kept_range = KeptRange{nullptr, nullptr, 0};
        return true;
    }
    for (size_t bytes = kMostBytes; bytes >= kFewestBytes; bytes /= 2) {
        void* p = ::mmap(nullptr, bytes + kAlignBytes, PROT_READ | PROT_WRITE,
                         MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (p == MAP_FAILED) continue;
        const uintptr_t start =
            (reinterpret_cast<uintptr_t>(p) + kAlignBytes - 1) & ~(kAlignBytes - 1);
        r.mapping = p;
        r.range = reinterpret_cast<char*>(start);
        r.range_bytes = bytes;
        r.given_back = r.touched = r.range;
        return true;
    }
    return false;
}

void give_back(MoveRecord& r, char* to) {
    if (to <= r.given_back) return;
    ::madvise(r.given_back, static_cast<size_t>(to - r.given_back), MADV_DONTNEED);
    r.given_back = to;
}

size_t read_step_for(size_t record_bytes) {
    const size_t step = record_bytes / 64 / kGiveBackBytes * kGiveBackBytes;
    return step > kGiveBackBytes ? step : kGiveBackBytes;
}

// Floats of whole moves in n bytes.
size_t move_floats_in(const MoveRecord& r, size_t n) {
    return n / sizeof(float) / r.floats * r.floats;
}

}  // namespace

void init_move_record(MoveRecord& r) {
    r.spoiled = false;
    r.write = r.write_end = r.read = r.read_end = nullptr;
    r.floats = kMoveFloats;
    r.mapping = nullptr;
    r.range = nullptr;
    r.range_bytes = 0;
    r.written_end = nullptr;
    r.given_back = r.touched = nullptr;
    r.text_kept = nullptr;
    r.read_step = r.kept_behind = kGiveBackBytes;
}

void release_move_record(MoveRecord& r) {
    if (r.range != nullptr && !kWideAddresses && kept_range.mapping == nullptr)
        kept_range = KeptRange{r.mapping, r.range, r.range_bytes};
    else if (r.range != nullptr)
        ::munmap(r.mapping, r.range_bytes + kAlignBytes);
    init_move_record(r);
}

void spoil_move_record(MoveRecord& r) {
    r.spoiled = true;
    r.write = r.scrap;
    r.write_end = r.scrap + sizeof r.scrap / sizeof r.scrap[0] / r.floats * r.floats;
}

void clear_move_record(MoveRecord& r) {
    if (r.range != nullptr) {
        give_back(r, r.touched);
        r.given_back = r.touched = r.range;
    }
    r.written_end = nullptr;
    r.write = r.write_end = nullptr;
    r.read = r.read_end = nullptr;
    r.text_kept = nullptr;
}

void begin_move_record(MoveRecord& r, int floats) {
    clear_move_record(r);
    r.floats = floats;
    r.spoiled = false;
}

void start_move_block(MoveRecord& r, long sounding_moves) {
    if (r.spoiled) return spoil_move_record(r);
    if (r.write == nullptr) {
        if (r.range == nullptr && !reserve_range(r))
            return spoil_move_record(r);  // the note pass does without
        r.write = r.write_end = reinterpret_cast<float*>(r.range);
    }
    const size_t used = static_cast<size_t>(reinterpret_cast<char*>(r.write) - r.range);
    const size_t allowed = kNoteBytes * static_cast<size_t>(sounding_moves) + kSpareBytes;
    if (used + kStepBytes > allowed || used + kStepBytes > r.range_bytes)
        return spoil_move_record(r);
    r.write_end = r.write + move_floats_in(r, kStepBytes);
    r.touched = reinterpret_cast<char*>(r.write_end);
}

void start_move_replay(MoveRecord& r) {
    r.written_end = r.write;
    r.write = r.write_end = nullptr;
    r.read = r.read_end = reinterpret_cast<float*>(r.range);
    r.read_step = r.kept_behind =
        read_step_for(static_cast<size_t>(reinterpret_cast<char*>(r.written_end) - r.range));
}

bool hand_over_read_pages(MoveRecord& r, void* to, size_t bytes) {
    char* const read = reinterpret_cast<char*>(r.read);
    if (bytes > r.kept_behind) r.kept_behind = bytes;  // what the next request will want
    if (r.range == nullptr || read == nullptr || read < r.given_back + bytes) return false;
    if (::mremap(r.given_back, bytes, bytes, MREMAP_MAYMOVE | MREMAP_FIXED, to) == MAP_FAILED)
        return false;
    // The pages are gone from the range: fresh ones, handed out when first written, fill the
    // hole for the records to come.
    if (::mmap(r.given_back, bytes, PROT_READ | PROT_WRITE,
               MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_FIXED, -1, 0) == MAP_FAILED)
        base::fatal_error("midinotelist allocation error");
    r.given_back += bytes;
    return true;
}

void give_back_read_text(MoveRecord& r, const char* text) {
    // Whole pages only; the one where the text starts may hold what its buffer's owner
    // keeps in front of it. Where addresses are 32 bits wide the memory stays taken anyway.
    const uintptr_t from = (reinterpret_cast<uintptr_t>(text) + kPageBytes - 1) & ~(kPageBytes - 1);
    r.text_kept = kWideAddresses ? reinterpret_cast<char*>(from) : nullptr;
}

static void give_back_text(MoveRecord& r, const char* reading) {
    char* const to =
        reinterpret_cast<char*>(reinterpret_cast<uintptr_t>(reading) & ~(kPageBytes - 1));
    if (to <= r.text_kept) return;
    ::madvise(r.text_kept, static_cast<size_t>(to - r.text_kept), MADV_DONTNEED);
    r.text_kept = to;
}

void next_move_block(MoveRecord& r, const char* reading) {
    // The pass reads exactly the moves the limits pass wrote: reading on past them would
    // be a fault of the passes.
    if (r.range == nullptr || r.read >= r.written_end)
        base::fatal_error("move record read past its end");
    // What lies wholly behind the reader is read. As much as the note lists take at a time
    // stays for them (hand_over_read_pages), which saves them fresh pages.
    const uintptr_t read = reinterpret_cast<uintptr_t>(r.read) & ~(kGiveBackBytes - 1);
    const uintptr_t start = reinterpret_cast<uintptr_t>(r.range);
    if (read >= start + r.kept_behind) give_back(r, reinterpret_cast<char*>(read - r.kept_behind));
    if (r.text_kept != nullptr && reading != nullptr) give_back_text(r, reading);
    const size_t left = static_cast<size_t>(r.written_end - r.read);
    const size_t chunk = move_floats_in(r, r.read_step);
    r.read_end = r.read + (left < chunk ? left : chunk);
}

}  // namespace interp
