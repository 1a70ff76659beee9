// A SoundFont that was asked for by name (argument or QUARVSF2) must be usable: falling
// back to another one would hide the mistake. Only without a name are the system's
// defaults tried in turn.
#include "midi/backend/soundfont.h"

#include <unistd.h>

#include <climits>
#include <cstdlib>

#include "midi/backend/fluidsynth_library.h"

namespace midi {

static const char kDebianDefaultFont[] = "/usr/share/sounds/sf2/default-GM.sf2";
static const char kTimidityFont[] = "/usr/share/sounds/sf2/TimGM6mb.sf2";

static std::string fluidsynth_default_font(const FluidSynthLibrary& f) {
    fluid_settings_t* settings = f.new_fluid_settings();
    char* name = nullptr;
    std::string font;
    if (settings != nullptr &&
        f.fluid_settings_getstr_default(settings, "synth.default-soundfont", &name) == FLUID_OK &&
        name != nullptr)
        font = name;
    f.delete_fluid_settings(settings);
    return font;
}

// PREFIX/share/sounds/sf2 of an installed program (PREFIX/bin/quarv-render), where a
// package of its own may have put a SoundFont; empty when the program's path is unknown.
static std::string installed_sound_folder() {
    char path[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return "";
    std::string program(path, static_cast<size_t>(n));
    const size_t slash = program.rfind('/');
    if (slash == std::string::npos) return "";
    return program.substr(0, slash) + "/../share/sounds/sf2/";
}

int find_soundfont(const char* given, std::string* path, std::string* error) {
    const FluidSynthLibrary* library = fluidsynth_library(error);
    if (library == nullptr) return -1;
    const FluidSynthLibrary& f = *library;
    const char* named = given != nullptr ? given : std::getenv("QUARVSF2");
    if (named != nullptr && *named != '\0') {
        if (f.fluid_is_soundfont(named)) {
            *path = named;
            return 0;
        }
        *error = std::string("no SoundFont found: ") + named + " is not a readable SoundFont";
        return -1;
    }
    const std::string installed = installed_sound_folder();
    std::string candidates[] = {fluidsynth_default_font(f), kDebianDefaultFont, kTimidityFont,
                                installed.empty() ? "" : installed + "default-GM.sf2",
                                installed.empty() ? "" : installed + "TimGM6mb.sf2"};
    for (const std::string& candidate : candidates) {
        if (!candidate.empty() && f.fluid_is_soundfont(candidate.c_str())) {
            *path = candidate;
            return 0;
        }
    }
    *error =
        "no SoundFont found: set QUARVSF2 to a General MIDI SoundFont (.sf2), or install "
        "timgm6mb-soundfont";
    return -1;
}

}  // namespace midi
