// The move record lives in one address range reserved once: written from its start, read
// from its start, and given back to the system 2 MiB at a time behind the reader (the
// heap would keep it).
#include "interp/move_record.h"

#include <sys/mman.h>

#include <cstdint>

#include "base/report.h"

namespace interp {

MoveRecord move_record = {false, nullptr, nullptr, nullptr, nullptr, kMoveFloats};

namespace {

constexpr size_t kGiveBackBytes = size_t{2} << 20;
constexpr size_t kStepBytes = size_t{1} << 20;    // the room taken at a time
constexpr size_t kSpareBytes = size_t{16} << 20;  // the record's room beyond the notes'
constexpr size_t kNoteBytes = 32;                 // the two event nodes of a note
// Where addresses are 32 bits wide (WebAssembly) the range is memory taken at once.
constexpr size_t kMostBytes =
    sizeof(size_t) >= 8 ? static_cast<size_t>(uint64_t{1} << 36) : size_t{1} << 27;
constexpr size_t kFewestBytes = size_t{64} << 20;

char* range = nullptr;  // aligned to kGiveBackBytes
size_t range_bytes = 0;
float* written_end = nullptr;  // where the moves written end, once reading starts
char* given_back = nullptr;    // the range below it holds no memory
char* touched = nullptr;       // the range above it was never written since given back

// Where a spoiled record goes on being written, over and over.
float scrap[kMoveFloatsWithAllDirections * 256];

bool reserve_range() {
    for (size_t bytes = kMostBytes; bytes >= kFewestBytes; bytes /= 2) {
        void* p = ::mmap(nullptr, bytes + kGiveBackBytes, PROT_READ | PROT_WRITE,
                         MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (p == MAP_FAILED) continue;
        const uintptr_t start =
            (reinterpret_cast<uintptr_t>(p) + kGiveBackBytes - 1) & ~(kGiveBackBytes - 1);
        range = reinterpret_cast<char*>(start);
        range_bytes = bytes;
        given_back = touched = range;
        return true;
    }
    return false;
}

void give_back(char* to) {
    if (to <= given_back) return;
    ::madvise(given_back, static_cast<size_t>(to - given_back), MADV_DONTNEED);
    given_back = to;
}

// Floats of whole moves in n bytes.
size_t move_floats_in(size_t n) {
    return n / sizeof(float) / move_record.floats * move_record.floats;
}

}  // namespace

void spoil_move_record() {
    move_record.spoiled = true;
    move_record.write = scrap;
    move_record.write_end =
        scrap + sizeof scrap / sizeof scrap[0] / move_record.floats * move_record.floats;
}

void clear_move_record() {
    if (range != nullptr) {
        give_back(touched);
        given_back = touched = range;
    }
    written_end = nullptr;
    move_record.write = move_record.write_end = nullptr;
    move_record.read = move_record.read_end = nullptr;
}

void begin_move_record(int floats) {
    clear_move_record();
    move_record.floats = floats;
    move_record.spoiled = false;
}

void start_move_block(long sounding_moves) {
    if (move_record.spoiled) return spoil_move_record();
    if (move_record.write == nullptr) {
        if (range == nullptr && !reserve_range())
            return spoil_move_record();  // the note pass does without
        move_record.write = move_record.write_end = reinterpret_cast<float*>(range);
    }
    const size_t used = static_cast<size_t>(reinterpret_cast<char*>(move_record.write) - range);
    const size_t allowed = kNoteBytes * static_cast<size_t>(sounding_moves) + kSpareBytes;
    if (used + kStepBytes > allowed || used + kStepBytes > range_bytes) return spoil_move_record();
    move_record.write_end = move_record.write + move_floats_in(kStepBytes);
    touched = reinterpret_cast<char*>(move_record.write_end);
}

void start_move_replay() {
    written_end = move_record.write;
    move_record.write = move_record.write_end = nullptr;
    move_record.read = move_record.read_end = reinterpret_cast<float*>(range);
}

bool hand_over_read_pages(void* to, size_t bytes) {
    char* const read = reinterpret_cast<char*>(move_record.read);
    if (range == nullptr || read == nullptr || read < given_back + bytes) return false;
    if (::mremap(given_back, bytes, bytes, MREMAP_MAYMOVE | MREMAP_FIXED, to) == MAP_FAILED)
        return false;
    // The pages are gone from the range: fresh ones, handed out when first written, fill the
    // hole for the records to come.
    if (::mmap(given_back, bytes, PROT_READ | PROT_WRITE,
               MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_FIXED, -1, 0) == MAP_FAILED)
        base::fatal_error("midinotelist allocation error");
    given_back += bytes;
    return true;
}

void next_move_block() {
    // The pass reads exactly the moves the limits pass wrote: reading on past them would
    // be a fault of the passes.
    if (range == nullptr || move_record.read >= written_end)
        base::fatal_error("move record read past its end");
    // What lies wholly behind the reader is read.
    const uintptr_t read = reinterpret_cast<uintptr_t>(move_record.read);
    give_back(reinterpret_cast<char*>(read & ~(kGiveBackBytes - 1)));
    const size_t left = static_cast<size_t>(written_end - move_record.read);
    const size_t chunk = move_floats_in(kGiveBackBytes);
    move_record.read_end = move_record.read + (left < chunk ? left : chunk);
}

}  // namespace interp
