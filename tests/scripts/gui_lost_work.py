"""Work that a few quick keys or a thrown-away edit must not lose, and states that must
not mislead. Enter presses the icon Tab gave the focus to, and is Mutate rules when no icon
has the focus (a click leaves none); "Save, then quit" after a mutation proposes a new file, not the rule file
it came from. A map edit cancelled in the editor is gone, and after Load Map nothing is
left to save; a Save Map that failed leaves the last good name as the proposal. Undo
after a failed Load brings back the rules from just before it, with their commands. Save
MIDI after another load still names and titles the piece in memory.
Saves and loads say so on the status line."""

import os
import shutil
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "gui"))
from quarv_gui import Quarv, enabled_icons, icon_centre  # noqa: E402

DATA = os.environ.get("QUARV_TEST_DATA", os.path.join(os.path.dirname(__file__), "..", "data"))
SAVE_MAP_BUTTON, LOAD_MAP_BUTTON = (57, 430), (57, 448)
EDITOR_X, EDITOR_Y = 160, 32  # the map editor, centred in the window
SCALE, CANCEL = (260, 275), (180, 400)
OFF_THE_ICONS = (400, 300)
HAND_WRITTEN = "# my own map\ntranspose=3   # a third up\n"


def clear_field(q):
    """Empties the file selector's name field, which proposes a whole path."""
    q.repeat("BackSpace", 90)


def statuses(path):
    if not os.path.exists(path):
        return []
    with open(path) as f:
        return f.read().splitlines()


def load_rules(q, name):
    q.click(*icon_centre("load rules"), until="Load Rule File:")
    clear_field(q)
    q.type(os.path.join(q.workdir, name))
    q.press("Return", until="dialog main")


def rules_colours(q):
    return q.window_shot(None).colours(7, 459, 100, 14)


# ---- Enter, a mutation and "Save, then quit" ----------------------------------------

def status_run(name, files=()):
    """A run whose status line texts go to status.log in its folder."""
    workdir = tempfile.mkdtemp(prefix="quarv-gui-")
    for f in files:
        shutil.copy(f, workdir)
    log = os.path.join(workdir, "status.log")
    return Quarv(name, args=["-q"], workdir=workdir, env={"QUARVSTATUSLOG": log}), log


q, status_log = status_run("lostrules", [os.path.join(DATA, "gui_plant.ls")])
if True:
    with q:
        plant = os.path.join(q.workdir, "gui_plant.ls")
        with open(plant) as f:
            original = f.read()
        # A mutant saved before: the proposal must not be it either.
        with open(os.path.join(q.workdir, "gui_plant.qv"), "w") as f:
            f.write("# an older mutant\n")
        q.wait_window()
        q.key("Return")
        load_rules(q, "gui_plant.ls")

        # A click leaves no focus behind: with the pointer still on the Load Rules icon,
        # Enter is Mutate rules (a mutation may change nothing: Enter until one does).
        before = rules_colours(q)
        for attempt in range(10):
            q.key("Return")
            if rules_colours(q) != before:
                break
        assert rules_colours(q) != before, "Enter did not mutate"
        assert "Load Rule File:" not in q.events()[-1], q.events()[-3:]

        # Tab gives the focus to the first control (the Rules info button): Enter presses
        # it, and the rules stay.
        mutated = rules_colours(q)
        q.press("Tab", "Return", until="max production length:")
        q.press("Escape", until="dialog main")
        assert rules_colours(q) == mutated, "Enter on the focused icon mutated the rules"

        # Quit, Enter ("Save, then quit"), Enter in the selector: a new file gets the
        # mutant, and neither the rule file nor the older mutant is touched.
        q.press("Escape", until="alert Really want to quit?")
        q.press("Return", until="Save rules as:")
        q.key("Return")
        assert q.wait_exit() == 0
        with open(plant) as f:
            assert f.read() == original, "the loaded rule file was overwritten"
        with open(os.path.join(q.workdir, "gui_plant.qv")) as f:
            assert f.read() == "# an older mutant\n"
        with open(os.path.join(q.workdir, "gui_plant-2.qv")) as f:
            assert f.read().strip(), "the mutant was not saved"
        assert "Saved gui_plant-2.qv" in statuses(status_log), statuses(status_log)

# ---- Undo after a failed Load ---------------------------------------------------------

