"""quarv-render --watch --play as a live instrument: it renders and plays (into a WAV file
through QUARVAUDIO=file:...), renders again when the rule file is saved by rename or in
place, printing one line per render, keeps the last piece when a save is broken, and
ends on Ctrl-C with a complete WAV file and status 130. Without its audio output it
watches on, says once why it cannot play, and plays once the output opens; the ALSA
library's own lines never reach the terminal."""

import os
import queue
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time

BUILD_DIR = os.environ.get("QUARV_BUILD_DIR", os.path.join(os.path.dirname(__file__), "..", "..", "build"))
DATA = os.environ.get("QUARV_TEST_DATA", os.path.join(os.path.dirname(__file__), "..", "data"))
SECOND = "3\n25.7\n1\nF\nF=F[+F]F[-F]F\n@\n"  # five moves a rewrite: 125 notes
BROKEN = "3\n25.7\n1\nF\nF(1=F[+F]F\n@\n"

if shutil.which("sox") is None or not os.path.exists("/usr/share/sounds/sf2/TimGM6mb.sf2"):
    print("SKIPPED: needs sox and a General MIDI SoundFont")
    sys.exit(77)

work = tempfile.mkdtemp(prefix="quarv-watch-")
rules = os.path.join(work, "plant.ls")
shutil.copy(os.path.join(DATA, "gui_plant.ls"), rules)
wav = os.path.join(work, "out.wav")
picture = os.path.join(work, "plant.png")
env = dict(os.environ, QUARVAUDIO="file:" + wav, QUARVSF2="/usr/share/sounds/sf2/TimGM6mb.sf2")
proc = subprocess.Popen([os.path.join(BUILD_DIR, "quarv-render"), "--watch", "--play", "-q", "-s", "7",
                         "--picture", picture, rules], cwd=work, env=env,
                        stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
lines = queue.Queue()
threading.Thread(target=lambda: [lines.put(line.rstrip("\n")) for line in proc.stdout], daemon=True).start()


def next_line(what):
    try:
        return lines.get(timeout=20)
    except queue.Empty:
        proc.kill()
        raise AssertionError("no line for %s; stderr: %s" % (what, proc.stderr.read()))


def note_ons():
    csv = subprocess.run(["midicsv", os.path.join(work, "plant.mid")], capture_output=True, text=True,
                         check=True).stdout
    return sum(1 for line in csv.splitlines() if "Note_on_c" in line)


try:
    first = next_line("the first render")
    assert first.startswith("plant.ls: seed 7, 512 notes, ") and first.endswith(" s"), first
    assert note_ons() == 512
    first_picture = os.stat(picture).st_mtime_ns

    with open(rules + ".new", "w") as f:
        f.write(SECOND)
    os.rename(rules + ".new", rules)
    second = next_line("a save by rename")
    assert second.startswith("plant.ls: seed 7, 125 notes, "), second
    assert note_ons() == 125, "the MIDI file was not written again"
    assert os.stat(picture).st_mtime_ns != first_picture, "the picture was not drawn again"

    with open(rules, "w") as f:
        f.write(BROKEN)
    broken = next_line("a broken save in place")
    assert broken == "plant.ls: production failed: Badly formed stochastic rule", broken
    assert note_ons() == 125, "a broken save replaced the MIDI file"

    with open(rules, "w") as f:
        f.write(SECOND.replace("25.7", "30"))
    again = next_line("a save in place")
    assert again.startswith("plant.ls: seed 7, 125 notes, "), again
    assert lines.empty(), "more than one line per save: %r" % lines.get()

    # The piece sounds in real time: let a second of it reach the file (16-bit stereo
    # at 44.1 kHz), then stop.
    end = time.time() + 20
    while (not os.path.exists(wav) or os.path.getsize(wav) < 200000) and time.time() < end:
        time.sleep(0.1)
    proc.send_signal(signal.SIGINT)
    status = proc.wait(10)
    assert status == 130, "Ctrl-C ended with status %d: %s" % (status, proc.stderr.read())
    seconds = float(subprocess.run(["soxi", "-D", wav], capture_output=True, text=True, check=True).stdout)
    stat = subprocess.run(["sox", wav, "-n", "stat"], capture_output=True, text=True).stderr
    rms = float(next(l.split()[-1] for l in stat.splitlines() if l.startswith("RMS     amplitude")))
    assert seconds > 1.0 and rms > 0.001, "the WAV file holds %.2f s at RMS %f" % (seconds, rms)

    # The output cannot open (its folder is not there yet): the watch goes on, renders
    # every save, says once why it does not play, and plays as soon as the output opens.
    later = os.path.join(work, "later")
    env = dict(env, QUARVAUDIO="file:" + os.path.join(later, "out.wav"))
    proc = subprocess.Popen([os.path.join(BUILD_DIR, "quarv-render"), "--watch", "--play", "-q",
                             "-s", "7", rules], cwd=work, env=env, stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE, text=True)
    lines = queue.Queue()
    said = queue.Queue()
    threading.Thread(target=lambda: [lines.put(line.rstrip("\n")) for line in proc.stdout],
                     daemon=True).start()
    threading.Thread(target=lambda: [said.put(line.rstrip("\n")) for line in proc.stderr],
                     daemon=True).start()
    first = next_line("the first render without output")
    assert first.startswith("plant.ls: seed 7, "), first
    told = said.get(timeout=20)
    assert told.startswith("quarv-render: can't play: FluidSynth has no audio output: ") and \
        "QUARVAUDIO=file:" in told and "watching on" in told, told
    with open(rules, "w") as f:
        f.write(SECOND)
    again = next_line("a save while it cannot play")
    assert again.startswith("plant.ls: seed 7, 125 notes, "), again
    os.mkdir(later)
    back = said.get(timeout=20)
    assert back == "quarv-render: playing again: the output is back", back
    end = time.time() + 20
    while not os.path.exists(os.path.join(later, "out.wav")) and time.time() < end:
        time.sleep(0.1)
    assert os.path.exists(os.path.join(later, "out.wav")), "it did not play once the output opened"
    proc.send_signal(signal.SIGINT)
    assert proc.wait(10) == 130
    assert said.empty(), "said more: %r" % said.get()

    # FluidSynth's own search for an output (no QUARVAUDIO): whatever this machine has,
    # the ALSA library's lines stay off the terminal and the watch stays.
    env.pop("QUARVAUDIO")
    proc = subprocess.Popen([os.path.join(BUILD_DIR, "quarv-render"), "--watch", "--play", "-q",
                             "-s", "7", rules], cwd=work, env=env, stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE, text=True)
    lines = queue.Queue()
    threading.Thread(target=lambda: [lines.put(line.rstrip("\n")) for line in proc.stdout],
                     daemon=True).start()
    next_line("the first render with the default output")
    with open(rules, "w") as f:
        f.write(SECOND.replace("25.7", "20"))
    next_line("a save: the watch goes on after the output was tried")
    proc.send_signal(signal.SIGINT)
    assert proc.wait(10) == 130
    err = proc.stderr.read()
    assert "ALSA lib" not in err and err.count("\n") <= 1, err

    # --play alone: Ctrl-C while it plays ends it with status 130 too.
    played = os.path.join(work, "played.wav")
    proc = subprocess.Popen([os.path.join(BUILD_DIR, "quarv-render"), "--play", "-q", "-s", "7",
                             rules], cwd=work, env=dict(env, QUARVAUDIO="file:" + played),
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    end = time.time() + 20
    while not os.path.exists(played) and time.time() < end:
        time.sleep(0.1)
    proc.send_signal(signal.SIGINT)
    assert proc.wait(10) == 130, proc.stderr.read()

    # Without the kernel's sequencer, --seq names its device and the module.
    if not os.path.exists("/dev/snd/seq"):
        done = subprocess.run([os.path.join(BUILD_DIR, "quarv-render"), "-q", "--seq", "128:0",
                               rules], cwd=work, capture_output=True, text=True, timeout=30)
        assert done.returncode == 1 and done.stderr.count("\n") == 1 and "/dev/snd/seq" in \
            done.stderr and "snd-seq" in done.stderr and "ALSA lib" not in done.stderr, done.stderr
finally:
    if proc.poll() is None:
        proc.kill()
    shutil.rmtree(work)
print("1 passed, 0 failed")
