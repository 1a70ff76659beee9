"""Reading the capture driver's log (QUARVMIDILOG) and working out what the player
should have sent, from a MIDI file of the same piece read back through midicsv."""

import subprocess
import time

# Allegro's MIDI layer follows every program change with a channel volume of 127; the
# player does not send it, so the checks leave it out.
ALLEGRO_VOLUME = " 07 7F"


class Session:
    """The messages of one opening of the player: (milliseconds, 'C0 05') pairs."""

    def __init__(self, opened_at):
        self.opened_at = opened_at  # CLOCK_MONOTONIC milliseconds of the log's time 0
        self.messages = []

    def log_time(self, monotonic_seconds):
        """A moment taken with time.monotonic() on the log's time scale."""
        return monotonic_seconds * 1000.0 - self.opened_at


def read_sessions(path):
    sessions = []
    with open(path) as f:
        for line in f:
            line = line.strip()
            if line.startswith("# player opened at "):
                sessions.append(Session(int(line.split()[-1])))
            elif line and sessions:
                ms, message = line.split(" ", 1)
                if message.startswith("B") and message.endswith(ALLEGRO_VOLUME):
                    continue
                sessions[-1].messages.append((int(ms), message))
    return sessions


def now():
    return time.monotonic()


def wait_messages(path, predicate, what, timeout=20):
    """Waits until the messages of the log's last session, [(ms, 'C0 05'), ...], satisfy
    the predicate; returns them."""
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        try:
            sessions = read_sessions(path)
        except (OSError, ValueError):
            sessions = []
        if sessions and predicate(sessions[-1].messages):
            return sessions[-1].messages
        time.sleep(0.02)
    raise AssertionError("the player did not send %s" % what)


def hold(seconds):
    """Keeps a state (paused, in a dialog) for a span that a check then measures."""
    time.sleep(seconds)


def midi_lists(path):
    """The midinotelists behind a MIDI file written with one loop, as [(tick, 'C0 05'),
    ...] per list, and the piece's length in ticks. The file leaves out program changes
    that repeat the program in force; in the lists every note on follows one."""
    csv = subprocess.run(["midicsv", path], capture_output=True, text=True, check=True).stdout
    tracks, programs = {}, {}
    length = 0
    for line in csv.splitlines():
        f = [x.strip() for x in line.split(",")]
        track, tick, kind = int(f[0]), int(f[1]), f[2]
        events = tracks.setdefault(track, [])
        if kind == "Program_c":
            programs[track] = int(f[4])
        elif kind == "Note_on_c":
            events.append((tick, "C%X %02X" % (int(f[3]), programs.get(track, 0))))
            events.append((tick, "9%X %02X %02X" % (int(f[3]), int(f[4]), int(f[5]))))
        elif kind == "Note_off_c":
            events.append((tick, "8%X %02X 00" % (int(f[3]), int(f[4]))))
            length = max(length, tick)
    return [tracks[t] for t in sorted(tracks) if tracks[t]], length


def schedule(lists):
    """The order in which the player sends the lists' events: the earliest next event
    first; on a tie the list that played last keeps the turn, then the lowest index."""
    cursor = [0] * len(lists)
    out = []
    pending = [i for i, l in enumerate(lists) if l]
    nxt = min(pending, key=lambda i: (lists[i][0][0], i)) if pending else None
    while nxt is not None:
        out.append(lists[nxt][cursor[nxt]])
        cursor[nxt] += 1
        played = nxt
        nxt, best = None, None
        if cursor[played] < len(lists[played]):
            nxt, best = played, lists[played][cursor[played]][0]
        for i, l in enumerate(lists):
            if i == played or cursor[i] >= len(l):
                continue
            if nxt is None or l[cursor[i]][0] < best:
                nxt, best = i, l[cursor[i]][0]
    return out



def silence():
    """All notes off on the sixteen channels."""
    return ["B%X 7B 00" % ch for ch in range(16)]
