"""An installed quarv finds its data file and its help file in PREFIX/share/quarv when
started from a folder that holds neither, without QUARVDATA or QUARVHELP."""
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "gui"))
from quarv_gui import BUILD_DIR, Quarv  # noqa: E402

HELP_MENU = (240, 6)      # "Help" on the menu bar
CREDITS = (280, 21 + 14 * 12)  # its Credits entry, a topic of the help file

with tempfile.TemporaryDirectory(prefix="quarv-installed-") as d:
    prefix = os.path.join(d, "prefix")
    subprocess.run(["cmake", "--install", BUILD_DIR, "--prefix", prefix], check=True,
                   capture_output=True)
    for name in ("QUARVDATA", "QUARVHELP"):
        os.environ.pop(name, None)
    with Quarv("installed", args=["-q"], program=os.path.join(prefix, "bin", "quarv")) as q:
        q.wait_window()  # the start-up box: the data file was found
        q.press("Return", until="dialog main")
        since = len(q.events())
        q.click(*HELP_MENU)
        q.click(*CREDITS)
        q.wait_event("", since + 1)
        assert "Error reading help.dat" not in q.alerts(), q.alerts()
        q.key("Escape")
        q.key("Escape")
        q.wait_alert("Really want to quit?")
        q.key("y")
        assert q.wait_exit() == 0

print("1 passed, 0 failed")
