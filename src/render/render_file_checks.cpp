// Only files that exist can be the same: an output that does not exist yet is no input.
#include "render/render_file_checks.h"

#include <sys/stat.h>

#include <climits>
#include <cstdlib>

#include "rules/file_names.h"

namespace render {

namespace {

// Compares the files a run would write with the files it reads, by identity on disk and not by
// name. render_midi_path settles where the MIDI file goes, so a path derived from the rule file is
// checked exactly like one typed with -o, and the first clash found ends the check.
struct NamedFile {
    const char* role;  // how the command line names it: "-o", "the rule file"
    const std::string* path;
};

}  // namespace

std::string render_midi_path(const RenderOptions& options) {
    if (!options.midi_file.empty()) return options.midi_file;
    char path[rules::kFileNameSize];
    rules::replace_extension(options.rule_file.c_str(), path, "mid", sizeof path);
    return path;
}

static bool same_file(const std::string& a, const std::string& b) {
    struct stat first, second;
    // "-" is a standard stream, never a file of the command line.
    if (a.empty() || b.empty() || a == "-" || b == "-" || stat(a.c_str(), &first) != 0 ||
        stat(b.c_str(), &second) != 0)
        return false;
    return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

// The path an output will have: its folder's real path and its name, so that "x.mid",
// "./x.mid" and "dir/../x.mid" are one file before any of them exists.
static std::string output_path_of(const std::string& path) {
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "."
                               : slash == 0               ? "/"
                                                          : path.substr(0, slash);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    char* real = realpath(folder.c_str(), nullptr);
    if (real == nullptr) return path;
    std::string resolved = real;
    std::free(real);
    return (resolved == "/" ? "" : resolved) + "/" + name;
}

static bool same_output(const std::string& a, const std::string& b) {
    if (a.empty() || b.empty() || a == "-" || b == "-") return false;
    return same_file(a, b) || output_path_of(a) == output_path_of(b);
}

int check_outputs_against_inputs(const RenderOptions& options, std::string* error) {
    const std::string midi = render_midi_path(options);
    const NamedFile outputs[] = {
        {options.midi_file.empty() ? "the MIDI file" : "-o", &midi},
        {"--production", &options.production_file},
        {"--save-mutated", &options.save_mutated},
        {"--picture", &options.picture},
        {"--wav", &options.wav},
        {"--musicxml", &options.musicxml},
    };
    const NamedFile inputs[] = {
        {"the rule file", &options.rule_file},           {"the map file", &options.map_file},
        {"the SoundFont", &options.soundfont},           {"the scale", &options.tuning},
        {"the keyboard mapping", &options.keyboard_map},
    };
    // Two outputs of one file: the second would silently replace the first.
    const size_t count = sizeof outputs / sizeof outputs[0];
    for (size_t i = 0; i < count; ++i) {
        for (size_t j = i + 1; j < count; ++j) {
            if (!same_output(*outputs[i].path, *outputs[j].path)) continue;
            *error = std::string(outputs[i].role) + " " + *outputs[i].path + " and " +
                     outputs[j].role + " " + *outputs[j].path +
                     " name one file: one would overwrite the other";
            return -1;
        }
    }
    for (const NamedFile& output : outputs) {
        for (const NamedFile& input : inputs) {
            if (!same_file(*output.path, *input.path)) continue;
            *error = std::string(output.role) + " " + *output.path + " is " + input.role + " " +
                     *input.path + ": it would be overwritten";
            return -1;
        }
    }
    return 0;
}

}  // namespace render
