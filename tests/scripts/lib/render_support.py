"""Helpers of the quarv-render script tests: running the program and reading MIDI files
back through midicsv."""
import os
import subprocess
import sys
import tempfile

BUILD = os.path.abspath(os.environ.get("QUARV_BUILD_DIR", "build"))
SOURCE = os.path.abspath(os.environ.get("QUARV_SOURCE_DIR", "."))
RENDER = os.path.join(BUILD, "quarv-render")

failures = []


def check(condition, what):
    """Records a failure instead of stopping, so one run shows every broken case."""
    if not condition:
        failures.append(what)
        print("FAIL:", what)


def finish():
    if failures:
        print(f"{len(failures)} failure(s)")
        sys.exit(1)
    print("ok")


def run(args, cwd):
    """Runs quarv-render with args in cwd; returns (status, stdout, stderr)."""
    done = subprocess.run([RENDER] + args, cwd=cwd, capture_output=True,
                          text=True, timeout=120)
    return done.returncode, done.stdout, done.stderr


def scratch():
    return tempfile.TemporaryDirectory(prefix="quarv-render-")


def write(folder, name, text):
    path = os.path.join(folder, name)
    with open(path, "w") as f:
        f.write(text)
    return path


def csv_rows(path):
    """The midicsv rows of a MIDI file, each a list of stripped fields."""
    out = subprocess.run(["midicsv", path], capture_output=True, text=True, check=True).stdout
    rows = []
    for line in out.splitlines():
        # Text events may hold commas; only the first three fields are split off.
        fields = [f.strip() for f in line.split(",", 3)]
        rows.append(fields)
    return rows


def text_events(rows):
    return [r[3].strip('"') for r in rows if r[2] == "Text_t"]


def notes(rows):
    """Sounding notes as (track, channel, start, key, velocity, duration), in file order."""
    open_notes = {}
    result = []
    for r in rows:
        if r[2] not in ("Note_on_c", "Note_off_c"):
            continue
        track, time = int(r[0]), int(r[1])
        channel, key, velocity = (int(x) for x in r[3].split(","))
        if r[2] == "Note_on_c" and velocity > 0:
            open_notes.setdefault((track, channel, key), []).append((time, velocity))
        else:
            started = open_notes.get((track, channel, key))
            if started:
                start, vel = started.pop(0)
                result.append((track, channel, start, key, vel, time - start))
    return result


def tracks(rows):
    return sum(1 for r in rows if r[2] == "Start_track")


def programs(rows):
    return [(int(r[0]),) + tuple(int(x) for x in r[3].split(",")) for r in rows if r[2] == "Program_c"]
