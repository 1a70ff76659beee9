"""The Help menu as a user drives it: every entry opens its window at its size, centred,
with its own topic; the same topic shown twice looks the same (the file is read afresh);
System Information needs no help file; with QUARVHELP naming a missing file every other
entry says "Error reading help.dat", though a help.dat lies in the current directory; and
the player's Help silences the sixteen channels and keeps the clock, so that the piece
goes on where it was (heard through the capture driver)."""

import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "gui"))
from capture_log import hold, midi_lists, now, read_sessions, schedule, silence, wait_messages  # noqa: E402
from quarv_gui import BUILD_DIR, Quarv, icon_centre  # noqa: E402

DATA = os.environ.get("QUARV_TEST_DATA", os.path.join(os.path.dirname(__file__), "..", "data"))
HELP_FILE = os.path.join(BUILD_DIR, "help.dat")
MS_PER_TICK = 60000.0 / (120 * 96)
HELP_MENU = (240, 6)          # "Help" on the menu bar
ENTRY_X, ENTRY_Y = 280, 21    # the first entry of the Help menu
ENTRY_STEP = 12               # pixels from one entry to the next: the font's height and 4
SUBMENU_X, SUBMENU_Y = 400, 36

# (label, entry, submenu entry or None, width, height); None as size: the picture window.
ENTRIES = [
    ("overview", 0, None, None, None),
    ("production menu", 1, 0, 350, 440), ("maps menu", 1, 1, 350, 440),
    ("edit menu", 1, 2, 350, 440), ("mutate menu", 1, 3, 350, 440),
    ("options menu", 1, 4, 350, 440),
    ("symbols", 2, None, 370, 440), ("maps", 3, None, 450, 440),
    ("rule format", 4, None, 400, 340), ("scales", 5, None, 250, 440),
    ("numbers", 6, None, 550, 440), ("midi files", 7, None, 350, 440),
    ("play", 8, None, 400, 240), ("command line", 9, None, 500, 440),
    ("trouble", 10, None, 450, 440), ("l-systems", 11, None, 500, 440),
    ("compatibility", 12, None, 450, 440), ("system info", 13, None, 350, 240),
    ("credits", 14, None, 250, 290),
]
PICTURE = (474, 356)
failures = []


def check(condition, message):
    if not condition:
        failures.append(message)
        print("FAIL:", message)


