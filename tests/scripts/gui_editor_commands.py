"""The external editor, the command shell and the production files as a user meets them.
A recording editor stands in for the user's editor: Pick editor on the first Edit, the
file handed over as one argument, Reload and Load Rule File after Edit rule file, Use
Edited Rules and Discard Changes after Edit Rules in memory. The viewer's Save Production
must hold exactly the production the rules make. Get Production meets the size set in the
size dialog. The DOS shell runs $SHELL in the terminal Quarv came from (a pseudo-terminal
here) and tells the user when there is none; QUARVCFG names the editor setting, with
arguments and a line end."""

import os
import pty
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "gui"))
from quarv_gui import Quarv, enabled_icons, icon_centre  # noqa: E402

DATA = os.environ.get("QUARV_TEST_DATA", os.path.join(os.path.dirname(__file__), "..", "data"))
PLANT_RULE = "F=FF-[-F+F+F]+[+F-F-F]"
EDITED_RULE = "F=F[+F]F"
INTERPRETED = {"interpret", "reinterpret", "play", "save midi"}

# The stand-in editor: logs its arguments, then runs the test's action script on them.
EDITOR = """#!/bin/sh
echo "run $#" >> editor.log
for a in "$@"; do echo "arg $a" >> editor.log; done
if [ -f action.sh ]; then sh action.sh "$@"; rm -f action.sh; fi
"""


def produce(axiom, rule, depth):
    predecessor, successor = rule.split("=")
    for _ in range(depth):
        axiom = "".join(successor if c == predecessor else c for c in axiom)
    return axiom


def read(q, name):
    with open(os.path.join(q.workdir, name)) as f:
        return f.read()


def write(q, name, text, mode=0o644):
    path = os.path.join(q.workdir, name)
    with open(path, "w") as f:
        f.write(text)
    os.chmod(path, mode)
    return path


def editor_runs(q, complete_only=False):
    """The editor's runs so far: each a list of its arguments. The log line "run N"
    comes before the N argument lines; with complete_only a run still being logged is
    left out."""
    if not os.path.exists(os.path.join(q.workdir, "editor.log")):
        return []
    runs, counts = [], []
    for line in read(q, "editor.log").splitlines():
        if line.startswith("run "):
            runs.append([])
            counts.append(int(line[4:]))
        elif runs:
            runs[-1].append(line[4:])
    if complete_only:
        runs = [r for r, n in zip(runs, counts) if len(r) == n]
    return runs


def wait_runs(q, count):
    q._wait(lambda: len(editor_runs(q, complete_only=True)) >= count, 20,
            "the editor did not run: %r" % editor_runs(q))


def back_from_outside(q, since):
    """Waits for the alert that the GUI shows once it is back after the outside program,
    and for the window it opened again."""
    q.wait_event("alert", since, timeout=90)
    q.wait_window()


def production_dialog(q, key):
    """Presses the key and waits for the production dialog."""
    q.press(key, until="max production length:")


def interpret_after_dialog(q):
    """The production dialog continues, the map editor is left with Done; Auto Play
    opens the player, which is closed."""
    q.press("Return", until="dialog Scale:")
    q.press("Return", until="&Tempo")
    q.press("x", until="dialog main")


def saved_production(q, name):
    """Opens the viewer, saves the production as name through Save Production, closes."""
    q.press("alt+p", "v", until="Length:")
    q.press("s", until="dialog Save production as:")
    clear_field(q)
    q.type(os.path.join(q.workdir, name))
    q.press("Return", until="Length:")
    text = read(q, os.path.basename(q.wait_file(name)))
    q.press("Escape", until="dialog main")
    return text


def clear_field(q):
    """Empties the file selector's name field, which proposes a whole path."""
    q.repeat("BackSpace", 90)


def park_pointer(q):
    """Moves the mouse pointer to a blank spot of the drawing area."""
    q.move(600, 400)


def open_size_dialog(q):
    # The last entry of the Options menu: "Maximum production string size".
    q.press("alt+o", "Up", "Return", until="Maximum Production String Length:")


