"""Notes longer than a MIDI file can say in one step come out as the longest step, and
the file stays a valid Standard MIDI File: every variable-length quantity of at most four
bytes, chunk lengths that match, End of Track at the end of each track."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "lib"))
from render_support import check, finish, run, scratch, write  # noqa: E402

LONGEST = 0x0FFFFFFF


def read_var_len(data, i):
    value, n = 0, 0
    while True:
        byte = data[i + n]
        value = (value << 7) | (byte & 0x7F)
        n += 1
        if byte < 0x80 or n == 5:
            return value, n


def track_events(path):
    """The events of every track as (track, absolute time, status, data); checks the
    structure on the way."""
    with open(path, "rb") as f:
        data = f.read()
    check(data[:4] == b"MThd", "header chunk")
    tracks = int.from_bytes(data[10:12], "big")
    i, events = 14, []
    for track in range(tracks):
        check(data[i:i + 4] == b"MTrk", f"track {track} chunk id")
        length = int.from_bytes(data[i + 4:i + 8], "big")
        j, end, time, last = i + 8, i + 8 + length, 0, None
        while j < end:
            delta, n = read_var_len(data, j)
            check(n <= 4, f"track {track}: a time step of {n} bytes at {j}")
            j += n
            time += delta
            status = data[j]
            if status == 0xFF:
                size, m = read_var_len(data, j + 2)
                last = data[j:j + 2 + m + size]
                j += 2 + m + size
            else:
                size = 2 if status & 0xF0 in (0x80, 0x90) else 1
                events.append((track, time, status & 0xF0, data[j + 1:j + 1 + size]))
                j += 1 + size
        check(j == end, f"track {track}: events end at {j}, the chunk at {end}")
        check(last == b"\xff\x2f\x00", f"track {track} ends with End of Track")
        i = end
    check(i == len(data), "nothing after the last track")
    return events


with scratch() as d:
    # A duration factor of a thousand million makes each note 48e9 ticks long.
    write(d, "long.ls", "0\n30\n5\nd(1000000000)FF\n")
    rc, _, err = run(["-q", "-s", "1", "-o", "long.mid", "long.ls"], d)
    check(rc == 0, f"status {rc} {err!r}")
    notes = [(t, s) for _, t, s, _ in track_events(os.path.join(d, "long.mid")) if s != 0xC0]
    check(notes == [(0, 0x90), (LONGEST, 0x80), (LONGEST, 0x90), (2 * LONGEST, 0x80)],
          f"two notes of the longest step, one after the other: {notes}")

    # A rest longer than a step between two notes: the step is cut to the longest.
    write(d, "gap.ls", "0\n30\n5\nFd(1000000000)gggd(1)F\n")
    rc, _, err = run(["-q", "-s", "1", "-o", "gap.mid", "gap.ls"], d)
    check(rc == 0, f"gap: status {rc} {err!r}")
    events = track_events(os.path.join(d, "gap.mid"))
    check(len([e for e in events if e[2] == 0x90]) == 2, f"gap: two notes {events}")
finish()
