"""Real sound: the FluidSynth driver (-MFLSY) renders the player's notes into a WAV file
in real time (QUARVAUDIO=file:PATH), loud where the chords sound and quiet once the player
is closed. And drivers that cannot start: the sound set-up's alert names the reason and
the program goes on with sound off."""

import os
import subprocess
import sys
import time
import wave
import array
import math

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "gui"))
from quarv_gui import Quarv, icon_centre  # noqa: E402

DATA = os.environ.get("QUARV_TEST_DATA", os.path.join(os.path.dirname(__file__), "..", "data"))
FONT = "/usr/share/sounds/sf2/TimGM6mb.sf2"
failures = []


def check(condition, message):
    if not condition:
        failures.append(message)
        print("FAIL:", message)


def window_rms(path, seconds=0.1):
    """Root mean square of each stretch of the WAV file, on the 16-bit scale."""
    with wave.open(path) as w:
        frames = array.array("h", w.readframes(w.getnframes()))
        step = int(w.getframerate() * seconds) * w.getnchannels()
        duration = w.getnframes() / w.getframerate()
    out = []
    for i in range(0, len(frames) - step + 1, step):
        chunk = frames[i:i + step]
        out.append((sum(x * x for x in chunk) / len(chunk)) ** 0.5)
    return out, duration


if not os.path.exists(FONT):
    print("timgm6mb-soundfont is not installed")
    sys.exit(1)
workdir = None
started = time.monotonic()
with Quarv("fluidsynth", args=["-MFLSY"], files=[os.path.join(DATA, "gui_player_chords.ls")],
           env={"QUARVSF2": FONT, "QUARVAUDIO": "file:sound.wav"}) as q:
    workdir = q.workdir
    q.wait_window()
    check(q.alerts() == "", "the FluidSynth driver did not start: %r" % q.alerts())
    q.key("Return")
    q.click(*icon_centre("load rules"))
    q.type("gui_player_chords.ls")
    q.key("Return")
    q.click(*icon_centre("load make interpret"), opens=True)
    q.key("Return", opens=True)  # the file selector
    q.key("Return", opens=True)  # the production dialog: Continue; the map editor opens
    q.press("Return", until="&Tempo")  # the map editor: Done; Auto Play opens the player
    # The sound is written from the driver's start on (44.1 kHz, 16-bit stereo): three
    # seconds and a half more once the player is up, however long the way there took,
    # then a second more after the player closed.
    def written(seconds):
        wav = os.path.join(q.workdir, "sound.wav")
        return os.path.exists(wav) and os.path.getsize(wav) > seconds * 44100 * 4
    wav = os.path.join(q.workdir, "sound.wav")
    opened = os.path.getsize(wav) / (44100 * 4) if os.path.exists(wav) else 0
    q._wait(lambda: written(opened + 3.5), 20, "no sound written")
    q.key("x")
    closed = os.path.getsize(os.path.join(q.workdir, "sound.wav")) / (44100 * 4)
    q._wait(lambda: written(closed + 1), 20, "no sound written after the player closed")
    q.key("Escape")
    q.wait_alert("Really want to quit?")
    q.key("y")
    check(q.wait_exit() == 0, "quarv did not end cleanly")
ran = time.monotonic() - started

path = os.path.join(workdir, "sound.wav")
stat = subprocess.run(["sox", path, "-n", "stat"], capture_output=True, text=True).stderr
rms = float(next(line.split(":")[1] for line in stat.splitlines() if line.startswith("RMS     amplitude")))
check(rms > 0.001, "the WAV file is silent: %s" % stat)
# The live level: these chords peak near -22 dBFS at FluidSynth's own gain and must come
# out about 16 dB louder, yet with no sample at full scale.
amplitude = {line.split(":")[0].strip(): abs(float(line.split(":")[1]))
             for line in stat.splitlines() if line.split(":")[0].strip() in ("Maximum amplitude", "Minimum amplitude")}
peak = max(amplitude.values())
print("live peak %.1f dBFS" % (20 * math.log10(peak)) if peak > 0 else "live peak: silence")
check(0.25 < peak < 0.99, "the live peak is %.3f of full scale: too quiet or clipped" % peak)

windows, duration = window_rms(path)
check(abs(duration - ran) < 3.0, "%.1f s of sound in %.1f s: not real time" % (duration, ran))
loud = [i for i, r in enumerate(windows) if r > 150]
check(len(loud) >= 20, "fewer than two seconds of notes: %r" % [int(r) for r in windows])
if loud:
    run = windows[loud[0]:loud[0] + 25]
    check(min(run) > 150, "the chords do not sound throughout: %r" % [int(r) for r in run])
    after = windows[loud[-1] + 5:]
    check(after and max(after) < 20, "still sounding after the player closed: %r" % [int(r) for r in after])

# Drivers that cannot start here: the alert, then sound off ("P&lay a MIDI file" refuses).
# QUARVLIBDIR names a folder without the libraries, as on a machine that lacks them.
cases = [("-MFLSY", {"QUARVSF2": "/nonexistent/gm.sf2"}, "no SoundFont found: /nonexistent/gm.sf2"),
         ("-MFLSY", {"QUARVLIBDIR": "/nonexistent"},
          "FluidSynth is not installed (/nonexistent/libfluidsynth.so.3: cannot open shared object file"),
         ("-Maseq", {"QUARVLIBDIR": "/nonexistent"},
          "ALSA is not installed (/nonexistent/libasound.so.2: cannot open shared object file"),
         ("-MFLYS", {}, "No MIDI driver FLYS")]  # a misspelt id: no driver has it
if not os.path.exists("/dev/snd/seq"):
    cases.append(("-Maseq", {}, "No ALSA sequencer"))
for option, env, reason in cases:
    with Quarv("sound-off", args=[option], env=env) as q:
        q.wait_alert("Error initializing sound system for Quarv")
        check(reason in q.alerts(), "%s: the alert says %r" % (option, q.alerts()))
        q.key("Return")
        q.wait_window()
        q.key("Return")  # the start-up box
        q.key("alt+p")
        q.key("l")
        q.wait_alert("Sound is turned off")
        q.key("Return")
        q.key("Escape")
        q.key("y")
        check(q.wait_exit() == 0, "%s: quarv did not end cleanly" % option)

print("%d passed, %d failed" % (1 if not failures else 0, 1 if failures else 0))
sys.exit(1 if failures else 0)
