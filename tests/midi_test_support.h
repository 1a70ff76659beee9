// Helpers for the MIDI tests: fixture midinotelists built the way the note pass builds
// them, temporary files, and midicsv, an independent parser, to read written files back.
#pragma once

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "interp/event_list.h"

namespace midi_test {

// A note as the note pass makes it: the note on carrying its program change at t, the
// note off at t + d.
inline void add_note(int list, interp::Ticks t, uint8_t program, uint8_t key, uint8_t velocity,
                     uint32_t d) {
    interp::MidiNoteList& l = interp::midinotelist[list];
    uint8_t ch = l.channel;
    interp::MidiEventNode* n = interp::new_event_node();
    *n = {0, 0, 0, static_cast<uint8_t>(0x90 | ch), key, velocity, program};
    interp::insert_event_chain(l, n, t);
    interp::MidiEventNode* off = interp::new_event_node();
    *off = {0, 0, 0, static_cast<uint8_t>(0x80 | ch), key, 0, interp::kNoCarriedProgram};
    interp::insert_event(l, off, t + d);
    l.flags |= interp::kListEnabled;
}

// One event of any kind at absolute time t, without touching the enabled flag.
inline void add_event(int list, uint32_t t, uint8_t status, uint8_t data1, uint8_t data2) {
    interp::MidiEventNode* e = interp::new_event_node();
    *e = {0, 0, 0, status, data1, data2, interp::kNoCarriedProgram};
    interp::insert_event(interp::midinotelist[list], e, t);
}

inline std::string temp_file(const std::string& name) {
    return ::testing::TempDir() + "quarv_" + std::to_string(::getpid()) + "_" + name;
}

inline std::vector<uint8_t> read_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// The files in path's folder named as path or as a save's temporary file of it
// (".NAME.XXXXXX"): 1 when a save left nothing behind but the file.
inline int files_beside(const std::string& path) {
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash);
    const std::string name = path.substr(slash + 1);
    int count = 0;
    if (DIR* d = ::opendir(folder.c_str())) {
        while (const dirent* e = ::readdir(d)) {
            const std::string entry = e->d_name;
            if (entry == name || entry.rfind("." + name + ".", 0) == 0) ++count;
        }
        ::closedir(d);
    }
    return count;
}

inline bool file_exists(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f != nullptr) std::fclose(f);
    return f != nullptr;
}

// midicsv's listing of the file, one line per entry, with anything it says on standard
// error in between; the last entry is "exit N".
inline std::vector<std::string> midicsv(const std::string& path) {
    std::vector<std::string> lines;
    std::string command = "midicsv '" + path + "' 2>&1";
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return {"popen failed"};
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
        std::string line = buffer;
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
        lines.push_back(line);
    }
    int status = ::pclose(pipe);
    lines.push_back("exit " + std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1));
    return lines;
}

// The lines midicsv prints for a well-formed file: header, the tracks' lines (each
// already starting with its track number), the end of file and a clean exit.
inline std::vector<std::string> csv_file(int tracks, const std::vector<std::string>& body) {
    std::vector<std::string> lines{"0, 0, Header, 1, " + std::to_string(tracks) + ", 96"};
    lines.insert(lines.end(), body.begin(), body.end());
    lines.push_back("0, 0, End_of_file");
    lines.push_back("exit 0");
    return lines;
}

}  // namespace midi_test
