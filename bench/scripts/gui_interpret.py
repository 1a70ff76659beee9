"""The GUI's Load, Make & Interpret with drawing on, against quarv-render on the same
34 MB production (the render benchmark's forest), in one run. Not a test: run it by hand
after a build (python3 bench/scripts/gui_interpret.py); it needs Xvfb and xdotool.

The GUI is driven as a person would: each stage is timed from the key that starts it to
the moment the program shows that it ended, read from its event log (the production
dialog and the map editor reading keys) and its capture log (the player that Auto Play
opens right after the note pass, as the main window would be back with Auto Play off),
both looked at every few milliseconds."""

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


def wait_for(predicate, timeout, message):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        if predicate():
            return time.monotonic()
        time.sleep(0.002)
    raise AssertionError(message)


def stage(q, key, dialog):
    """Presses key, which closes the dialog in the middle of the window and starts a
    stage, and waits for the dialog whose event line holds the text dialog to read keys.
    Returns the seconds from the key."""
    since = len(q.events())
    start = press(q, key)
    end = wait_for(lambda: any(line.startswith("dialog ") and dialog in line
                               for line in q.events()[since:]), 300, "no dialog after %s" % key)
    return end - start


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
        q.click(*icon_centre("load make interpret"), opens=True)  # the file selector
        load = stage(q, "Return", "max production length")  # the rules; the production dialog
        limits = stage(q, "Return", "Scale:")  # Continue: production, limits pass; map editor
        start = press(q, "Return")  # Done: the note pass, drawing
        end = wait_for(lambda: os.path.exists(log) and "# player opened" in open(log).read(),
                       300, "the player did not open")
        notes = end - start
        q.key("x")
        q.key("Escape")
        q.key("y")
    gui = load + limits + notes
    print("quarv-render                     %6.2f s" % render)
    print("GUI load rules                   %6.2f s" % load)
    print("GUI production and limits pass   %6.2f s" % limits)
    print("GUI note pass, drawing           %6.2f s" % notes)
    print("GUI total                        %6.2f s  (%.2f x quarv-render)" % (gui, gui / render))


if __name__ == "__main__":
    main()
