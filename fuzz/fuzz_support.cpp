// The scratch folder the targets write into (made once, removed at exit), and the
// helpers that write the input bytes to a file or stream them.
#include "fuzz_support.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "base/report.h"

namespace fuzz {

// Empty until scratch_dir() has made the folder; remove_scratch relies on that too.
static std::string scratch;

static void remove_scratch() {
    // The error_code overload keeps a failed removal from throwing inside an exit handler, which
    // would end in std::terminate.
    std::error_code ignored;
    if (!scratch.empty()) std::filesystem::remove_all(scratch, ignored);
}

const std::string& scratch_dir() {
    if (scratch.empty()) {
        const char* base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        std::string pattern = std::string(base) + "/quarv-fuzz-XXXXXX";
        // mkdtemp replaces the six X's in place, so it needs a writable copy with its own NUL.
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        if (mkdtemp(name.data()) == nullptr) found("cannot make a scratch folder");
        scratch = name.data();
        std::atexit(remove_scratch);
    }
    return scratch;
}

std::string scratch_path(const char* name) {
    return scratch_dir() + "/" + name;
}

void write_file(const std::string& path, const uint8_t* data, size_t size) {
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr) found("cannot write " + path);
    if (size > 0) std::fwrite(data, 1, size, out);
    std::fclose(out);
}

std::string read_file(const std::string& path) {
    std::string text;
    std::FILE* in = std::fopen(path.c_str(), "rb");
    // A file that cannot be opened reads as "", just like an empty one.
    if (in == nullptr) return text;
    char block[65536];
    for (size_t n; (n = std::fread(block, 1, sizeof block, in)) > 0;) text.append(block, n);
    std::fclose(in);
    return text;
}

std::FILE* input_stream(const uint8_t* data, size_t size) {
    // fmemopen may refuse a size of 0, so empty input becomes a stream that is at its end at once.
    if (size == 0) return std::fopen("/dev/null", "rb");
    // The stream reads the caller's bytes in place, so they must outlive it; mode "rb" never
    // writes through the cast pointer.
    return fmemopen(const_cast<uint8_t*>(data), size, "rb");
}

std::vector<std::string> split_arguments(const char* program, const uint8_t* data, size_t size) {
    std::vector<std::string> arguments{program};
    std::string piece;
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == '\0') {
            arguments.push_back(piece);
            piece.clear();
        } else {
            piece += static_cast<char>(data[i]);
        }
    }
    // Only an unended last piece is added here: "a\0\0b" gives program, "a", "", "b", while "a\0"
    // gives just program, "a".
    if (!piece.empty()) arguments.push_back(piece);
    return arguments;
}

static void drop_message(const char*) {}

void silence_messages() {
    base::set_message_hook(drop_message);
}

void found(const std::string& what) {
    std::fprintf(stderr, "\nFUZZ CHECK FAILED: %s\n", what.c_str());
    std::abort();
}

}  // namespace fuzz
