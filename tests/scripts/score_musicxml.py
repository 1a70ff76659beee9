"""The MusicXML score of quarv-render: every example's score holds the MIDI file's notes
and pitches part by part, its measures are full, MuseScore 3 (headless) imports it
without an error and writes a PDF, and the grid, meter, split and .mxl options do what
they say. Without MuseScore the import is skipped, the rest still runs."""
import glob
import os
import shutil
import subprocess
import sys
import xml.etree.ElementTree as ET
import zipfile
from collections import Counter

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "lib"))
from render_support import SOURCE, check, csv_rows, finish, notes, run, scratch, write  # noqa: E402

EXAMPLES = os.path.join(SOURCE, "examples")
STEPS = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}
MUSESCORE = shutil.which("musescore3") or shutil.which("mscore3")


def score_parts(root):
    """Per part: (midi channel 0-15, program 0-127, keys of the notes that start,
    [ticks of each measure], [tick positions of the starts])."""
    channels = {}
    for sp in root.iter("score-part"):
        channels[sp.get("id")] = (int(sp.find("midi-instrument/midi-channel").text) - 1,
                                  int(sp.find("midi-instrument/midi-program").text) - 1)
    parts = []
    for part in root.iter("part"):
        keys, measures, starts = [], [], []
        at = 0
        for measure in part.iter("measure"):
            length = 0
            for note in measure.iter("note"):
                duration = int(note.find("duration").text)
                chord = note.find("chord") is not None
                if not chord:
                    length += duration
                pitch = note.find("pitch")
                tied_stop = any(t.get("type") == "stop" for t in note.findall("tie"))
                if pitch is not None and not tied_stop:
                    key = 12 * (int(pitch.find("octave").text) + 1) + STEPS[pitch.find("step").text]
                    alter = pitch.find("alter")
                    keys.append(key + (int(alter.text) if alter is not None else 0))
                    starts.append(at + length - (0 if chord else duration))
            measures.append(length)
            at += length
        channel, program = channels[part.get("id")]
        parts.append((channel, program, keys, measures, starts))
    return parts


def musescore_imports(path, d):
    """MuseScore converts path to a PDF; returns (ok, what it said)."""
    pdf = os.path.join(d, os.path.basename(path) + ".pdf")
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen", XDG_RUNTIME_DIR=d, HOME=d)
    done = subprocess.run([MUSESCORE, "-o", pdf, path], capture_output=True, text=True,
                          timeout=300, env=env)
    said = done.stdout + done.stderr
    ok = (done.returncode == 0 and "not a valid MusicXML" not in said and "Error" not in said
          and os.path.exists(pdf) and os.path.getsize(pdf) > 1000)
    return ok, said


with scratch() as d:
    # Every example, as its comments say to render it: notes and pitches against the MIDI file.
    for rule in sorted(p for ext in ("ls", "l", "qv") for p in glob.glob(os.path.join(EXAMPLES, "*." + ext))):
        name = os.path.basename(rule)
        ini = os.path.splitext(rule)[0] + ".ini"
        args = ["-q", "-s", "1", "-o", name + ".mid", "--musicxml", name + ".musicxml"]
        if os.path.exists(ini):
            args += ["-m", ini]
        rc, _, err = run(args + [rule], d)
        check(rc == 0, f"{name}: status {rc} {err!r}")
        if rc != 0:
            continue
        piece = notes(csv_rows(os.path.join(d, name + ".mid")))
        parts = score_parts(ET.parse(os.path.join(d, name + ".musicxml")).getroot())
        midi_keys = {}
        for n in piece:
            midi_keys.setdefault(n[1], Counter())[n[3]] += 1
        score_keys = {}
        for channel, _, keys, measures, _ in parts:
            score_keys.setdefault(channel, Counter()).update(keys)
            check(all(m == 384 for m in measures), f"{name}: a measure is not 4/4 long: {set(measures)}")
        check(score_keys == midi_keys, f"{name}: the score's notes differ from the MIDI file's")
        if MUSESCORE:
            ok, said = musescore_imports(os.path.join(d, name + ".musicxml"), d)
            check(ok, f"{name}: MuseScore did not import it: {said[-400:]!r}")

    # Split by program: one part per program of a channel, named by it.
    write(d, "duet.ls", "2\n30\n10\nF\nF=F[c(40)+F]F\n")
    run(["-q", "-s", "1", "--split", "--musicxml", "duet.musicxml", "duet.ls"], d)
    root = ET.parse(os.path.join(d, "duet.musicxml")).getroot()
    names = [p.find("part-name").text for p in root.iter("score-part")]
    check(names == ["Acoustic Grand Piano", "Violin"], f"split parts: {names}")

    # The grid and the meter: starts on eighths, measures of 3/4, the key from the notes.
    write(d, "row.ls", "3\n90\n10\nF\nF=F+F-F\n")
    rc, _, err = run(["-q", "-s", "1", "--grid", "8", "--meter", "3/4", "--musicxml", "row.musicxml",
                      "-o", "row.mid", "row.ls"], d)
    check(rc == 0, f"--grid 8 --meter 3/4: {rc} {err!r}")
    root = ET.parse(os.path.join(d, "row.musicxml")).getroot()
    time = root.find("part/measure/attributes/time")
    check((time.find("beats").text, time.find("beat-type").text) == ("3", "4"), "the time signature")
    for _, _, keys, measures, starts in score_parts(root):
        check(all(m == 288 for m in measures), f"3/4 measures: {set(measures)}")
        check(all(s % 48 == 0 for s in starts), "a start off the eighths' grid")
    # A .mxl holds the same score in the container readers look for.
    run(["-q", "-s", "1", "--grid", "8", "--meter", "3/4", "--musicxml", "row.mxl", "row.ls"], d)
    with zipfile.ZipFile(os.path.join(d, "row.mxl")) as z:
        check(z.namelist()[0] == "mimetype" and z.testzip() is None, f"mxl members {z.namelist()}")
        container = z.read("META-INF/container.xml").decode()
        inner = z.read("score.musicxml").decode()
        check('full-path="score.musicxml"' in container, "container names the score")
        with open(os.path.join(d, "row.musicxml")) as f:
            check(inner == f.read(), "the .mxl's score differs from the .musicxml")
    if MUSESCORE:
        ok, said = musescore_imports(os.path.join(d, "row.mxl"), d)
        check(ok, f"row.mxl: MuseScore did not import it: {said[-400:]!r}")

    # Bad values are usage errors, and nothing is written.
    for bad in (["--grid", "3"], ["--grid", "256"], ["--meter", "4/3"], ["--meter", "0/4"],
                ["--meter", "x"]):
        rc, _, _ = run(["-q"] + bad + ["--musicxml", "bad.musicxml", "row.ls"], d)
        check(rc == 2 and not os.path.exists(os.path.join(d, "bad.musicxml")), f"{bad}: status {rc}")
    rc, _, _ = run(["-q", "--grid", "8", "row.ls"], d)
    check(rc == 2, "--grid without --musicxml")
if not MUSESCORE:
    print("MuseScore 3 not installed: the import was not checked")
finish()
