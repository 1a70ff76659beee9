"""The human touch dialog of the Maps menu: what is typed there is stored in the maps and
saved in the map file; a value out of range is told and the dialog opens again with the
typing kept; Cancel keeps the touch as it was."""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "gui"))
from quarv_gui import Quarv  # noqa: E402

SAVE_MAP_BUTTON = (57, 430)


def open_touch(q):
    q.key("alt+m")
    q.key("h", opens=True)  # "&Human touch..."


def retype(q, text, length):
    q.key("End")
    q.key(*["BackSpace"] * length, pause=0.03)
    q.type(text)


with Quarv("touch", args=["-q"]) as q:
    q.wait_window()
    q.key("Return")

    # Out of range: the alert, then the dialog again with the typing kept.
    open_touch(q)
    retype(q, "2000", 1)
    q.key("Tab")
    retype(q, "12", 1)
    q.key("Return")
    q.wait_alert("The start moves by 0 to 1000 ms,")
    q.key("Return", opens=True)
    retype(q, "25", 4)
    q.key("Return")

    # Cancel changes nothing.
    open_touch(q)
    retype(q, "99", 2)
    q.key("Escape")

    q.click(*SAVE_MAP_BUTTON, opens=True)
    q.key("End")
    q.key(*["BackSpace"] * len("quarv.ini"), pause=0.03)
    q.type("touch.ini")
    q.key("Return", opens=True)  # the map editor opens for a review
    q.key("Escape")
    saved = q.wait_file("touch.ini")
    with open(saved) as f:
        text = f.read()
    assert "humanizetime=25\n" in text and "humanizevelocity=12\n" in text, text[-300:]
    assert len([a for a in q.alerts().split("\n") if "The start moves" in a]) == 1, q.alerts()

print("1 passed, 0 failed")
