"""Notes longer than a MIDI file can say in one step come out as the longest step; rests
longer than that are written as several steps, each ended by an empty Text event; a piece
longer than 2^32 ticks keeps its times. The file stays a valid Standard MIDI File: every
variable-length quantity of at most four bytes, chunk lengths that match, End of Track at
the end of each track."""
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


def track_events(path, metas=None):
    """The events of every track as (track, absolute time, status, data); checks the
    structure on the way. Meta events other than End of Track go to metas, when given,
    as (track, absolute time, bytes)."""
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
                if metas is not None and last != b"\xff\x2f\x00":
                    metas.append((track, time, last))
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

    # Twenty-four notes of the longest step: the piece passes 2^32 ticks, and every
    # note keeps its place.
    write(d, "longer.ls", "0\n30\n5\nd(1000000000)" + "F" * 24 + "\n")
    rc, _, err = run(["-q", "-s", "1", "-o", "longer.mid", "longer.ls"], d)
    check(rc == 0, f"longer: status {rc} {err!r}")
    notes = [(t, s) for _, t, s, _ in track_events(os.path.join(d, "longer.mid")) if s != 0xC0]
    want = []
    for k in range(24):
        want += [(k * LONGEST, 0x90), ((k + 1) * LONGEST, 0x80)]
    check(notes == want, f"longer: 24 notes one after the other, to {24 * LONGEST}: {notes}")

    # Rests longer than a step between two notes, or before the first: the file says the
    # whole rest in steps of at most the longest, each ended by an empty Text event. Past
    # sixteen longest steps the rest is wider than 32 bits.
    # The tracks by program (--split) say them the same way.
    for name, rests, first, split in [("gap", 3, True, False), ("wide", 17, True, False),
                                      ("late", 17, False, False), ("split", 17, True, True)]:
        text = ("F" if first else "") + "d(1000000000)" + "g" * rests + "d(1)F"
        write(d, name + ".ls", "0\n30\n5\n" + text + "\n")
        options = ["--split"] if split else []
        rc, _, err = run(["-q", "-s", "1"] + options + ["-o", name + ".mid", name + ".ls"], d)
        check(rc == 0, f"{name}: status {rc} {err!r}")
        metas = []
        events = track_events(os.path.join(d, name + ".mid"), metas)
        ons = [t for _, t, s, _ in events if s == 0x90]
        offs = [t for _, t, s, _ in events if s == 0x80]
        check(len(ons) == (2 if first else 1), f"{name}: notes {events}")
        rest_start = offs[0] if first else 0
        check(ons[-1] - rest_start == rests * LONGEST,
              f"{name}: the last note {ons[-1] - rest_start} ticks after the rest began, "
              f"want {rests * LONGEST}")
        fillers = [m for m in metas if m[0] == events[-1][0]]
        check(all(m[2] == b"\xff\x01\x00" for m in fillers) and len(fillers) == rests - 1,
              f"{name}: {rests - 1} empty Text events carry the rest: {fillers}")

    # A note of the longest step is 16 days of audio: --wav says so before it renders
    # anything (no SoundFont needed to get that far), and the MIDI file is still written.
    write(d, "days.ls", "0\n30\n5\nd(4294967296)F\n")
    rc, _, err = run(["-q", "-s", "1", "--gain", "0", "--wav", "days.wav", "-o", "days.mid",
                      "days.ls"], d)
    check(rc == 1 and "Can't write days.wav: the piece lasts 1398111 s" in err
          and "a WAV file holds at most 24347 s" in err, f"--wav of 16 days: {rc} {err!r}")
    check(os.path.exists(os.path.join(d, "days.mid")), "--wav of 16 days: no MIDI file")
    check(not [n for n in os.listdir(d) if n.startswith(".") or n.endswith(".wav")],
          f"--wav of 16 days left {os.listdir(d)}")
finish()
