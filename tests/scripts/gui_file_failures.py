"""Files that are there but cannot be used, as a user meets them. Play a MIDI file on a
73-byte file whose second track claims 4 GB says why instead of handing it to the
player, and a valid file still plays; Load Rules and Load Map on a FIFO say they cannot
read it instead of waiting for ever; Save Production onto a full device says so."""

import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "gui"))
from quarv_gui import BUILD_DIR, Quarv, icon_centre  # noqa: E402

DATA = os.environ.get("QUARV_TEST_DATA", os.path.join(os.path.dirname(__file__), "..", "data"))
LOAD_MAP_BUTTON = (57, 448)  # in the main window

BAD_MIDI = (b"MThd\x00\x00\x00\x06\x00\x01\x00\x02\x00\x60"
            b"MTrk\x00\x00\x00\x04\x00\xff\x2f\x00"
            b"MTrk\xff\xff\xff\xff\x00\x90\x3c\x40\x60\x80\x3c\x00\x00\xff\x2f\x00").ljust(73, b"\0")


def clear_field(q):
    """Empties the file selector's name field, which proposes a whole path."""
    q.repeat("BackSpace", 90)


def note_ons(log):
    if not os.path.exists(log):
        return 0
    with open(log) as f:
        return sum(1 for line in f if " 9" in line and not line.startswith("#"))


log = os.path.join(os.environ.get("TMPDIR", "/tmp"), "quarv-capture-%d.log" % os.getpid())
with Quarv("filefailures", args=["-MCAPT"], files=[os.path.join(DATA, "gui_plant.ls")],
           env={"QUARVMIDILOG": log}) as q:
    with open(os.path.join(q.workdir, "bad.mid"), "wb") as f:
        f.write(BAD_MIDI)
    subprocess.run([os.path.join(BUILD_DIR, "quarv-render"), "-q", "-o", "good.mid", "gui_plant.ls"],
                   cwd=q.workdir, check=True)
    os.mkfifo(os.path.join(q.workdir, "fifo.ls"))
    os.mkfifo(os.path.join(q.workdir, "fifo.ini"))
    q.wait_window()
    q.key("Return")

    # A broken MIDI file is named with the reason and never reaches the player.
    q.key("alt+p")
    q.key("l", opens=True)
    q.type("bad.mid")
    q.key("Return")
    q.wait_alert("not a valid MIDI file: track 2 runs past the file's end (4294967295 bytes)")
    assert "bad.mid|not a valid MIDI file" in q.alerts(), q.alerts()
    q.key("Return")

    # A valid file passes the check and plays.
    q.key("alt+p")
    q.key("l", opens=True)
    clear_field(q)
    q.type(os.path.join(q.workdir, "good.mid"))
    q.key("Return")
    q._wait(lambda: note_ons(log) > 0, 20, "good.mid did not play")
    q.key("ctrl+s")  # Stop Playing MIDI file

    # Load Rules on a FIFO: the reason, at once.
    q.click(*icon_centre("load rules"))
    q.type("fifo.ls")
    q.key("Return")
    q.wait_alert("fifo.ls: Not a regular file")
    assert "Can't read " in q.alerts() and "File not found" not in q.alerts(), q.alerts()
    q.key("Return")

    # Load Map on a FIFO: the reason, and the program goes on.
    q.click(*LOAD_MAP_BUTTON, opens=True)
    q.key("End")
    q.key(*["BackSpace"] * len("quarv.ini"), pause=0.03)
    q.type("fifo.ini")
    q.key("Return")
    q.wait_alert("fifo.ini: Not a regular file")
    q.key("Return")

    # Save Production onto a full device (through a link, as the selector adds ".out"):
    # the save says it failed and why.
    os.symlink("/dev/full", os.path.join(q.workdir, "full.out"))
    q.key("alt+p")
    q.key("v", opens=True)
    q.key("s", opens=True)
    clear_field(q)
    q.type(os.path.join(q.workdir, "full.out"))
    q.key("Return")
    q.key("y")  # "... already exists, overwrite?"
    q.wait_alert("full.out: No space left on device")
    assert "Can't write " + os.path.join(q.workdir, "full.out") in q.alerts(), q.alerts()
    assert os.path.islink(os.path.join(q.workdir, "full.out"))
    q.key("Return")
    q.key("Escape")  # leaves the viewer

    q.key("Escape")
    q.wait_alert("Really want to quit?")
    q.key("y")
    assert q.wait_exit() == 0

if os.path.exists(log):
    os.remove(log)
print("ok")