with Quarv("undoload", args=["-q"], files=[os.path.join(DATA, "gui_plant.ls"),
                                           os.path.join(DATA, "rules_tree.qv")]) as q:
    os.mkfifo(os.path.join(q.workdir, "fifo.ls"))
    q.wait_window()
    q.key("Return")
    # A piece of gui_plant.ls, then other rules loaded: Save MIDI saves the piece in
    # memory under its own name and title, not the new rules'.
    q.click(*icon_centre("load make interpret"), until="Load Rule File:")
    clear_field(q)
    q.type(os.path.join(q.workdir, "gui_plant.ls"))
    q.press("Return", until="max production length:")
    q.press("Return", until="Map #0")
    q.press("Return", until="&Tempo")  # Done: the note pass, then the player
    q.press("x", until="dialog main")
    load_rules(q, "rules_tree.qv")
    q.press("alt+p", "s", until="Save MIDI file as:")
    q.key("Return")
    with open(q.wait_file("gui_plant.mid"), "rb") as f:
        midi = f.read()
    assert b"gui_plant.ls" in midi and b"rules_tree" not in midi, midi[:200]
    assert not os.path.exists(os.path.join(q.workdir, "rules_tree.mid"))

    q.click(*icon_centre("load rules"), until="Load Rule File:")
    clear_field(q)
    q.type(os.path.join(q.workdir, "fifo.ls"))
    q.press("Return", until="Not a regular file")
    q.press("Return", until="dialog main")
    q.move(*OFF_THE_ICONS)
    assert "save rules" not in enabled_icons(q.window_shot("emptied"))

    q.key("ctrl+z")
    icons = enabled_icons(q.window_shot("undone"))
    assert {"save rules", "make production", "mutate", "remake interpret"} <= icons, icons
    # The rules back in memory are the ones loaded just before: Save Rule File As
    # proposes their file, which is there, so the overwrite question names it.
    q.click(*icon_centre("save rules"), until="Save rules as:")
    q.press("Return", until="already exists, overwrite?")
    assert "rules_tree.qv already exists" in q.alerts(), q.alerts()
    q.press("Return", until="Save rules as:")  # Enter answers No: back in the selector
    q.press("Escape", until="dialog main")
    with open(os.path.join(DATA, "rules_tree.qv")) as a, \
            open(os.path.join(q.workdir, "rules_tree.qv")) as b:
        assert a.read() == b.read(), "Enter in the overwrite question overwrote the file"

    q.press("Escape", until="alert Really want to quit?")
    q.key("y")
    assert q.wait_exit() == 0

# ---- A cancelled map edit, Load Map and a failed Save Map -----------------------------

q, status_log = status_run("lostmaps")
if True:
    with q:
        stacks = os.path.join(q.workdir, "stacks.ini")
        with open(stacks, "w") as f:
            f.write(HAND_WRITTEN)
        q.wait_window()
        q.key("Return")

        # Map 1: Penta from the scale menu, then Cancel.
        q.key("alt+m")
        q.press("1", until="Map #1")
        q.click(EDITOR_X + SCALE[0], EDITOR_Y + SCALE[1])
        q.key("p")
        q.click(EDITOR_X + CANCEL[0], EDITOR_Y + CANCEL[1], until="dialog main")

        q.click(*LOAD_MAP_BUTTON, until="Load INI/MAP File:")
        clear_field(q)
        q.type(stacks)
        q.press("Return", until="dialog main")
        q._wait(lambda: "Loaded map file stacks.ini" in statuses(status_log), 10, "no load status")

        # A Save Map into a folder that is not there fails and says why ...
        q.click(*SAVE_MAP_BUTTON, until="Save map as:")
        clear_field(q)
        q.type(os.path.join(q.workdir, "missing", "x.ini"))
        q.press("Return", until="Map #")
        q.key("Escape")
        q.wait_alert("No such file or directory")
        q.press("Return", until="dialog main")
        # ... and the next proposes the last good name, with no alert before it.
        alerts_before = q.alerts()
        q.click(*SAVE_MAP_BUTTON, until="Save map as:")
        assert "Disk error" not in q.alerts(), q.alerts()[len(alerts_before):]
        q.press("Return", until="stacks.ini already exists, overwrite?")
        q.press("Return", until="Save map as:")
        q.press("Escape", until="dialog main")

        # Nothing is unsaved: Quit asks the plain question.
        q.press("Escape", until="alert Really want to quit?")
        assert not q.alerts().rstrip("\n").endswith("(Changes not saved)"), q.alerts()
        q.key("y")
        assert q.wait_exit() == 0
        with open(stacks) as f:
            assert f.read() == HAND_WRITTEN, "the hand-written map file was rewritten"

print("1 passed, 0 failed")