def window_frame(view, w, h):
    """A help window of w x h centred in the 640 x 480 window: the white frame where it
    belongs, the help background inside it along the top strip. Returns that background
    colour, or None."""
    x0, y0 = (640 - w) // 2, (480 - h) // 2
    inside = view.pixel(x0 + w - 3, y0 + 12)
    frame = view.pixel(x0, y0 + 12)
    if min(frame) < 200 or inside == frame:
        return None
    edges = [view.pixel(x0 + w - 1, y0 + 12), view.pixel(x0 + w // 2, y0), view.pixel(x0 + w // 2, y0 + h - 1)]
    strip = [view.pixel(x0 + 1, y0 + 12), view.pixel(x0 + w // 2, y0 + 1), view.pixel(x0 + w // 2, y0 + 24)]
    outside = view.pixel(x0 - 1, y0 + 12), view.pixel(x0 + w, y0 + 12)
    if all(p == frame for p in edges) and all(p == inside for p in strip) and inside not in outside:
        return inside
    return None


def contents(view, w, h):
    """The pixels of a topic window's text box (or of the picture), as bytes."""
    x0, y0 = (640 - w) // 2, (480 - h) // 2
    rows = []
    for y in range(y0 + 26, y0 + h - 2):
        rows.append(bytes(c for x in range(x0 + 3, x0 + w - 3) for c in view.pixel(x, y)))
    return b"".join(rows)


def wait_for(q, predicate, what, timeout=10):
    end = time.time() + timeout
    while time.time() < end:
        view = q.window_shot(None)
        found = predicate(view)
        if found:
            return view, found
        time.sleep(0.2)
    return None, None


def choose(q, entry, sub):
    q.click(*HELP_MENU)
    q.click(ENTRY_X, ENTRY_Y + ENTRY_STEP * entry)
    if sub is not None:
        q.click(SUBMENU_X, SUBMENU_Y + ENTRY_STEP * sub)


def open_entry(q, label, entry, sub, w, h):
    """Opens the entry, waits for its window; returns (view, background) or (None, None)."""
    choose(q, entry, sub)
    w, h = (w, h) if w else PICTURE
    view, background = wait_for(q, lambda v: window_frame(v, w, h), label)
    check(view is not None, "%s: no %dx%d window in the middle" % (label, w, h))
    if view is None:
        q.key("Escape")  # whatever opened instead, so that the next entries can be tried
    return view, background


def close_entry(q, label, w, h, key):
    w, h = (w, h) if w else PICTURE
    q.key(key)
    view, gone = wait_for(q, lambda v: window_frame(v, w, h) is None, label)
    check(gone, "%s: %s did not close the window" % (label, key))


def quit_program(q):
    q.key("Escape")
    q.wait_alert("Really want to quit?")
    q.key("y")
    check(q.wait_exit() == 0, "quarv did not end cleanly")


def every_entry():
    """Every entry with the help file; the credits twice."""
    shown, backgrounds = {}, set()
    with Quarv("help", args=["-q"], env={"QUARVHELP": HELP_FILE}) as q:
        q.wait_window()
        q.key("Return")
        for label, entry, sub, w, h in ENTRIES + [("credits again", 14, None, 250, 290)]:
            view, background = open_entry(q, label, entry, sub, w, h)
            if view is None:
                continue
            backgrounds.add(background)
            if w is None:
                x0, y0 = (640 - PICTURE[0]) // 2, (480 - PICTURE[1]) // 2
                colours = view.colours(x0 + 1, y0 + 25, PICTURE[0] - 2, PICTURE[1] - 26)
                check(len(colours) > 12, "the overview shows no picture (%d colours)" % len(colours))
                close_entry(q, label, w, h, "Return")
            else:
                shown[label] = contents(view, w, h)
                close_entry(q, label, w, h, "Escape")
        quit_program(q)
        check(q.alerts().count("\n") <= 2 and "Really want to quit?" in q.alerts(),
              "alerts besides quitting: %r" % q.alerts())
    check(len(backgrounds) == 1, "the help windows have different backgrounds: %r" % backgrounds)
    # Shown again, the credits look as before: the terminator written into the loaded
    # topic did not shorten the next showing.
    again = shown.pop("credits again", None)
    check(again is not None and again == shown.get("credits"), "the credits look different the second time")
    texts = list(shown.values())
    check(len(set(texts)) == len(texts), "two entries show the same text")


def missing_help_file():
    """QUARVHELP naming a missing file, with a help.dat in the current directory."""
    workdir = tempfile.mkdtemp(prefix="quarv-gui-")
    with Quarv("help-missing", args=["-q"], files=[HELP_FILE], workdir=workdir,
               env={"QUARVHELP": os.path.join(workdir, "missing.dat")}) as q:
        q.wait_window()
        q.key("Return")
        tried = [e for e in ENTRIES if e[0] in ("overview", "edit menu", "symbols", "credits")]
        for n, (label, entry, sub, w, h) in enumerate(tried, 1):
            choose(q, entry, sub)
            end = time.time() + 10
            while q.alerts().count("Error reading help.dat") < n and time.time() < end:
                time.sleep(0.2)
            check(q.alerts().count("Error reading help.dat") == n, "%s: no \"Error reading help.dat\"" % label)
            q.key("Return")
        view, _ = open_entry(q, "system info", 13, None, 350, 240)
        if view is not None:
            close_entry(q, "system info", 350, 240, "Escape")
        check(q.alerts().count("Error reading help.dat") == len(tried), "System info needs the help file")
        quit_program(q)


def player_help():
    """Help in the player, heard through the capture driver."""
    rules = os.path.join(DATA, "gui_player_chords.ls")
    piece = os.path.join(tempfile.mkdtemp(prefix="quarv-help-"), "chords.mid")
    subprocess.run([os.path.join(BUILD_DIR, "quarv-render"), "-q", "-o", piece, rules], check=True)
    lists, _ = midi_lists(piece)
    expected = schedule(lists)
    log = os.path.join(os.environ.get("TMPDIR", "/tmp"), "quarv-help-capture-%d.log" % os.getpid())
    with Quarv("help-player", args=["-MCAPT"], files=[rules],
               env={"QUARVHELP": HELP_FILE, "QUARVMIDILOG": log}) as q:
        q.wait_window()
        q.key("Return")
        q.click(*icon_centre("load make interpret"))
        q.type("gui_player_chords.ls")
        q.key("Return")
        q.key("Return", opens=True)  # the production dialog: Continue; the map editor opens
        q.key("Return")   # the map editor: Done; Auto Play opens the player
        q._wait(lambda: os.path.exists(log) and "# player opened" in open(log).read(), 20,
                "the player did not open")
        wait_messages(log, lambda m: sum(1 for _, x in m if x.startswith("9")) >= 24, "the first six chords")
        pressed = now()
        q.key("h")
        view, _ = wait_for(q, lambda v: window_frame(v, 400, 240), "player help", timeout=4)
        check(view is not None, "the player's Help opened no 400x240 window")
        hold(max(0.0, 0.5 - (now() - pressed)))  # the span in Help the resume check measures
        released = now()
        q.key("Escape")
        wait_messages(log, lambda m: sum(1 for ms, x in m if x.startswith("9") and
                                         ms > read_sessions(log)[-1].log_time(released)) >= 28,
                      "seven chords after Help")
        q.key("x")
        quit_program(q)

    session = read_sessions(log)[0]
    os.remove(log)
    opening = silence() + ["B%X 0A 43" % ch for ch in range(4)] + ["C%X 00" % ch for ch in range(16) if ch != 9]
    msgs = session.messages[len(opening):]
    helped = next(i for i, (_, m) in enumerate(msgs) if m == "B0 7B 00")
    check([m for _, m in msgs[helped:helped + 16]] == silence(), "Help does not silence the sixteen channels")
    check([m for _, m in msgs[:helped]] == [m for _, m in expected[:helped]], "the piece before Help is out of order")
    check(msgs[helped - 1][0] < session.log_time(pressed) + 60, "events went on while Help was open")
    resume = helped + 16
    check(msgs[resume][0] > session.log_time(released) - 60, "events went on while Help was open")
    got = [m for _, m in msgs[resume:resume + 24]]
    check(got == [m for _, m in expected[helped:helped + 24]], "after Help the piece goes on with %r" % got[:8])
    # The piece goes on at the tick where Help opened: as far after the last event before
    # it as the schedule says, once the time in Help is left out, and at the tempo after that.
    held = session.log_time(released) - session.log_time(pressed)
    ticks = expected[helped][0] - expected[helped - 1][0]
    gap = msgs[resume][0] - msgs[helped - 1][0]
    check(abs(gap - held - ticks * MS_PER_TICK) <= 60,
          "after Help the piece goes on %d ms late (%d ms in Help)" % (gap - held, held))
    t0, tick0 = msgs[resume][0], expected[helped][0]
    late = [abs((ms - t0) - (tick - tick0) * MS_PER_TICK)
            for (ms, _), (tick, _) in zip(msgs[resume:resume + 24], expected[helped:])]
    check(max(late) <= 8, "after Help the piece is %.1f ms off the tempo" % max(late))


every_entry()
missing_help_file()
player_help()
print("%d passed, %d failed" % (0 if failures else 1, 1 if failures else 0))
sys.exit(1 if failures else 0)