def without_terminal():
    """Editing, the viewer, Get Production and the size dialog; the DOS shell without a
    terminal."""
    devnull = os.open(os.devnull, os.O_RDONLY)
    os.dup2(devnull, 0)
    with Quarv("editor", args=["-q"], files=[os.path.join(DATA, "gui_plant.ls")],
               env={"QUARVCFG": ""}) as q:
        write(q, "fake-editor", EDITOR, 0o755)
        q.wait_window()
        q.press("Return", until="dialog main")

        # The first Edit asks for the editor; the choice goes to quarv.cfg without a line end.
        # With no rules loaded the editor gets no file, and then offers Load Rule File.
        q.click(*icon_centre("edit file"), until="dialog Use DOS editor:")
        q.type("fake-editor")
        since = len(q.events())
        q.press("Return")
        wait_runs(q, 1)
        assert read(q, "quarv.cfg") == os.path.join(q.workdir, "fake-editor"), read(q, "quarv.cfg")
        assert editor_runs(q) == [[]], editor_runs(q)
        back_from_outside(q, since)
        assert q.alerts().endswith("Load a rule file?||\n"), q.alerts()
        # Load Rule File: Load, Make & Interpret asks for rules
        q.press("Return", until="dialog Load Rule File:")
        q.type("gui_plant.ls")
        production_dialog(q, "Return")
        interpret_after_dialog(q)
        assert INTERPRETED <= enabled_icons(q.window_shot("loaded")), enabled_icons(q.window_shot(None))
        assert saved_production(q, "depth3.out") == produce("F", PLANT_RULE, 3) + "\n"

        # Edit rule file on the loaded file: the editor lowers the depth, Reload remakes.
        write(q, "action.sh", "sed -i 's/^3 /2 /' \"$1\"\n")
        since = len(q.events())
        q.click(*icon_centre("edit file"))
        wait_runs(q, 2)
        assert editor_runs(q)[1] == [os.path.join(q.workdir, "gui_plant.ls")], editor_runs(q)
        back_from_outside(q, since)
        assert q.alerts().endswith("gui_plant.ls may have changed. Reload it?||\n"), q.alerts()
        production_dialog(q, "Return")  # Reload gui_plant.ls
        interpret_after_dialog(q)
        assert saved_production(q, "depth2.out") == produce("F", PLANT_RULE, 2) + "\n"
        plain_button = q.window_shot(None).pixel(8, 460)

        # Edit Rules in memory: the temporary file names the rule file and holds the rules;
        # the edited rule comes back, and the Rules info button changes colour. The file
        # keeps its name in a private folder, so a link planted under that name in the
        # current folder leads nowhere; file and folder are gone afterwards.
        write(q, "victim.txt", "victim\n")
        os.symlink("victim.txt", os.path.join(q.workdir, "QUARVDIT.TMP"))
        write(q, "action.sh", "sed -i 's/^%s$/%s/' \"$1\"\ncp \"$1\" seen.tmp\n"
              % (PLANT_RULE.replace("[", "\\["), EDITED_RULE))
        since = len(q.events())
        q.press("ctrl+e")
        wait_runs(q, 3)
        [temporary_path] = editor_runs(q)[2]
        assert os.path.basename(temporary_path) == "QUARVDIT.TMP", temporary_path
        assert os.path.dirname(temporary_path) != q.workdir, temporary_path
        back_from_outside(q, since)  # the editor has ended: its copy is complete
        temporary = read(q, "seen.tmp")
        assert temporary.startswith("# Quarv temporary file. Transformation rules currently in Quarv's memory\n")
        assert "# Current rulefile: gui_plant.ls\n" in temporary, temporary
        assert "\n%s\n" % EDITED_RULE in temporary and temporary.endswith("@\t# end"), temporary
        assert q.alerts().endswith("Use the edited rules?||\n"), q.alerts()
        production_dialog(q, "Return")  # Use Edited Rules
        interpret_after_dialog(q)
        assert not os.path.exists(os.path.dirname(temporary_path)), temporary_path
        assert read(q, "victim.txt") == "victim\n"
        assert os.readlink(os.path.join(q.workdir, "QUARVDIT.TMP")) == "victim.txt"
        edited_button = q.window_shot("edited-rules").pixel(8, 460)
        assert edited_button != plain_button, (plain_button, edited_button)
        assert saved_production(q, "edited.out") == produce("F", EDITED_RULE, 2) + "\n"

        # Discard Changes keeps rules and availability as they were.
        icons = enabled_icons(q.window_shot(None))
        write(q, "action.sh", "echo 'F=F' > \"$1\"; echo @ >> \"$1\"\n")
        since = len(q.events())
        q.press("ctrl+e")
        wait_runs(q, 4)
        back_from_outside(q, since)
        q.press("Escape", until="dialog main")
        assert enabled_icons(q.window_shot("discarded")) == icons
        assert saved_production(q, "kept.out") == produce("F", EDITED_RULE, 2) + "\n"

        # No terminal: the DOS shell says so instead of waiting for input that never comes.
        q.press("alt+p", "d", until="alert The DOS shell runs in the terminal")
        q.press("Return", until="dialog main")

        # A 1 MB size: a file of 1 MB - 10 characters is read whole, one more is too long.
        open_size_dialog(q)
        q.press("BackSpace", "BackSpace")
        q.type("0")  # no room at all: said, and asked again
        q.press("Return", until="alert The size must be 1 to 99 Megabytes")
        q.press("Return", until="Maximum Production String Length:")
        q.press("BackSpace", "BackSpace")
        q.type("1")
        q.press("Return", until="dialog main")
        write(q, "fits.out", "F" * (1048576 - 10))
        write(q, "long.out", "F" * (1048576 - 9))
        for name in ("long.out", "fits.out"):
            q.press("alt+p", "g", until="dialog Get Production File:")
            clear_field(q)
            q.type(os.path.join(q.workdir, name))
            if name == "long.out":
                q.press("Return", until="alert Out of string space")
                q.press("Return", until="dialog main")
                assert "interpret" not in enabled_icons(q.window_shot("too-long"))
            else:
                q.press("Return", until="dialog main")
        assert "interpret" in enabled_icons(q.window_shot("got")), enabled_icons(q.window_shot(None))
        assert saved_production(q, "again.out") == "F" * (1048576 - 10) + "\n"

        # The edited file gone: "file error" leaves an empty table, which must be neither
        # saved over the rule file nor remade, as after a failed Load Rules.
        write(q, "action.sh", "rm -f \"$1\"\n")
        since = len(q.events())
        q.press("ctrl+e")
        wait_runs(q, 5)
        back_from_outside(q, since)
        q.press("Return", until="alert file error")  # Use Edited Rules
        q.press("Return", until="dialog main")
        icons = enabled_icons(q.window_shot("file-error"))
        assert not {"save rules", "remake interpret", "make production", "mutate"} & icons, icons
        assert {"load rules", "edit memory"} <= icons, icons

        q.press("Escape", until="alert Really want to quit?")
        q.press("y")
        assert q.wait_exit() == 0


