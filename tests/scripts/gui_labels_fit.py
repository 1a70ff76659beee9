"""Every label is drawn whole inside its object, found on the screen pixel for pixel as
the GUI font draws it: the main window's buttons, the production dialog, each control of
the map editor (its 10-pixel buttons are the tightest) and the interpret-limits view,
whose three columns line up. A rule file with a long name is shortened in the middle in
the Rules info button, the production dialog and the player window, and runs into
nothing. A focused 10-pixel button still shows its label whole. After Esc closes a menu
opened with the mouse, the window has the keyboard."""

import os
import shutil
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "gui"))
from labels import FONT_HEIGHT, button_inside, find_label  # noqa: E402
from quarv_gui import Quarv, icon_centre  # noqa: E402

DATA = os.environ.get("QUARV_TEST_DATA", os.path.join(os.path.dirname(__file__), "..", "data"))
LONG_NAME = "a_really_long_rule_file_name.ls"
FOLDER = "a/folder/whose/path/is/long/enough/to/overflow/the/production/dialog"

# The map editor, a 320 x 444 box whose upper 416 lines are centred in the window (the
# human touch row below them); the production dialog, laid out
# at (100, 100) for a 500 x 290 box and centred; the limits view, 260 x 310, centred.
EDITOR = (160, 32)
PRODUCTION = (70 - 100, 95 - 100)
LIMITS = (190, 85)

# (label, x, y, w, h) of the map editor's buttons with a frame, map 0 open.
EDITOR_BUTTONS = [
    ("pitch", 20, 20, 70, 10), ("duration", 20, 100, 70, 10), ("volume", 20, 180, 70, 10),
    ("Major", 210, 270, 100, 10), ("slide to", 210, 284, 100, 10),
    ("see limits", 115, 248, 90, 12), ("Done", 80, 388, 60, 24), ("Cancel", 150, 388, 60, 24),
    ("&Help", 270, 388, 40, 18), ("Load a &Map", 10, 360, 120, 18),
] + [(name, 200, 20 + 15 * i, 100, 10) for i, name in enumerate([
    "x", "y", "z", "forward x", "forward y", "forward z", "up x", "up y", "up z",
    "left x", "left y", "left z", "state length", "draw length", "thickness"])
] + [(str(n), 10 + 10 * n, y, 10, 12) for y in (282, 310) for n in range(1, 10)]
# (label, x, y, w, h) of objects whose text has no frame: check boxes and fields.
EDITOR_TEXTS = [
    ("Use &Transpose stack?", 138, 360, 180, 10), ("&Factor stacks?", 160, 372, 130, 10),
    ("1.000", 240, 342, 60, 10), ("1.000", 30, 62, 60, 10), ("0", 240, 300, 50, 16),
    ("human touch, ms:", 10, 424, 80, 10), ("0", 90, 424, 40, 10),
    ("velocity:", 160, 424, 80, 10), ("0", 240, 424, 50, 10),
]

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)
        print("FAIL:", message)


def moved(objects, offset):
    dx, dy = offset
    return [(label, x + dx, y + dy, w, h) for label, x, y, w, h in objects]


