"""Undo and Redo of the rules in memory: three mutations (Enter in the main window), then
Ctrl-Z until nothing is left to undo, give back the rules of the loaded file; Ctrl-Y
three times gives the third mutation again. Each state is kept with Save Rule File As and
compared without its comment lines (the header names the file and the date)."""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "gui"))
from quarv_gui import Quarv, icon_centre  # noqa: E402

DATA = os.environ.get("QUARV_TEST_DATA", os.path.join(os.path.dirname(__file__), "..", "data"))


def clear_field(q):
    """Empties the file selector's name field, which proposes a whole path."""
    q.repeat("BackSpace", 90)


def save_rules_as(q, name):
    """Save Rule File As under name, through the Production menu so that the keys stay in
    order with the ones before; returns the file's lines without their comments."""
    q.press("alt+p", "a", until="|OK|Cancel")
    clear_field(q)
    q.type(os.path.join(q.workdir, name))
    q.press("Return", until="dialog main")
    with open(q.wait_file(name)) as f:
        lines = [line.split("#")[0].strip() for line in f.read().splitlines()]
    return [line for line in lines if line]


def fixture_lines():
    with open(os.path.join(DATA, "gui_plant.ls")) as f:
        return [line.split("#")[0].strip() for line in f if line.split("#")[0].strip()]


with Quarv("undo", args=["-q"], files=[os.path.join(DATA, "gui_plant.ls")]) as q:
    q.wait_window()
    q.key("Return")
    q.click(*icon_centre("load rules"), opens=True)
    q.type("gui_plant.ls")
    q.key("Return")
    loaded = save_rules_as(q, "loaded.ls")

    mutations = []
    for n in range(3):
        # Mutate rules; a mutation may happen to change no rule (and is then no step of
        # the history), or to give back the rules of an earlier step (it is undone): mutate
        # again until one gives rules not seen before.
        for attempt in range(10):
            q.press("Return")
            state = save_rules_as(q, "mutation%d-%d.ls" % (n, attempt))
            if state not in [loaded] + mutations:
                break
            if state != ([loaded] + mutations)[-1]:
                q.key("ctrl+z")
        mutations.append(state)
    assert len({tuple(m) for m in [loaded] + mutations}) == 4, "a mutation changed nothing: %r" % mutations

    q.key("ctrl+z", "ctrl+z", "ctrl+z", "ctrl+z")  # the fourth finds nothing to undo
    undone = save_rules_as(q, "undone.ls")
    q.key("ctrl+y", "ctrl+y", "ctrl+y")
    redone = save_rules_as(q, "redone.ls")
    q.key("ctrl+y")  # nothing to redo: the rules stay
    again = save_rules_as(q, "again.ls")
    alerts = q.alerts()

    q.key("Escape")
    q.wait_alert("Really want to quit?")
    q.key("y")
    assert q.wait_exit() == 0

# The saved numbers carry three decimals where the fixture has none: compare the rules
# as lines, and the numbers as numbers.
assert undone == loaded, "after three undos:\n%r\ninstead of\n%r" % (undone, loaded)
want = fixture_lines()
assert [float(x) for x in loaded[:3]] == [float(x) for x in want[:3]] and loaded[3:] == want[3:], \
    "the loaded rules %r are not the file's %r" % (loaded, want)
assert redone == mutations[2], "redo gave\n%r\ninstead of\n%r" % (redone, mutations[2])
assert again == mutations[2], "a redo with nothing to redo changed the rules: %r" % again
assert "Unsaved" not in alerts and "file error" not in alerts, alerts
print("1 passed, 0 failed")
