// Rendering a Standard MIDI File to a WAV file with the software synthesizer, faster
// than real time, for quarv-render --wav.
#pragma once

namespace midi {

// Plays midi_path through FluidSynth's file renderer into wav_path with the SoundFont
// soundfont_or_null (null: the search of find_soundfont). Returns 0, or -1 with
// render_wav_error() saying why (for example "no SoundFont found: ..." or "FluidSynth is
// not installed (...)").
int render_wav(const char* midi_path, const char* wav_path, const char* soundfont_or_null);

// The text of the last failure of render_wav; empty after a success.
const char* render_wav_error();

}  // namespace midi
