"""The human touch row of the map editor: what is typed there is stored by Done for all
maps and saved in the map file; a value out of range is told on Done and the editor stays
open with the typing kept; going to another map keeps the typing; Cancel keeps the touch
as it was; each opening and "Load a Map" show the touch the maps have."""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "gui"))
from quarv_gui import Quarv  # noqa: E402

EDITOR_X, EDITOR_Y = 160, 32  # where the map editor's upper part is centred
TIME, VELOCITY = (110, 429), (265, 429)
DONE, CANCEL, LOAD_MAP, GO_TO_3 = (110, 400), (180, 400), (70, 369), (45, 288)
SAVE_MAP_BUTTON = (57, 430)


def at(point):
    return EDITOR_X + point[0], EDITOR_Y + point[1]


def retype(q, field, text, length):
    q.click(*at(field))
    q.key("End")
    q.key(*["BackSpace"] * length, pause=0.03)
    q.type(text)


def rename(q, old, new):
    q.key("End")
    q.key(*["BackSpace"] * len(old), pause=0.03)
    q.type(new)


def save_map(q, old, new):
    """Save Map into new; the review editor is left with Done, which stores what it shows."""
    q.click(*SAVE_MAP_BUTTON, opens=True)
    rename(q, old, new)
    q.key("Return", opens=True)
    q.click(*at(DONE))
    saved = q.wait_file(new)
    with open(saved) as f:
        return f.read()


with Quarv("touch", args=["-q"]) as q:
    with open(os.path.join(q.workdir, "other.ini"), "w") as f:
        f.write("humanizetime=40\nhumanizevelocity=0\n")
    q.wait_window()
    q.key("Return")

    # Out of range: the alert, then the editor again with the typing kept (the velocity
    # is not typed again); going to another map keeps it too.
    q.key("alt+m")
    q.key("0", opens=True)
    retype(q, TIME, "2000", 1)
    retype(q, VELOCITY, "12", 1)
    q.click(*at(GO_TO_3))
    q.click(*at(DONE))
    q.wait_alert("The start moves by 0 to 1000 ms,")
    q.key("Return", opens=True)
    retype(q, TIME, "25", 4)
    q.click(*at(DONE))

    # Cancel changes nothing, and the next opening shows the stored touch, not the typing.
    q.key("alt+m")
    q.key("1", opens=True)
    retype(q, TIME, "99", 2)
    q.click(*at(CANCEL))
    text = save_map(q, "quarv.ini", "touch.ini")
    assert "humanizetime=25\n" in text and "humanizevelocity=12\n" in text, text[-400:]
    assert len([a for a in q.alerts().split("\n") if "The start moves" in a]) == 1, q.alerts()

    # "Load a Map" shows the file's touch: Done then stores that, not the old texts.
    q.key("alt+m")
    q.key("2", opens=True)
    q.click(*at(LOAD_MAP), opens=True)
    rename(q, "touch.ini", "other.ini")
    q.key("Return", opens=True)  # back in the editor
    q.click(*at(DONE))
    text = save_map(q, "other.ini", "again.ini")
    assert "humanizetime=40\nhumanizevelocity=0\n" in text, text[-400:]

print("1 passed, 0 failed")
