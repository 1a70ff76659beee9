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

// FluidSynth says why a file is no SoundFont on standard error; the reason goes into the
// message that names the file instead.
static std::string soundfont_reason;
static void keep_reason(int, const char* message, void*) {
    soundfont_reason = message;
    const std::string::size_type call = soundfont_reason.find("(): ");
    if (call != std::string::npos) soundfont_reason.erase(0, call + 4);
}

static bool is_soundfont(const FluidSynthLibrary& f, const char* path) {
    soundfont_reason.clear();
    fluid_log_function_t old_log = f.fluid_set_log_function(FLUID_ERR, keep_reason, nullptr);
    const bool yes = f.fluid_is_soundfont(path);
    f.fluid_set_log_function(FLUID_ERR, old_log, nullptr);
    return yes;
}

int find_soundfont(const char* given, std::string* path, std::string* error) {
    const FluidSynthLibrary* library = fluidsynth_library(error);
    if (library == nullptr) return -1;
    const FluidSynthLibrary& f = *library;
    const char* named = given != nullptr ? given : std::getenv("QUARVSF2");
    if (named != nullptr && *named != '\0') {
        if (is_soundfont(f, named)) {
            *path = named;
            return 0;
        }
        *error = std::string("no SoundFont found: ") + named + " is not a readable SoundFont";
        if (!soundfont_reason.empty()) *error += " (" + soundfont_reason + ")";
        return -1;
    }
    const std::string installed = installed_sound_folder();
    std::string candidates[] = {fluidsynth_default_font(f), kDebianDefaultFont, kTimidityFont,
                                installed.empty() ? "" : installed + "default-GM.sf2",
                                installed.empty() ? "" : installed + "TimGM6mb.sf2"};
    for (const std::string& candidate : candidates) {
        if (!candidate.empty() && is_soundfont(f, candidate.c_str())) {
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
