"""Drives quarv in an Xvfb display as a user would: keys and clicks through xdotool,
screenshots through ImageMagick, and the files and alert log the program leaves."""

import os
import shutil
import signal
import subprocess
import tempfile
import time

from xvfb import start_xvfb

BUILD_DIR = os.environ.get("QUARV_BUILD_DIR", os.path.join(os.path.dirname(__file__), "..", "..", "build"))
SOURCE_DIR = os.environ.get("QUARV_SOURCE_DIR", os.path.join(os.path.dirname(__file__), "..", ".."))
ARTEFACTS = os.path.join(BUILD_DIR, "gui-artefacts")


class Screenshot:
    """An RGB picture of the whole screen."""

    def __init__(self, path, width, height, pixels):
        self.path, self.width, self.height, self.pixels = path, width, height, pixels

    def pixel(self, x, y):
        i = (y * self.width + x) * 3
        return tuple(self.pixels[i:i + 3])

    def colours(self, x, y, w, h):
        """The set of colours in a rectangle."""
        found = set()
        for yy in range(y, y + h):
            row = (yy * self.width + x) * 3
            for xx in range(w):
                i = row + xx * 3
                found.add(tuple(self.pixels[i:i + 3]))
        return found


class Quarv:
    """One run of quarv in a fresh temporary folder (or the one given)."""

    def __init__(self, name, args=(), files=(), workdir=None, env=None, screen="1024x768x24",
                 program=None):
        self.name = name
        self.workdir = workdir or tempfile.mkdtemp(prefix="quarv-gui-")
        for f in files:
            shutil.copy(f, self.workdir)
        self.alert_log = os.path.join(self.workdir, "alerts.log")
        self.event_log = os.path.join(self.workdir, "events.log")
        self.xvfb, self.display = start_xvfb(screen)
        self.env = dict(os.environ, DISPLAY=":%d" % self.display, QUARVALERTLOG=self.alert_log,
                        QUARVEVENTLOG=self.event_log)
        self.env.update(env or {})
        self._wait(lambda: subprocess.run(["xdotool", "getmouselocation"], env=self.env,
                                          capture_output=True).returncode == 0, 10, "Xvfb did not start")
        self.proc = subprocess.Popen([program or os.path.join(BUILD_DIR, "quarv")] + list(args), cwd=self.workdir,
                                     env=self.env, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        self.window = None
        self.shots = 0

    # ---- waiting -------------------------------------------------------------------

    def _wait(self, predicate, timeout, message):
        end = time.time() + timeout
        while time.time() < end:
            if predicate():
                return
            time.sleep(0.1)
        raise AssertionError(message)

    def wait_window(self, timeout=15):
        def found():
            r = subprocess.run(["xdotool", "search", "--name", "^Quarv$"], env=self.env, capture_output=True, text=True)
            if r.returncode == 0 and r.stdout.split():
                self.window = r.stdout.split()[0]
                return True
            return False
        self._wait(found, timeout, "the Quarv window did not appear")
        subprocess.run(["xdotool", "windowfocus", "--sync", self.window], env=self.env, capture_output=True)
        time.sleep(0.8)

    def wait_alert(self, text, timeout=20):
        """Waits until an alert whose lines contain text has been shown."""
        self._wait(lambda: text in self.alerts(), timeout, "no alert with %r; alerts: %r" % (text, self.alerts()))
        time.sleep(0.4)

    def wait_exit(self, timeout=10):
        try:
            self.proc.wait(timeout)
        except subprocess.TimeoutExpired:
            raise AssertionError("quarv did not end")
        return self.proc.returncode

    def wait_file(self, path, timeout=20):
        full = os.path.join(self.workdir, path)
        self._wait(lambda: os.path.exists(full) and os.path.getsize(full) > 0, timeout, "%s not written" % path)
        time.sleep(0.3)
        return full

    def events(self):
        """The lines of the program's event log: "dialog TEXTS", "alert LINE" or "menu
        ITEM", each written once that dialog, alert or menu is drawn and reads input."""
        if not os.path.exists(self.event_log):
            return []
        with open(self.event_log) as f:
            return f.read().splitlines()

    def wait_event(self, text, since, timeout=30):
        """Waits until one of the event lines after the first `since` contains text."""
        self._wait(lambda: any(text in line for line in self.events()[since:]), timeout,
                   "no event with %r; events since: %r" % (text, self.events()[since:]))

    def press(self, *names, until=None):
        """Presses the keys in order (the program queues them); with until, waits until a
        dialog, alert or menu whose event line contains it is up and reads keys."""
        since = len(self.events())
        for name in names:
            subprocess.run(["xdotool", "key", "--clearmodifiers", name], env=self.env, check=True)
        if until is not None:
            self.wait_event(until, since)

    def alerts(self):
        if not os.path.exists(self.alert_log):
            return ""
        with open(self.alert_log) as f:
            return f.read()

    def centre(self):
        """The colours of the middle of the window, where dialogs and alerts open."""
        return self.window_shot(None).colours(220, 180, 200, 120)

    def until_changed(self, before, timeout=15):
        """Waits until the middle of the window differs from before (a dialog opened,
        closed or changed) and has settled: the next keys then reach the new dialog and
        not the window under it."""
        seen = [before]

        def settled():
            now = self.centre()
            done = now != before and now == seen[-1]
            seen.append(now)
            return done
        self._wait(settled, timeout, "the screen did not change")

    # ---- input ---------------------------------------------------------------------

    def origin(self):
        """Top-left corner of the 640 x 480 main window on the screen."""
        r = subprocess.run(["xdotool", "getwindowgeometry", "--shell", self.window], env=self.env,
                           capture_output=True, text=True, check=True)
        geo = dict(line.split("=") for line in r.stdout.split())
        w, h = int(geo["WIDTH"]), int(geo["HEIGHT"])
        return int(geo["X"]) + (w - 640) // 2, int(geo["Y"]) + (h - 480) // 2

    def key(self, *names, pause=0.35, opens=False):
        """Presses the keys; with opens, waits until the last one changed the screen."""
        before = self.centre() if opens else None
        for name in names:
            subprocess.run(["xdotool", "key", "--clearmodifiers", name], env=self.env, check=True)
            time.sleep(pause)
        if opens:
            self.until_changed(before)

    def type(self, text):
        subprocess.run(["xdotool", "type", "--delay", "40", text], env=self.env, check=True)
        time.sleep(0.3)

    def move(self, x, y):
        """Moves the pointer to (x, y) of the main window's layout."""
        ox, oy = self.origin()
        subprocess.run(["xdotool", "mousemove", str(ox + x), str(oy + y)], env=self.env, check=True)
        time.sleep(0.25)

    def click(self, x, y, button=1, opens=False, until=None):
        """Clicks at (x, y) of the main window's layout; with opens, waits until the click
        changed the screen; with until, waits for an event line as press() does."""
        before = self.centre() if opens else None
        since = len(self.events())
        ox, oy = self.origin()
        subprocess.run(["xdotool", "mousemove", str(ox + x), str(oy + y)], env=self.env, check=True)
        time.sleep(0.25)
        # A press held for a moment: the dialog manager looks at the buttons between
        # frames and would miss an instant click.
        subprocess.run(["xdotool", "mousedown", str(button)], env=self.env, check=True)
        time.sleep(0.2)
        subprocess.run(["xdotool", "mouseup", str(button)], env=self.env, check=True)
        time.sleep(0.5)
        if opens:
            self.until_changed(before)
        if until is not None:
            self.wait_event(until, since)

    # ---- output --------------------------------------------------------------------

    def screenshot(self, label="shot"):
        """The whole screen, kept in the artefacts folder; label None: not kept."""
        if label is None:
            path = os.path.join(self.workdir, "probe.png")
        else:
            os.makedirs(ARTEFACTS, exist_ok=True)
            self.shots += 1
            path = os.path.join(ARTEFACTS, "%s-%02d-%s.png" % (self.name, self.shots, label))
        subprocess.run(["import", "-display", ":%d" % self.display, "-window", "root", path], check=True)
        size = subprocess.run(["identify", "-format", "%w %h", path], capture_output=True, text=True, check=True)
        width, height = map(int, size.stdout.split())
        raw = subprocess.run(["convert", path, "-depth", "8", "rgb:-"], capture_output=True, check=True).stdout
        return Screenshot(path, width, height, raw)

    def window_shot(self, label="shot"):
        """A screenshot with coordinates relative to the main window's layout."""
        shot = self.screenshot(label)
        ox, oy = self.origin()
        return WindowView(shot, ox, oy)

    def close(self):
        for p in (getattr(self, "proc", None), self.xvfb):
            if p is not None and p.poll() is None:
                p.send_signal(signal.SIGTERM)
                try:
                    p.wait(5)
                except subprocess.TimeoutExpired:
                    p.kill()

    def __enter__(self):
        return self

    def __exit__(self, kind, value, tb):
        if kind is not None:
            try:
                self.screenshot("failure")
            except Exception:
                pass
        self.close()
        return False


class WindowView:
    """A screenshot seen through the main window's coordinates."""

    def __init__(self, shot, ox, oy):
        self.shot, self.ox, self.oy = shot, ox, oy

    def pixel(self, x, y):
        return self.shot.pixel(self.ox + x, self.oy + y)

    def colours(self, x, y, w, h):
        return self.shot.colours(self.ox + x, self.oy + y, w, h)



# The fourteen icons of the main window: name -> (x, y, w, h) in the window's layout.
ICONS = {
    "load rules": (5, 21, 52, 50), "make production": (5, 71, 52, 50),
    "load make interpret": (57, 21, 52, 100), "interpret": (5, 121, 52, 50),
    "remake interpret": (57, 121, 52, 50), "reinterpret": (5, 171, 52, 50),
    "play": (57, 171, 52, 50), "mutate": (5, 221, 52, 50), "mutate remake": (57, 221, 52, 50),
    "save midi": (5, 271, 52, 50), "save rules": (57, 271, 52, 50), "edit file": (5, 321, 52, 50),
    "edit memory": (57, 321, 52, 50), "quit": (31, 371, 52, 50),
}


def icon_centre(name):
    x, y, w, h = ICONS[name]
    return x + w // 2, y + h // 2


def enabled_icons(view):
    """Names of the icons drawn in their normal picture: disabled pictures are dimmed,
    so they have no bright pixels at all."""
    def bright_pixels(x, y, w, h):
        return sum(1 for yy in range(y, y + h) for xx in range(x, x + w) if max(view.pixel(xx, yy)) > 200)
    return {name for name, rect in ICONS.items() if bright_pixels(*rect) > 20}