def check_buttons(view, where, buttons):
    for label, x, y, w, h in buttons:
        colour = view.pixel(x + w // 2, y)  # the frame is drawn in the label's colour
        check(find_label(view, label, button_inside(x, y, w, h), colour) is not None,
              "%s: %r is not whole inside its %dx%d button at %d,%d" % (where, label, w, h, x, y))


def check_texts(view, where, texts, colour):
    for label, x, y, w, h in texts:
        check(find_label(view, label, (x, y, w, h), colour) is not None,
              "%s: %r is not whole inside its %dx%d object at %d,%d" % (where, label, w, h, x, y))


def blank(view, x, y, w, h, colour):
    """No pixel of the rectangle is in colour."""
    return colour not in view.colours(x, y, w, h)


def wait_for_label(q, label, area, colour_at, what):
    """Waits until label shows whole in area; colour_at is where its colour is found."""
    end = time.time() + 20
    while time.time() < end:
        view = q.window_shot(None)
        if find_label(view, label, area, view.pixel(*colour_at)) is not None:
            return view
        time.sleep(0.2)
    raise AssertionError(what)


def limit_columns(view, line):
    """Right edges of the runs of ink of a line of the limits view, runs that are less
    than 8 pixels apart taken as one (letters and the blank inside a name are closer)."""
    x0, y0 = LIMITS
    top = y0 + 30 + 16 * line
    white = view.pixel(x0, y0)
    inked = [x for x in range(x0 + 1, x0 + 259)
             if any(view.pixel(x, y) == white for y in range(top, top + FONT_HEIGHT))]
    edges = []
    for a, b in zip(inked, inked[1:] + [None]):
        if b is None or b - a >= 8:
            edges.append(a)
    return edges


with Quarv("labels", args=["-q"], screen="640x480x24") as q:
    folder = os.path.join(q.workdir, FOLDER)
    os.makedirs(folder)
    shutil.copy(os.path.join(DATA, "gui_plant.ls"), os.path.join(folder, LONG_NAME))
    q.wait_window()
    q.key("Return")
    view = q.window_shot("main")
    check_buttons(view, "main window", [("Load Map", 6, 440, 102, 16), ("Save Map", 6, 422, 102, 16)])

    # Esc closes a menu that a click on the bar opened, and the window has the keyboard
    # again although the pointer still rests on the bar: the next Esc asks to quit.
    q.click(25, 8)
    q.key("Escape")
    q.key("Escape")
    q.wait_alert("Really want to quit?")
    q.key("Escape")  # Cancel

    # Load, Make & Interpret the long name; the production dialog opens.
    q.click(*icon_centre("load make interpret"), opens=True)
    q.type(FOLDER + "/" + LONG_NAME)
    q.key("Return", opens=True)
    view = q.window_shot("production")
    dx, dy = PRODUCTION
    check_buttons(view, "production dialog", moved([("Continue", 220, 370, 80, 16), ("Stop", 340, 370, 50, 16)],
                                                   PRODUCTION))
    white = view.pixel(100 + dx, 100 + dy)
    check_texts(view, "production dialog", moved([("Random Seed", 400, 165, 116, 10),
                                                  ("max production length:", 400, 110, 200, 8)], PRODUCTION),
                white)
    # The path keeps its start and its file name and ends before the size label.
    path_row = (110 + dx, 110 + dy, 288, FONT_HEIGHT)
    for piece in ("/tmp/", "...", "name.ls"):
        check(find_label(view, piece, path_row, white) is not None, "production dialog: no %r in the path" % piece)
    check(blank(view, 392 + dx, 110 + dy, 8, FONT_HEIGHT, white), "production dialog: the path runs into its neighbour")

    q.key("Return", opens=True)  # Continue: the limits pass, then the editor on map 0
    view = q.window_shot("editor")
    buttons = moved(EDITOR_BUTTONS, EDITOR)
    check_buttons(view, "map editor", buttons)
    check_texts(view, "map editor", moved(EDITOR_TEXTS, EDITOR), view.pixel(*EDITOR))

    # The scale button keeps the focus after its menu was closed: the focus is shown on
    # the frame, not across the label.
    menu_area = (EDITOR[0] + 260, EDITOR[1] + 320, 40, 30)  # below the button, where its menu opens
    closed = q.window_shot(None).colours(*menu_area)
    q.click(EDITOR[0] + 260, EDITOR[1] + 275)
    q._wait(lambda: q.window_shot(None).colours(*menu_area) != closed, 10, "the scale menu did not open")
    q.key("Escape")
    q._wait(lambda: q.window_shot(None).colours(*menu_area) == closed, 10, "the scale menu did not close")
    q.move(5, 470)  # the pointer off the button
    view = q.window_shot("focused")
    check(find_label(view, "Major", button_inside(EDITOR[0] + 210, EDITOR[1] + 270, 100, 10),
                     view.pixel(*EDITOR)) is not None, "map editor: the focused scale button's label is not whole")

    # The limits view: its buttons, and every column right-aligned with its heading.
    q.click(EDITOR[0] + 160, EDITOR[1] + 254, opens=True)
    q.move(5, 470)  # the pointer off the view
    view = q.window_shot("limits")
    check_buttons(view, "limits view", moved([("X", 5, 5, 16, 16), ("OK", 114, 290, 32, 16)], LIMITS))
    lines = [limit_columns(view, line) for line in range(16)]
    check(all(len(edges) == 3 for edges in lines), "limits view: lines are not three columns: %r" % lines)
    if all(len(edges) == 3 for edges in lines):
        for column in (1, 2):
            ends = [edges[column] for edges in lines]
            # The last glyphs differ in their right bearing by at most a pixel or two.
            check(max(ends) - min(ends) <= 2, "limits view: column %d ends at %r" % (column, ends))
    q.key("Return")

    # Done: the note pass runs and the player opens with the shortened name at its top.
    q.click(EDITOR[0] + 110, EDITOR[1] + 400)
    view = wait_for_label(q, "E&xit", button_inside(420, 410, 50, 18), (445, 410), "the player did not open")
    white = view.pixel(0, 0)
    name_row = (540, 5, 97, FONT_HEIGHT)
    for piece in ("a_really", "...", "name.ls"):
        check(find_label(view, piece, name_row, white) is not None, "player: no %r in the rule file name" % piece)
    q.key("x")

    # The Rules info button shows the name shortened inside it; the drawing beside it is clear.
    view = wait_for_label(q, "Load Map", button_inside(6, 440, 102, 16), (57, 440), "the player did not close")
    rules = button_inside(6, 458, 102, 16)
    paper = view.pixel(57, 458)
    for piece in ("a_really", "...", "name.ls"):
        check(find_label(view, piece, rules, paper) is not None, "Rules info: no %r in the label" % piece)

    q.key("Escape")
    q.wait_alert("Really want to quit?")
    q.key("y")
    check(q.wait_exit() == 0, "quarv did not end cleanly")

if failures:
    print("%d failed" % len(failures))
    sys.exit(1)
print("1 passed, 0 failed")