def in_terminal():
    """The DOS shell in a pseudo-terminal, and the editor setting from QUARVCFG."""
    master, slave = pty.openpty()
    os.dup2(slave, 0)
    workdir = tempfile.mkdtemp(prefix="quarv-gui-")
    config = os.path.join(workdir, "elsewhere.cfg")
    with open(config, "w") as f:
        f.write("%s --wait\n" % os.path.join(workdir, "fake-editor"))
    shell_script = os.path.join(workdir, "fake-shell")
    with open(shell_script, "w") as f:
        f.write("#!/bin/sh\n[ -t 0 ] && echo terminal > shell.log\nsleep 1\n")
    os.chmod(shell_script, 0o755)
    with Quarv("shell", args=["-q"], workdir=workdir,
               env={"QUARVCFG": config, "SHELL": shell_script}) as q:
        write(q, "fake-editor", EDITOR, 0o755)
        q.wait_window()
        q.press("Return", until="dialog main")
        park_pointer(q)
        before = q.window_shot("before-shell")

        since = len(q.events())
        q.press("alt+p", "d")
        q.wait_file("shell.log")
        assert read(q, "shell.log") == "terminal\n"
        q.wait_event("dialog main", since)  # back from the shell: the main window reads keys
        q.wait_window()
        park_pointer(q)
        after = q.window_shot("after-shell")
        # The screen came back as it was, palette and font included.
        changed = [(x, y) for x in range(640) for y in range(480) if after.pixel(x, y) != before.pixel(x, y)]
        assert not changed, "%d pixels differ, first %r" % (len(changed), changed[:5])

        # The setting from QUARVCFG runs at once, its words as arguments before the file.
        write(q, "action.sh", "cp \"$2\" seen.tmp\n")
        since = len(q.events())
        q.press("ctrl+e")
        wait_runs(q, 1)
        [[wait, temporary_path]] = editor_runs(q)
        assert wait == "--wait" and os.path.basename(temporary_path) == "QUARVDIT.TMP", editor_runs(q)
        back_from_outside(q, since)  # the editor has ended: its copy is complete
        assert "# Current rulefile: (none)\n" in read(q, "seen.tmp")
        q.press("Escape", until="dialog main")  # Discard Changes
        q._wait(lambda: not os.path.exists(os.path.dirname(temporary_path)), 10,
                "the temporary file's folder stayed after Discard Changes")
        assert not os.path.exists(os.path.join(q.workdir, "quarv.cfg"))

        q.press("Escape", until="alert Really want to quit?")
        q.press("y")
        assert q.wait_exit() == 0
    os.close(master)


without_terminal()
in_terminal()
print("1 passed, 0 failed")
