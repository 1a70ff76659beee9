"""Start-up, the icons available at start, Quit with Esc, and a missing data file."""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "gui"))
from quarv_gui import Quarv, enabled_icons  # noqa: E402

AT_START = {"load rules", "load make interpret", "edit file", "edit memory", "quit"}

with Quarv("startup", args=["-q"]) as q:
    q.wait_window()
    box = q.window_shot("startup-box")
    q.key("Return")
    main = q.window_shot("main-window")
    # The start-up box sat in the middle of the backdrop; the main window replaces it.
    assert box.colours(216, 171, 200, 130) != main.colours(216, 171, 200, 130)
    assert enabled_icons(main) == AT_START, enabled_icons(main)

    q.key("Escape")
    q.wait_alert("Really want to quit?")
    q.key("Escape")  # Cancel: the program stays
    assert q.proc.poll() is None
    q.key("Escape")
    q.key("y")
    assert q.wait_exit() == 0

with Quarv("nodata", args=["-q"], env={"QUARVDATA": "/nonexistent/quarv.dat"}) as q:
    status = q.wait_exit()
    out = q.proc.stdout.read().decode()
    assert status == 1, status
    assert "Quarv couldn't load the data file QUARV.DAT." in out, out
    assert "the location of QUARV.DAT." in out, out

print("1 passed, 0 failed")
