"""Follow files (-W) when the rule file's folder goes: renamed away, the status line says
so in the words quarv-render --watch prints (naming the folder by its last name), and a new folder of that name is followed
(the file in it counts as a save); removed later, it says so again."""

import os
import shutil
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "gui"))
from quarv_gui import Quarv  # noqa: E402

DATA = os.environ.get("QUARV_TEST_DATA", os.path.join(os.path.dirname(__file__), "..", "data"))
SECOND = "3\n30\n1\nF\nF=FF-[-F+F+F]+[+F-F-F]\n@\n"

scratch = tempfile.mkdtemp(prefix="quarv-follow-folder-")
folder = os.path.join(scratch, "piece")
os.mkdir(folder)
rule_file = os.path.join(folder, "w.ls")
shutil.copy(os.path.join(DATA, "gui_plant.ls"), rule_file)
status_log = os.path.join(scratch, "status.log")
gone = "w.ls: its folder piece is gone; waiting for one of that name"


def statuses():
    if not os.path.exists(status_log):
        return []
    with open(status_log) as f:
        return [line.rstrip("\n") for line in f]


def save_by_rename(text):
    with open(rule_file + ".tmp", "w") as f:
        f.write(text)
    os.rename(rule_file + ".tmp", rule_file)


with Quarv("followfolder", args=["-q", "-W", rule_file], env={"QUARVSTATUSLOG": status_log}) as q:
    def wait_status(text, count, exact=False):
        def seen():
            return sum(1 for s in statuses() if (s == text if exact else s.startswith(text)))
        q._wait(lambda: seen() >= count, 20, "no status %r; statuses: %r" % (text, statuses()[-5:]))

    q.wait_window()
    q.key("Return")
    # A first save shows that the watch is on.
    save_by_rename(SECOND)
    wait_status("w.ls saved: ", 1)
    alerts = q.alerts()

    os.rename(folder, folder + "-away")
    wait_status(gone, 1, exact=True)
    os.mkdir(folder)
    shutil.copy(os.path.join(folder + "-away", "w.ls"), rule_file)
    wait_status("w.ls saved: ", 2)

    # The folder that took its place is followed, and losing it is told again.
    shutil.rmtree(folder)
    wait_status(gone, 2, exact=True)
    assert sum(1 for s in statuses() if s == gone) == 2, "the loss was told more than once: %r" % statuses()
    assert q.alerts() == alerts, "an alert opened: %r" % q.alerts()[len(alerts):]
    q.key("Escape")
    q.wait_alert("Really want to quit?")
    q.key("y")
    assert q.wait_exit() == 0

shutil.rmtree(scratch)
print("1 passed, 0 failed")
