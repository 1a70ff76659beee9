"""The map editor as a user drives it: cords dragged from a role onto empty panel space and
from a variable onto a role, the multiplier and transpose fields, a user scale and a
scale function from their menus; copying a map and going to another, then Cancel, leave
the maps as they were. Load Map finds a file after "Can't find" and Try again; Save Map reviews
the map and writes it. Re-Interpret opens the editor on map 0 first: Cancel runs no
pass, Done runs it. Quit's "Save, then quit" with the map selector cancelled stays.
A value typed into the editor makes Quit warn; Enter there saves the map, and a bare
name gets the map file's extension and the question before it overwrites a file."""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "gui"))
from quarv_gui import Quarv, enabled_icons, icon_centre  # noqa: E402

DATA = os.environ.get("QUARV_TEST_DATA", os.path.join(os.path.dirname(__file__), "..", "data"))

# The editor is a 320 x 416 box centred in the 640 x 480 window.
EDITOR_X, EDITOR_Y = 160, 32
PITCH, VOLUME = (55, 25), (55, 185)


def variable(index):
    return 250, 25 + 15 * index


def go_to(n):
    return 15 + 10 * n, 288


def copy(n):
    return 15 + 10 * n, 316


DONE, CANCEL, LOAD_MAP, LIMITS = (110, 400), (180, 400), (70, 369), (160, 254)
SCALE, SCALE_FN = (260, 275), (260, 289)
MULTIPLIER_FIELD, TRANSPOSE_FIELD = (295, 347), (285, 308)
EMPTY_PANEL = (140, 200)
SAVE_MAP_BUTTON, LOAD_MAP_BUTTON = (57, 430), (57, 448)


def at(point):
    return EDITOR_X + point[0], EDITOR_Y + point[1]


def drag(q, start, end):
    """Presses the left button on start, moves in steps and lets go on end."""
    q.drag(*at(start), *at(end))


def retype(q, field, text, length):
    q.click(*at(field))
    q.key("End")
    q.key(*["BackSpace"] * length, pause=0.03)
    if text.startswith("-"):  # xdotool would read it as an option
        q.key("minus")
        text = text[1:]
    q.type(text)


def lit(view, centre):
    """Near-white pixels of the 10 x 12 map button around centre: a disabled one is dim."""
    x, y = at(centre)
    return sum(1 for yy in range(y - 6, y + 6) for xx in range(x - 5, x + 5) if min(view.pixel(xx, yy)) > 200)


def map_block(path, number):
    """The value lines of one map of a written map file, comments left out."""
    blocks, current = {}, None
    with open(path) as f:
        for line in f:
            line = line.strip()
            if line.startswith("mapnumber="):
                current = int(line.split("=")[1])
                blocks[current] = []
            elif current is not None and line and not line.startswith("#"):
                blocks[current].append(line)
    return blocks[number]


def rename(q, old, new):
    """Replaces the file name old at the end of the selector's path by new."""
    q.key("End")
    q.key(*["BackSpace"] * len(old), pause=0.03)
    q.type(new)


def save_map(q, old, new):
    q.click(*SAVE_MAP_BUTTON, opens=True)
    rename(q, old, new)
    q.key("Return", opens=True)  # the editor opens for a review



