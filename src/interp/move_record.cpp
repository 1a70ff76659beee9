// The move record's blocks: mapped and unmapped one by one, so that a block read is given
// back to the system at once (the heap would keep it).
#include "interp/move_record.h"

#include <sys/mman.h>

#include <vector>

#include "base/report.h"

namespace interp {

MoveRecord move_record = {false, nullptr, nullptr, nullptr, nullptr, kMoveFloats};

namespace {

constexpr size_t kBlockBytes = size_t{1} << 20;
constexpr size_t kSpareBytes = size_t{16} << 20;  // the record's room beyond the notes'
constexpr size_t kNoteBytes = 32;                 // the two event nodes of a note

struct Block {
    float* moves;
    float* end;  // where its moves end: its room while it is written
};
std::vector<Block> blocks;  // oldest first
size_t read_block = 0;      // the block move_record.read is in

}  // namespace

void clear_move_record() {
    for (size_t i = read_block; i < blocks.size(); ++i) ::munmap(blocks[i].moves, kBlockBytes);
    blocks.clear();
    read_block = 0;
    move_record.write = move_record.write_end = nullptr;
    move_record.read = move_record.read_end = nullptr;
}

void begin_move_record(int floats) {
    clear_move_record();
    move_record.floats = floats;
    move_record.spoiled = false;
}

// Where a spoiled record goes on being written, over and over.
static float scrap[kMoveFloatsWithAllDirections * 256];

static void spoil() {
    move_record.spoiled = true;
    move_record.write = scrap;
    move_record.write_end =
        scrap + sizeof scrap / sizeof scrap[0] / move_record.floats * move_record.floats;
}

void start_move_block(long sounding_moves) {
    const size_t allowed = kNoteBytes * static_cast<size_t>(sounding_moves) + kSpareBytes;
    if (move_record.spoiled || (blocks.size() + 1) * kBlockBytes > allowed) return spoil();
    void* block =
        ::mmap(nullptr, kBlockBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED) return spoil();  // the note pass does without
    if (!blocks.empty()) blocks.back().end = move_record.write;
    float* moves = static_cast<float*>(block);
    const size_t room = kBlockBytes / sizeof(float) / move_record.floats * move_record.floats;
    blocks.push_back({moves, moves + room});
    move_record.write = moves;
    move_record.write_end = moves + room;
}

void start_move_replay() {
    if (!blocks.empty()) blocks.back().end = move_record.write;
    move_record.write = move_record.write_end = nullptr;
    read_block = 0;
    move_record.read = blocks.empty() ? nullptr : blocks[0].moves;
    move_record.read_end = blocks.empty() ? nullptr : blocks[0].end;
}

void next_move_block() {
    // The pass reads exactly the moves the limits pass wrote: reading on past them would
    // be a fault of the passes.
    if (read_block + 1 >= blocks.size()) base::fatal_error("move record read past its end");
    ::munmap(blocks[read_block].moves, kBlockBytes);
    ++read_block;
    move_record.read = blocks[read_block].moves;
    move_record.read_end = blocks[read_block].end;
}

}  // namespace interp
