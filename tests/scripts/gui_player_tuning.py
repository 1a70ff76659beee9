"""The FluidSynth driver (-MFLSY) sounds the maps' tuning: a map file with a tuning line
(19-tone equal temperament) loaded at start-up, one note three steps above middle C
played live into a WAV file (QUARVAUDIO=file:PATH), on a SoundFont of one exactly tuned
sine; the note sounds at the scale's pitch, 110 cents below the twelve-tone one."""

import os
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "gui"))
sys.path.insert(0, os.path.join(os.path.dirname(__file__), "lib"))
from quarv_gui import Quarv, icon_centre  # noqa: E402
from sound_support import fundamental, samples, sine_soundfont  # noqa: E402

work = tempfile.mkdtemp(prefix="quarv-gui-")
with open(os.path.join(work, "sine.sf2"), "wb") as f:
    f.write(sine_soundfont())
with open(os.path.join(work, "19.scl"), "w") as f:
    f.write("19-tone equal temperament\n19\n" + "".join("%.5f\n" % (1200 * i / 19) for i in range(1, 20)))
with open(os.path.join(work, "one.ls"), "w") as f:
    f.write("0\n0\n10\nF\n")
# Key 63, a long note: three steps of 19 above middle C.
with open(os.path.join(work, "tuned.ini"), "w") as f:
    f.write("scale=twelvetone\ntranspose=3\ndmultiplier=16\ntuning=19.scl\n")

with Quarv("tuning", args=["-MFLSY", "tuned.ini"], workdir=work,
           env={"QUARVSF2": os.path.join(work, "sine.sf2"), "QUARVAUDIO": "file:sound.wav"}) as q:
    q.wait_window()
    assert q.alerts() == "", q.alerts()
    q.key("Return")
    q.click(*icon_centre("load rules"))
    q.type("one.ls")
    q.key("Return")
    q.click(*icon_centre("load make interpret"), opens=True)
    q.key("Return", opens=True)  # the file selector
    q.key("Return", opens=True)  # the production dialog: Continue; the map editor opens
    q.press("Return", until="&Tempo")  # the map editor: Done; Auto Play opens the player
    # The sound is written from the driver's start on: three seconds more once the
    # player is up, however long the way there took.
    wav = os.path.join(work, "sound.wav")
    opened = os.path.getsize(wav) if os.path.exists(wav) else 0
    q._wait(lambda: os.path.getsize(wav) > opened + 3.0 * 44100 * 4, 20, "no sound written")
    q.key("x")
    q.key("Escape")
    q.wait_alert("Really want to quit?")
    q.key("y")
    assert q.wait_exit() == 0

signal, rate = samples(wav)
# The loudest half second: the note, wherever the real-time start put it.
step = rate // 10
levels = [sum(abs(v) for v in signal[i:i + step]) for i in range(0, len(signal) - step, step)]
loud = max(range(len(levels)), key=lambda i: levels[i])
assert levels[loud] > 1000 * step, "silence: %r" % levels[:40]
start = max(0, loud - 2) * step
expected = 261.6255653 * 2 ** (3 / 19)
off = fundamental(signal, rate, start / rate, 0.5 * 2, expected)
print("key 63 sounds %+.2f cents from %.2f Hz" % (off, expected))
assert abs(off) <= 3.0, "key 63 sounds %+.1f cents from the scale's %.2f Hz" % (off, expected)
print("1 passed, 0 failed")
