"""The GUI's Load, Make & Interpret with drawing on, against quarv-render on the same
34 MB production (the render benchmark's forest), in one run. Not a test: run it by hand
after a build (python3 bench/scripts/gui_interpret.py); it needs Xvfb and xdotool.

The GUI is driven as a person would: each stage is timed from the key that starts it to
the screen or the capture log showing that it ended (the production dialog, the map
editor, the player that Auto Play opens right after the note pass, as the main window
would be back with Auto Play off), so the GUI figure includes up to a few tenths of a
second of waiting for the screen per stage."""

import os
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "gui"))
from quarv_gui import BUILD_DIR, Quarv, icon_centre  # noqa: E402

RULES = "8\n22.5\n10\n%s\nF=F[+'F]F[-'F]F\n@\n" % ("F" * 29)  # 33,984,317 characters


def press(q, key):
    subprocess.run(["xdotool", "key", "--clearmodifiers", key], env=q.env, check=True)
    return time.monotonic()


def status_shown(q):
    """Whether the status line right of the menu bar holds a text (a stage is running)."""
    return len(q.window_shot(None).colours(320, 5, 318, 12)) > 1


def stage(q, key, blank):
    """Presses key, which closes the dialog in the middle of the window and starts a
    stage, and waits for the dialog that follows it: the middle shows neither the old
    dialog nor the bare window (blank), twice alike, and no status text. Returns the
    seconds from the key."""
    leaving = q.centre()
    start = press(q, key)
    seen = [leaving]

    def next_dialog():
        now = q.centre()
        done = now not in (leaving, blank) and now == seen[-1] and not status_shown(q)
        seen.append(now)
        return done
    q._wait(next_dialog, 300, "no dialog after %s" % key)
    return time.monotonic() - start


def main():
    work = tempfile.mkdtemp(prefix="quarv-gui-interpret-")
    rules = os.path.join(work, "forest.ls")
    with open(rules, "w") as f:
        f.write(RULES)

    started = time.monotonic()
    subprocess.run([os.path.join(BUILD_DIR, "quarv-render"), "-q", "-s", "1", "-S", "65536",
                    "-o", os.path.join(work, "forest.mid"), rules], check=True)
    render = time.monotonic() - started

    log = os.path.join(work, "capture.log")
    with Quarv("interpret", args=["-MCAPT", "-S65536"], files=[rules],
               env={"QUARVMIDILOG": log}) as q:
        q.wait_window()
        q.key("Return")
        q.click(*icon_centre("load rules"))
        q.type("forest.ls")
        q.key("Return")
        blank = q.centre()
        q.click(*icon_centre("load make interpret"), opens=True)  # the file selector
        make = stage(q, "Return", blank)  # the production; then the production dialog
        limits = stage(q, "Return", blank)  # Continue: the limits pass; then the map editor
        start = press(q, "Return")           # Done: the note pass, drawing
        q._wait(lambda: os.path.exists(log) and "# player opened" in open(log).read(), 300,
                "the player did not open")
        notes = time.monotonic() - start
        q.key("x")
        q.key("Escape")
        q.key("y")
    gui = make + limits + notes
    print("quarv-render        %6.2f s" % render)
    print("GUI make production %6.2f s" % make)
    print("GUI limits pass     %6.2f s" % limits)
    print("GUI note pass, draw %6.2f s" % notes)
    print("GUI total           %6.2f s  (%.2f x quarv-render)" % (gui, gui / render))


if __name__ == "__main__":
    main()
