// What the fuzz targets share: a private scratch folder for the readers and writers that
// take paths, streams over the input bytes, and a check that stops the run loudly.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace fuzz {

// A folder of this process alone, made on first use and removed at exit.
const std::string& scratch_dir();

// scratch_dir() + "/" + name.
std::string scratch_path(const char* name);

void write_file(const std::string& path, const uint8_t* data, size_t size);
std::string read_file(const std::string& path);

// A stream that reads the bytes (also when there are none); close it with fclose.
std::FILE* input_stream(const uint8_t* data, size_t size);

// What writer(FILE*) writes, through a memory stream.
template <typename Writer>
std::string written(Writer writer) {
    char* buffer = nullptr;
    size_t length = 0;
    std::FILE* out = open_memstream(&buffer, &length);
    writer(out);
    std::fclose(out);
    std::string text(buffer, length);
    std::free(buffer);
    return text;
}

// The input as arguments: program name first, then the pieces between NUL bytes.
std::vector<std::string> split_arguments(const char* program, const uint8_t* data, size_t size);

// Messages of the core go nowhere: a target prints only what it finds.
void silence_messages();

// Prints what is wrong and aborts, so that libFuzzer keeps the input as a crash.
[[noreturn]] void found(const std::string& what);

inline void expect(bool condition, const std::string& what) {
    if (!condition) found(what);
}

}  // namespace fuzz
