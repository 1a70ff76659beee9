"""The human touch of quarv-render: --humanize-time and --humanize-velocity (and the same
keys of a map file) move starts and velocities reproducibly from the seed, never before 0
and never into the next note of the same key and channel; at 0 nothing changes."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "lib"))
from render_support import check, csv_rows, finish, notes, run, scratch, write  # noqa: E402


def read(folder, name):
    with open(os.path.join(folder, name), "rb") as f:
        return f.read()


def overlaps(found):
    """Notes that start before the previous note of their key and channel has ended."""
    bad = []
    last_end = {}
    for track, channel, start, key, vel, duration in sorted(found, key=lambda n: (n[0], n[1], n[3], n[2])):
        k = (track, channel, key)
        if k in last_end and start < last_end[k]:
            bad.append((k, start, last_end[k]))
        last_end[k] = start + duration
    return bad


with scratch() as d:
    # Repeated keys next to each other (the same pitch over and over) and two voices on
    # one channel: the cases where a moved start could run into the next note.
    write(d, "row.ls", "4\n90\n10\nF\nF=F[+F]F\n")
    write(d, "touch.ini", "randomseed=5\nhumanizetime=40\nhumanizevelocity=20\n")

    base_args = ["-q", "-s", "5", "row.ls"]
    run(base_args + ["-o", "plain.mid"], d)
    run(base_args + ["--humanize-time", "0", "--humanize-velocity", "0", "-o", "zero.mid"], d)
    check(read(d, "plain.mid") == read(d, "zero.mid"), "a touch of 0 changed the file")

    touched = ["--humanize-time", "40", "--humanize-velocity", "20"]
    rc, _, err = run(base_args + touched + ["-o", "a.mid"], d)
    check(rc == 0, f"humanised render failed: {rc} {err!r}")
    run(base_args + touched + ["-o", "b.mid"], d)
    run(["-q", "-s", "6", "row.ls"] + touched + ["-o", "other.mid"], d)
    run(["-q", "-m", "touch.ini", "row.ls", "-o", "mapped.mid"], d)
    check(read(d, "a.mid") == read(d, "b.mid"), "the same seed gave another file")
    check(read(d, "a.mid") != read(d, "other.mid"), "another seed gave the same file")
    # (The title line names the map file: the notes are compared.)
    check(notes(csv_rows(os.path.join(d, "a.mid"))) == notes(csv_rows(os.path.join(d, "mapped.mid"))),
          "the map file's touch differs from the options'")
    check(read(d, "a.mid") != read(d, "plain.mid"), "the touch changed nothing")

    plain = notes(csv_rows(os.path.join(d, "plain.mid")))
    moved = notes(csv_rows(os.path.join(d, "a.mid")))
    check(len(plain) == len(moved), f"notes lost: {len(plain)} -> {len(moved)}")
    check(sorted(n[3] for n in plain) == sorted(n[3] for n in moved), "keys changed")
    check(all(n[2] >= 0 for n in moved), "a note starts before 0")
    check(all(1 <= n[4] <= 127 for n in moved), "a velocity left 1..127")
    check(not overlaps(moved), f"notes run into their next note: {overlaps(moved)[:3]}")
    # 40 ms at 120 beats per minute is under 8 ticks of 96 per quarter note; the moves
    # spread over that range, not beyond it.
    plain_starts = sorted((n[1], n[3], n[2]) for n in plain)
    moved_starts = sorted((n[1], n[3], n[2]) for n in moved)
    shifts = [m[2] - p[2] for p, m in zip(plain_starts, moved_starts)]
    check(max(abs(s) for s in shifts) <= 8, f"a start moved too far: {max(abs(s) for s in shifts)}")
    check(len(set(n[4] for n in moved)) > len(set(n[4] for n in plain)), "velocities did not spread")

    # The options beat the map file, and bad values are usage errors.
    run(["-q", "-m", "touch.ini", "--humanize-time", "0", "--humanize-velocity", "0", "row.ls",
         "-o", "off.mid"], d)
    check(notes(csv_rows(os.path.join(d, "off.mid"))) == notes(csv_rows(os.path.join(d, "plain.mid"))),
          "options of 0 did not beat the map file")
    for bad in (["--humanize-time", "-1"], ["--humanize-time", "1001"], ["--humanize-velocity", "128"],
                ["--humanize-velocity", "x"]):
        rc, _, err = run(["-q"] + bad + ["row.ls"], d)
        check(rc == 2, f"{bad}: status {rc}")
finish()
