"""The player as a user drives it, heard through the capture driver (-MCAPT): Load, Make &
Interpret with Auto Play opens it and plays four voices in the scheduled order at the
tempo; Pause and resume go on at the paused tick; a click on the position bar seeks and
sends only program changes on the way; Save Midi keeps the clock; the tempo slider's ends
give 10 and 410; closing silences the sixteen channels."""

import os
import statistics
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "gui"))
from capture_log import hold, midi_lists, now, read_sessions, schedule, silence, wait_messages  # noqa: E402
from quarv_gui import Quarv, icon_centre  # noqa: E402

DATA = os.environ.get("QUARV_TEST_DATA", os.path.join(os.path.dirname(__file__), "..", "data"))
MS_PER_TICK = 60000.0 / (120 * 96)
failures = []


def check(condition, message):
    if not condition:
        failures.append(message)
        print("FAIL:", message)


# Timing bounds. The player sends on time to the millisecond on an idle machine; on a
# loaded one a chord now and then goes out late because the program waited for a
# processor (up to 10 ms seen with three runnable threads per core). A wrong clock makes
# most notes late, a backlog far more than STALL.
TOLERANCE, STALL = 8, 40


def follows_schedule(messages, expected, what, ms_per_tick=MS_PER_TICK):
    """messages go out in the expected order, at times that follow their ticks: measured
    from the most punctual one (none goes out early), every chord within TOLERANCE of
    its time but one in ten (at least one) that may be late up to STALL."""
    got = [m for _, m in messages]
    want = [m for _, m in expected[:len(got)]]
    check(got == want, "%s: order %r... instead of %r..." % (what, got[:12], want[:12]))
    offsets = [ms - tick * ms_per_tick for (ms, _), (tick, _) in zip(messages, expected)]
    first = min(offsets)
    chords = {}
    for offset, (tick, _) in zip(offsets, expected):
        chords[tick] = max(chords.get(tick, 0), offset - first)
    late = sorted(chords.values())
    allowed = max(1, len(late) // 10)
    check(late[-1] <= STALL and (len(late) <= allowed or late[-1 - allowed] <= TOLERANCE),
          "%s: chords %s ms late" % (what, [round(x) for x in late[-allowed - 3:]]))


def index_of(messages, start, predicate):
    return next(i for i in range(start, len(messages)) if predicate(messages[i][1]))


log = os.path.join(os.environ.get("TMPDIR", "/tmp"), "quarv-capture-%d.log" % os.getpid())
with Quarv("player", args=["-MCAPT"], files=[os.path.join(DATA, "gui_player_chords.ls")],
           env={"QUARVMIDILOG": log}) as q:
    q.wait_window()
    q.key("Return")
    q.click(*icon_centre("load rules"))
    q.type("gui_player_chords.ls")
    q.key("Return")
    q.click(*icon_centre("load make interpret"))
    q.key("Return")   # the file selector proposes the loaded file
    q.key("Return", opens=True)  # the production dialog: Continue; the map editor opens
    q.key("Return")   # the map editor: Done; Auto Play opens the player
    q._wait(lambda: os.path.exists(log) and "# player opened" in open(log).read(), 20, "the player did not open")


    def note_ons(messages, after_ms=float("-inf")):
        return sum(1 for ms, m in messages if m.startswith("9") and ms > after_ms)

    def silences(messages):
        return sum(1 for _, m in messages if m == "B0 7B 00")

    def since(moment):
        return read_sessions(log)[-1].log_time(moment)

    wait_messages(log, lambda m: note_ons(m) >= 32, "the first eight chords")
    q.key("u")
    wait_messages(log, lambda m: silences(m) >= 1, "the pause's silence")
    hold(0.5)  # the paused span the resume check measures
    resumed_at = now()
    q.key("u")
    resume_dealt_with = now()  # the program resumed between the two moments
    wait_messages(log, lambda m: note_ons(m, since(resumed_at)) >= 20, "five chords after the resume")
    q.click(80, 360)   # a tenth of the bar: back to tick 307
    wait_messages(log, lambda m: silences(m) >= 3 and note_ons(m[max(i for i, (_, x) in enumerate(m) if x == "B0 7B 00"):]) >= 24,
                  "six chords after the seek")
    clicked_at = now()
    q.click(419, 27)   # the tempo slider's right end
    wait_messages(log, lambda m: note_ons(m, since(clicked_at)) >= 60, "fifteen chords at the new tempo")
    q.key("s")         # Save Midi, the window stays open
    q.key("Return")
    fast = q.wait_file("gui_player_chords.mid")
    fast_csv = subprocess.run(["midicsv", fast], capture_output=True, text=True, check=True).stdout
    lists, length = midi_lists(fast)
    saved_at = now()
    wait_messages(log, lambda m: note_ons(m, since(saved_at)) >= 40, "ten chords after the save")
    q.click(220, 27)   # the left end
    q.key("s")
    q.key("Return")
    q.key("y")         # overwrite
    q._wait(lambda: "Tempo, 6000000" in subprocess.run(["midicsv", fast], capture_output=True, text=True).stdout,
            20, "the second save did not replace the file")
    slow_csv = subprocess.run(["midicsv", fast], capture_output=True, text=True, check=True).stdout
    q.key("x")         # E&xit
    q.key("Escape")
    q.wait_alert("Really want to quit?")
    q.key("y")
    check(q.wait_exit() == 0, "quarv did not end cleanly")

expected = schedule(lists)
check(len(lists) == 4 and length == 3072, "the fixture makes %d lists of %d ticks" % (len(lists), length))
check("Tempo, 146341" in fast_csv, "the slider's right end is not 410 beats per minute")
check("Tempo, 6000000" in slow_csv, "the slider's left end is not 10 beats per minute")

session = read_sessions(log)[0]
msgs = session.messages

# Opening: the rewind's silence and pans, then program 0 on every list channel (Allegro's
# MIDI layer keeps program changes away from the percussion channel 9).
opening = silence() + ["B%X 0A 43" % ch for ch in range(4)] + ["C%X 00" % ch for ch in range(16) if ch != 9]
check([m for _, m in msgs[:len(opening)]] == opening, "opening messages: %r" % msgs[:len(opening)])
msgs = msgs[len(opening):]

# Playing up to the pause.
pause = index_of(msgs, 0, lambda m: m == "B0 7B 00")
follows_schedule(msgs[:pause], expected, "first stretch")
starts = [ms for ms, m in msgs[:pause] if m.startswith("90")]
ends = [ms for ms, m in msgs[:pause] if m.startswith("80")]
durations = [b - a for a, b in zip(starts, ends[0:])]
# Each end of a note keeps the bounds of follows_schedule.
deviations = sorted(abs(d - 250) for d in durations)
check(abs(statistics.median(durations) - 250) <= 2 and deviations[-2] <= TOLERANCE and deviations[-1] <= STALL,
      "48-tick notes at 120 beats per minute last %r ms" % durations)

# Resume: the schedule goes on where it stopped, as if no time had passed while paused.
check([m for _, m in msgs[pause:pause + 16]] == silence(), "Pause does not silence the sixteen channels")
resume = pause + 16
check(msgs[resume][0] >= session.log_time(resumed_at) - 1, "events went on after Pause")
seek = index_of(msgs, resume, lambda m: m == "B0 7B 00")
played = pause
follows_schedule(msgs[resume:seek], expected[played:], "after resume")
# The pause's silence marks when the program paused; it resumed between resumed_at and
# the moment the key was dealt with, and the rest of the wait for the next tick follows
# (the part of a tick it had stood in when paused starts again).
last_before, paused, first_after = msgs[pause - 1][0], msgs[pause][0], msgs[resume][0]
left = (expected[played][0] - expected[played - 1][0]) * MS_PER_TICK - (paused - last_before)
earliest = session.log_time(resumed_at) + left
latest = session.log_time(resume_dealt_with) + left
check(earliest - 3 <= first_after <= latest + MS_PER_TICK + STALL,
      "resume does not continue at the paused tick (the next note at %d ms, due between %d and %d)"
      % (first_after, earliest, latest))

# Seek back to a tenth: all notes off, the rewind, then only the program changes up to there.
target = 60 * length // 600
prefix = silence() + silence() + ["B%X 0A 43" % ch for ch in range(4)]
changes = [m for t, m in expected if t <= target and m[0] == "C"]
got = [m for _, m in msgs[seek:seek + len(prefix) + len(changes)]]
check(got == prefix + changes, "seek sent %r" % got)
after_seek = seek + len(prefix) + len(changes)
rest = [(t, m) for t, m in expected if t > target]
released = msgs[after_seek - 1][0]  # the program changes go out as the button comes up
check(msgs[after_seek][1] == rest[0][1] and
      -2 <= msgs[after_seek][0] - released - (rest[0][0] - target) * MS_PER_TICK <= STALL,
      "after the seek %r comes %d ms later" % (msgs[after_seek], msgs[after_seek][0] - released))
follows_schedule(msgs[after_seek:after_seek + 24], rest, "after the seek")

# Closing silences the sixteen channels (what follows is the sound system's own reset
# as the program ends).
closing = max(i for i, (_, m) in enumerate(msgs) if m[0] in "89C") + 1
check([m for _, m in msgs[closing:closing + 16]] == silence(), "closing sent %r" % msgs[closing:closing + 16])

# Tempo 410: chords 48 ticks apart come every 73 ms; the saves keep the clock, so no
# backlog of chords goes out at once afterwards.
played = msgs[after_seek:closing]
chords = [ms for ms, m in played if m.startswith("90")]
gaps = [b - a for a, b in zip(chords, chords[1:])]
check(sum(1 for g in gaps if 70 <= g <= 77) >= 8, "no run of chords at 410 beats per minute: %r" % gaps)
notes = [ms for ms, m in played if m[0] in "89C"]
burst = max(notes.count(t) for t in set(notes))
check(burst <= 12, "%d messages went out at once: a save did not keep the clock" % burst)

os.remove(log)
print("%d passed, %d failed" % (1 if not failures else 0, 1 if failures else 0))
sys.exit(1 if failures else 0)
