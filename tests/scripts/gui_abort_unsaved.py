"""Stop in the production dialog gives "production aborted" and no interpretation; a
mutation leaves unsaved changes, and Quit then asks before anything is lost."""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "gui"))
from quarv_gui import Quarv, enabled_icons, icon_centre  # noqa: E402

DATA = os.environ.get("QUARV_TEST_DATA", os.path.join(os.path.dirname(__file__), "..", "data"))

with Quarv("abort", args=["-q"], files=[os.path.join(DATA, "gui_plant.ls")]) as q:
    q.wait_window()
    q.key("Return")

    q.click(*icon_centre("load make interpret"), opens=True)
    q.type("gui_plant.ls")
    q.key("Return", opens=True)
    q.key("Escape")  # the production dialog: Stop
    q.wait_alert("production aborted")
    q.key("Return")
    icons = enabled_icons(q.window_shot("aborted"))
    assert "interpret" not in icons and "play" not in icons, icons
    assert "make production" in icons, icons

    # Enter in the main window mutates the rules: the Rules info button changes colour.
    before = q.window_shot("before-mutation").colours(7, 459, 100, 14)
    q.key("Return")
    after = q.window_shot("mutated").colours(7, 459, 100, 14)
    assert before != after

    q.key("Escape")
    q.wait_alert("(Changes not saved)")
    q.key("s", opens=True)  # Save, then quit
    q.key("Escape")  # ... but cancel the file selector: the program must stay
    assert q.proc.poll() is None, "quit although the rules were not saved"
    assert not [f for f in os.listdir(q.workdir) if f.endswith((".qv", ".ls")) and f != "gui_plant.ls"]

    q.key("Escape")
    q.key("y")       # Yes, quit
    assert q.wait_exit() == 0

print("1 passed, 0 failed")
