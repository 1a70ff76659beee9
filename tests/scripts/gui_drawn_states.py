"""What the window shows must be what is there. The production dialog opened under the
pointer (the ReMake icon lies under its labels) has whole labels once the pointer moves
on, the same as when it opens away from the pointer. The m&Utate menu title, enabled by a
load run from the Production menu, is drawn enabled after that menu's chain ends (here
with Cancel in the map editor before the note pass)."""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "gui"))
from quarv_gui import Quarv, icon_centre  # noqa: E402

DATA = os.environ.get("QUARV_TEST_DATA", os.path.join(os.path.dirname(__file__), "..", "data"))
# The production dialog's labels "recursion depth:", "basic angle:", "thickness:" in the
# window's layout (the dialog is centred), and two titles of the menu bar.
LABELS = (78, 122, 90, 52)
MUTATE_TITLE, OPTIONS_TITLE = (134, 1, 38, 11), (176, 1, 38, 11)


def region(q, rect, label):
    view = q.window_shot(label)
    x, y, w, h = rect
    return [view.pixel(xx, yy) for yy in range(y, y + h) for xx in range(x, x + w)]


with Quarv("drawn", args=["-q"], files=[os.path.join(DATA, "gui_plant.ls")]) as q:
    q.wait_window()
    q.press("Return", until="dialog main")

    # Load, Make & Interpret from the menu; Cancel in the map editor ends the chain.
    q.press("alt+p", "m", until="Load Rule File:")
    q.type("gui_plant.ls")
    q.press("Return", until="max production length:")
    q.press("Return", until="Map #0")
    q.press("Escape", until="dialog main")
    q.move(400, 300)
    view = q.window_shot("after-chain")
    mutate = view.colours(*MUTATE_TITLE)
    options = view.colours(*OPTIONS_TITLE)
    assert mutate == options, "m&Utate is drawn %r, an enabled title %r" % (mutate, options)

    # The dialog opened under the pointer, then the pointer moved off it ...
    q.click(*icon_centre("remake interpret"), until="max production length:")
    q.move(400, 440)
    # The library draws the pointer at its new place a little after it has seen it
    # move: until then the old picture of it may still cover the labels.
    q._wait(lambda: len(q.window_shot(None).colours(400, 440, 8, 12)) > 1, 10,
            "the pointer was not drawn where it went")
    under = region(q, LABELS, "opened-under-pointer")
    q.press("Escape", until="production aborted")
    q.press("Return", until="dialog main")
    # ... and opened with the pointer away (the Rules info button's key).
    behind = region(q, LABELS, None)
    q.press("r", until="max production length:")
    q._wait(lambda: region(q, LABELS, None) != behind, 10, "the dialog did not show")
    away = region(q, LABELS, "opened-away")
    assert under == away, "the labels differ where the pointer was when the dialog opened"
    q.press("Escape", until="dialog main")

    q.press("Escape", until="alert Really want to quit?")
    q.key("y")
    assert q.wait_exit() == 0

print("1 passed, 0 failed")
