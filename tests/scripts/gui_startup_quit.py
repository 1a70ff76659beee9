"""Start-up, the icons available at start, Quit with Esc, a missing data file, no display
and --help."""

import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "gui"))
from quarv_gui import BUILD_DIR, Quarv, enabled_icons  # noqa: E402

QUARV_SOURCE = os.environ.get("QUARV_SOURCE_DIR", os.path.join(os.path.dirname(__file__), "..", ".."))

AT_START = {"load rules", "load make interpret", "edit file", "edit memory", "quit"}

with Quarv("startup", args=["-q"]) as q:
    q.wait_window()
    box = q.window_shot("startup-box")
    q.key("Return")
    main = q.window_shot("main-window")
    # The start-up box sat in the middle of the backdrop; the main window replaces it.
    assert box.colours(216, 171, 200, 130) != main.colours(216, 171, 200, 130)
    assert enabled_icons(main) == AT_START, enabled_icons(main)

    q.key("Escape")
    q.wait_alert("Really want to quit?")
    q.key("Escape")  # Cancel: the program stays
    assert q.proc.poll() is None
    q.key("Escape")
    q.key("y")
    assert q.wait_exit() == 0

with Quarv("nodata", args=["-q"], env={"QUARVDATA": "/nonexistent/quarv.dat"}) as q:
    status = q.wait_exit()
    out = q.stdout()
    assert status == 1, status
    assert "Quarv couldn't load the data file QUARV.DAT." in out, out
    assert "the location of QUARV.DAT." in out, out

# Without a display the program says why and ends, instead of crashing in the set-up.
QUARV = os.path.join(BUILD_DIR, "quarv")
for display in (None, ":98765"):
    env = {k: v for k, v in os.environ.items() if k != "DISPLAY"}
    if display:
        env["DISPLAY"] = display
    run = subprocess.run([QUARV, "-q"], env=env, capture_output=True, text=True, timeout=30)
    assert run.returncode == 1, (display, run.returncode, run.stderr)
    assert run.stderr.startswith("quarv: Can't open the display: "), (display, run.stderr)

run = subprocess.run([QUARV, "--help"], env={"PATH": os.environ.get("PATH", "")},
                     capture_output=True, text=True, timeout=30)
assert run.returncode == 0, run
assert run.stdout.startswith("usage: quarv [options]") and "-G1..-G5" in run.stdout, run.stdout
assert max(len(line) for line in run.stdout.splitlines()) <= 80, run.stdout
for args, out, err in [(["--version"], "quarv 0.7b\n", ""),
                       (["--bogus"], "", "quarv: unknown option --bogus\nTry 'quarv --help'.\n")]:
    run = subprocess.run([QUARV] + args, capture_output=True, text=True, timeout=30)
    assert (run.returncode, run.stdout, run.stderr) == (2 if err else 0, out, err), (args, run)

# A rule file on the command line is loaded as Load Rules loads it: the commands that
# need rules are on once the start-up box is gone, and with -W its saves are followed
# from the start (the composer's loop in one command).
status_log = os.path.join(os.environ.get("TMPDIR", "/tmp"), "quarv-startup-%d.log" % os.getpid())
with Quarv("rulefile", args=["-q", "-W", "plant.ls"], env={"QUARVSTATUSLOG": status_log},
           files=[os.path.join(QUARV_SOURCE, "examples", "plant.ls")]) as q:
    q.wait_window()
    q.press("Return", until="dialog main")
    icons = enabled_icons(q.window_shot("loaded"))
    assert {"make production", "mutate", "save rules"} <= icons, icons
    with open(os.path.join(q.workdir, "plant.ls"), "a") as f:
        f.write("# saved again\n")

    def followed():
        if not os.path.exists(status_log):
            return False
        with open(status_log) as f:
            return any(line.startswith("plant.ls saved: ") for line in f)
    q._wait(followed, 30, "the save of plant.ls was not followed")
    q.key("Escape")
    q.wait_alert("Really want to quit?")
    q.key("y")
    assert q.wait_exit() == 0
os.remove(status_log)

# With sound (the drivers detected in turn), the ALSA library's own lines stay off the
# terminal whether or not the machine has a sound card. Without one no driver starts, and
# the sound alert says so before the start-up box.
with Quarv("sound") as q:
    q.wait_window()
    alerted = lambda: "Error initializing sound system for Quarv" in q.alerts()  # noqa: E731
    q._wait(lambda: alerted() or any(e.startswith("dialog version") for e in q.events()), 20,
            "neither the sound alert nor the start-up box")
    if alerted():
        q.press("Return", until="dialog version")
    q.press("Return", until="dialog main")
    q.key("Escape")
    q.wait_alert("Really want to quit?")
    q.key("y")
    assert q.wait_exit() == 0
    err = q.stderr()
    assert "ALSA lib" not in err, err

print("1 passed, 0 failed")