with Quarv("mapeditor", args=["-q"], files=[os.path.join(DATA, "gui_plant.ls")]) as q:
    with open(os.path.join(q.workdir, "start.map"), "w") as f:
        f.write("pspread = -2   # into the current map\ntranspose=7\n")
    q.wait_window()
    q.key("Return")

    # Load Map: a name that is not there, then Try again; the file goes into map 0.
    q.click(*LOAD_MAP_BUTTON, opens=True)
    rename(q, "quarv.ini", "missing.map")
    q.key("Return")
    q.wait_alert("Can't find")
    assert "missing.map" in q.alerts()
    q.key("t", opens=True)
    rename(q, "missing.map", "start.map")
    q.key("Return")

    q.key("alt+m")
    q.key("3", opens=True)

    # Map 3: its own go-to and copy buttons are disabled (dim), the others are not.
    view = q.window_shot("map3")
    assert lit(view, go_to(3)) == 0 and lit(view, copy(3)) == 0
    assert lit(view, go_to(2)) > 5 and lit(view, copy(4)) > 5

    drag(q, VOLUME, EMPTY_PANEL)   # volume: nothing
    drag(q, variable(1), PITCH)    # pitch: y
    retype(q, MULTIPLIER_FIELD, "5", 8)    # above 4: bounded to 16 stored
    retype(q, TRANSPOSE_FIELD, "-5", 3)
    q.click(*at(SCALE))
    q.key("u", opens=True)         # "&user's": the scale definition dialog
    q.key(*["BackSpace"] * 30, pause=0.02)
    q.type("1 5 8 13")
    q.key("Return")
    q.click(*at(SCALE_FN))
    q.key("t")                     # "s&teps"
    q.window_shot("edited")
    q.click(*at(DONE))

    # Map 1 takes a copy of map 3, then the editor goes to map 4 and is cancelled: map 1
    # is as it was before the editor opened.
    q.key("alt+m")
    q.key("1", opens=True)
    q.click(*at(copy(3)))
    q.click(*at(go_to(4)))
    q.click(*at(CANCEL))

    save_map(q, "start.map", "saved.ini")
    q.key("Escape")  # Cancel in the review still saves
    saved = q.wait_file("saved.ini")
    map3 = map_block(saved, 3)
    for line in ("pitch=y", "duration=drawlength", "volume=nothing", "scale=1 5 8 13",
                 "scalefn=steps", "transpose=-5", "dmultiplier=4.000000"):
        assert line in map3, (line, map3)
    assert map_block(saved, 1) != map3 and "transpose=0" in map_block(saved, 1), map_block(saved, 1)
    assert "transpose=0" in map_block(saved, 4) and "pitch=y" not in map_block(saved, 4)
    assert "pspread=-2.000000" in map_block(saved, 0) and "transpose=7" in map_block(saved, 0)

    # Load, Make & Interpret: the editor opens on map 0 before the note pass.
    q.click(*icon_centre("load make interpret"), opens=True)
    q.type("gui_plant.ls")
    q.key("Return", opens=True)
    q.key("Return", opens=True)  # the production dialog: Continue, the limits pass, the editor
    view = q.window_shot("before-pass")
    assert lit(view, go_to(0)) == 0 and lit(view, go_to(3)) > 5  # the editor is on map 0
    q.click(*at(LIMITS), opens=True)
    q.key("Return")                # closes the limits view
    q.key("ctrl+d")                # the screen dump works inside the editor
    q.wait_alert("Screen saved to|scrdmp00.PCX")
    q.key("Return")
    q.click(*at(LOAD_MAP), opens=True)
    q.key("Escape", opens=True)    # the selector cancelled: back in the editor
    q.key("Escape")                # Cancel: no note pass
    icons = enabled_icons(q.window_shot("cancelled"))
    assert "reinterpret" in icons and "play" not in icons, icons
    q.wait_file("scrdmp00.PCX")

    q.click(*icon_centre("reinterpret"), opens=True)
    drag(q, PITCH, variable(2))    # pitch: z; a change the quit will ask about
    since = len(q.events())
    q.key("Return")                # Done: the pass runs
    q.wait_event("&Tempo", since)  # Auto Play opens the player: close it
    q.key("x")
    icons = enabled_icons(q.window_shot("interpreted"))
    assert {"play", "save midi"} <= icons, icons

    q.key("Escape")
    q.wait_alert("(Changes not saved)")
    q.key("s", opens=True)         # Save, then quit: the map selector opens ...
    q.key("Escape")                # ... and is cancelled: the program stays
    assert q.proc.poll() is None, "quit although the maps were not saved"
    q.key("Escape")
    q.wait_alert("(Changes not saved)")
    q.key("y")
    assert q.wait_exit() == 0

# Only a typed transpose: Done must mark the maps changed, so that Quit warns; Enter in
# that alert saves, through the save selector with its overwrite question, into
# "mine.ini" although only "mine" was typed.
with Quarv("mapquit", args=["-q"]) as q:
    mine = os.path.join(q.workdir, "mine.ini")
    with open(mine, "w") as f:
        f.write("# the user's older map file\ntranspose=3\n")
    q.wait_window()
    q.key("Return")
    q.key("alt+m")
    q.key("2", opens=True)
    retype(q, TRANSPOSE_FIELD, "9", 3)
    q.click(*at(DONE))
    q.key("Escape")
    q.wait_alert("Really want to quit?||(Changes not saved)")
    q.key("Return", opens=True)    # "Save, then quit": the map selector
    rename(q, "quarv.ini", "mine")
    q.key("Return")
    q.wait_alert("%s already exists, overwrite?" % mine)
    q.key("n", opens=True)         # No: the selector asks again, the file stays
    with open(mine) as f:
        assert "older map file" in f.read()
    q.key("Return")
    q.wait_alert("already exists, overwrite?", nth=2)
    q.key("y", opens=True)         # Yes: the editor opens for the review
    q.key("Escape")                # Cancel there still saves; then the program ends
    assert q.wait_exit() == 0
    assert "transpose=9" in map_block(mine, 2), map_block(mine, 2)
    assert not os.path.exists(os.path.join(q.workdir, "mine"))
    assert q.alerts().count("already exists, overwrite?") == 2, q.alerts()

print("1 passed, 0 failed")
