"""Drives quarv in an Xvfb display as a user would: keys and clicks through xdotool,
screenshots through ImageMagick, and the files and alert log the program leaves."""

import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

from xvfb import start_xvfb

BUILD_DIR = os.environ.get("QUARV_BUILD_DIR", os.path.join(os.path.dirname(__file__), "..", "..", "build"))
SOURCE_DIR = os.environ.get("QUARV_SOURCE_DIR", os.path.join(os.path.dirname(__file__), "..", ".."))
ARTEFACTS = os.path.join(BUILD_DIR, "gui-artefacts")
INPUT_LINE = re.compile(r"input keys=(\d+) mouse=(\d+) at (-?\d+),(-?\d+) in (\d+)")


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


class Driven:
    """Input to a program that writes the event log (QUARVEVENTLOG), each key, move and
    click sent once the program has dealt with the one before. Needs event_log, env and
    proc."""

    def _wait(self, predicate, timeout, message):
        end = time.time() + timeout
        while time.time() < end:
            if predicate():
                return
            time.sleep(0.02)
        raise AssertionError((message() if callable(message) else message) + self.exit_note())

    def exit_note(self):
        """Empty while the program runs; once it has ended, its status and the end of
        its error output, so that a wait that failed because it crashed says so."""
        proc = getattr(self, "proc", None)
        if proc is None or proc.poll() is None:
            return ""
        status = proc.returncode
        how = "killed by signal %d" % -status if status < 0 else "exit status %d" % status
        err = self.stderr()[-1500:] if hasattr(self, "stderr") else ""
        return "\n(quarv has ended: %s; its stderr ends: %r)" % (how, err)

    def events(self):
        """The lines of the program's event log: "dialog TEXTS", "alert LINE" or "menu
        ITEM", each written once that dialog, alert or menu is drawn and reads input;
        "input ..." once the input so far has been dealt with, "press B" as a button goes
        down."""
        if not os.path.exists(self.event_log):
            return []
        with open(self.event_log) as f:
            return f.read().splitlines()

    def wait_event(self, text, since, timeout=30):
        """Waits until one of the event lines after the first `since` contains text."""
        self._wait(lambda: any(text in line for line in self.events()[since:]), timeout,
                   "no event with %r; events since: %r" % (text, self.events()[since:]))

    def press(self, *names, until=None):
        """Presses the keys in order as key() does; with until, waits until a dialog,
        alert or menu whose event line contains it is up and reads keys."""
        since = len(self.events())
        self.key(*names)
        if until is not None:
            self.wait_event(until, since)

    # Keys that reach the program's key buffer on their own: not the modifiers.
    MODIFIERS = {"shift", "ctrl", "control", "alt", "super", "meta", "shift_l", "shift_r", "control_l",
                 "control_r", "alt_l", "alt_r", "super_l", "super_r", "caps_lock", "num_lock"}

    def _inputs(self, since, lines=None):
        """The input lines from the event line since on, as dicts: keys (that entered the
        key buffer and were dealt with), mouse (buttons), x, y, dialogs (changes of the
        active dialog or menu so far)."""
        found = []
        for line in (self.events() if lines is None else lines)[since:]:
            m = INPUT_LINE.fullmatch(line)
            if m:
                found.append(dict(zip(("keys", "mouse", "x", "y", "dialogs"), map(int, m.groups()))))
        return found

    def _last_input(self):
        found = self._inputs(0)
        return found[-1] if found else {"keys": 0, "mouse": 0, "x": -1, "y": -1, "dialogs": 0}

    def _wait_input(self, since, predicate, what, timeout=30):
        # A key or click that ends the program is dealt with too.
        self._wait(lambda: any(predicate(i) for i in self._inputs(since)) or self.proc.poll() is not None,
                   timeout, lambda: "%s; events since: %r" % (what, self.events()[since:]))

    def settle(self, since, timeout=30):
        """Waits until the program, after event line since, has dealt with its input and
        reads input again."""
        self._wait_input(since, lambda i: True, "the program reads no input", timeout)

    def repeat(self, name, times):
        """Presses one key many times in a row and waits until the program has dealt
        with them all."""
        since = len(self.events())
        last = self._last_input()
        subprocess.run(["xdotool", "key", "--clearmodifiers", "--repeat", str(times), "--delay", "8", name],
                       env=self.env, check=True)
        self._wait_input(since, lambda i: i["keys"] >= last["keys"] + times, "%s x %d not dealt with" % (name, times))

    def key(self, *names, pause=None, opens=False, wait=True):
        """Presses the keys one by one, each once the program has dealt with the one
        before and reads input again; with opens, the last one must have brought another
        dialog or menu than before. pause is no longer needed and ignored; wait=False
        returns at once, for keys that go to a window other than the program's or that it
        leaves in its key buffer."""
        before = self._last_input()
        for name in names:
            since = len(self.events())
            last = self._last_input()
            subprocess.run(["xdotool", "key", "--clearmodifiers", name], env=self.env, check=True)
            if not wait or name.lower() in self.MODIFIERS:
                continue
            # A key that makes the program add keys to the buffer (a menu's Alt letter)
            # counts those too: the line comes once the buffer is empty.
            self._wait_input(since, lambda i: i["keys"] > last["keys"], "key %r not dealt with" % name)
        if wait and opens:
            since = len(self.events()) - 1
            self._wait_input(since, lambda i: i["dialogs"] != before["dialogs"], "keys %r opened nothing" % (names,))

    def type(self, text):
        """Types the text and waits until the program has read every character."""
        since = len(self.events())
        before = self._last_input()
        subprocess.run(["xdotool", "type", "--delay", "10", text], env=self.env, check=True)
        self._wait_input(since, lambda i: i["keys"] >= before["keys"] + len(text), "%r not typed" % text)

    def _move_to(self, screen_x, screen_y, x, y, inside=True):
        """Moves the pointer to (screen_x, screen_y), where the program sees it at (x, y),
        and waits until it does. The library takes the pointer's moves as steps from where
        it thinks the pointer is, and its first step after the start can land elsewhere:
        a move not seen where it was sent to is sent again."""
        def send(dx=0):
            subprocess.run(["xdotool", "mousemove", str(screen_x + dx), str(screen_y)], env=self.env, check=True)
        for attempt in range(5):
            since = len(self.events())
            before = self._last_input()
            if inside and (before["x"], before["y"]) == (x, y):
                return
            if attempt > 0:
                send(1 if x == 0 else -1)
            send()
            if not inside:
                return
            # Seen there, or seen elsewhere with nothing more for a while: send again.
            end, lines = time.time() + 5, -1
            while time.time() < end and self.proc.poll() is None:
                found = self._inputs(since)
                if found and (found[-1]["x"], found[-1]["y"]) == (x, y):
                    return
                if len(found) != lines:
                    lines, quiet = len(found), time.time() + 0.3
                elif found and time.time() > quiet:
                    break
                time.sleep(0.02)
            if self.proc.poll() is not None:
                return
        raise AssertionError("the pointer is not seen at %d,%d" % (x, y) + self.exit_note())

    def _button(self, button, opens=False, until=None, clicks=1):
        """Clicks (or double-clicks) where the pointer is and waits until the program has
        seen the button go down and dealt with its last release (with opens, in another
        dialog or menu than before); with until, waits for an event line as press() does."""
        since = len(self.events())
        before = self._last_input()
        bit = {1: 1, 2: 4, 3: 2}[button]
        for n in range(clicks):
            start = len(self.events())
            # The button stays down until the program has seen it: the dialog manager
            # looks at the buttons between frames and would miss an instant click.
            if n == 0:
                subprocess.run(["xdotool", "mousedown", str(button)], env=self.env, check=True)
            else:
                # The library takes a press as the second of a double click only within
                # about a fifth of a second of the release: the release and the press go
                # out in one command, a moment apart (long enough for its 20 ms check to
                # see the button up), not each once the program has dealt with the last.
                subprocess.run(["xdotool", "mouseup", str(button), "sleep", "0.06", "mousedown", str(button)],
                               env=self.env, check=True)
            self._wait(lambda: any(line.startswith("press ") and int(line.split()[1]) & bit
                                   for line in self.events()[start:]) or self.proc.poll() is not None, 30,
                       lambda: "the press was not seen; events since: %r" % self.events()[start:])
            last = n == clicks - 1
            if not last:
                continue
            pressed = len(self.events())
            subprocess.run(["xdotool", "mouseup", str(button)], env=self.env, check=True)
            self._wait_input(pressed, lambda i: not i["mouse"] & bit and
                             (not opens or i["dialogs"] != before["dialogs"]),
                             "the release not dealt with")
        if until is not None:
            self.wait_event(until, since)


class Quarv(Driven):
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
        # The program's output goes to files outside its folder (the file selector
        # lists that folder), never to pipes nobody reads until it ends.
        self.output_dir = tempfile.mkdtemp(prefix="quarv-gui-output-")
        self.stdout_path = os.path.join(self.output_dir, "stdout")
        self.stderr_path = os.path.join(self.output_dir, "stderr")
        with open(self.stdout_path, "wb") as out, open(self.stderr_path, "wb") as err:
            self.proc = subprocess.Popen([program or os.path.join(BUILD_DIR, "quarv")] + list(args),
                                         cwd=self.workdir, env=self.env, stdout=out, stderr=err)
        self.window = None
        self.shots = 0

    # ---- waiting -------------------------------------------------------------------

    def wait_window(self, timeout=15):
        def found():
            r = subprocess.run(["xdotool", "search", "--name", "^Quarv$"], env=self.env, capture_output=True, text=True)
            if r.returncode == 0 and r.stdout.split():
                self.window = r.stdout.split()[0]
                return True
            return False
        self._wait(found, timeout, "the Quarv window did not appear")
        # The dialog that opened first (or first after the last outside program) is drawn
        # and reads input.
        def reads():
            lines = self.events()
            back = max((i for i, line in enumerate(lines) if line == "back"), default=-1)
            return self._inputs(back + 1, lines)
        self._wait(reads, timeout, lambda: "the window reads no input; events: %r" % self.events())
        # The window is looked up again now: a start of the library that failed and was
        # tried again had already made a window (which xdotool's search, blind to case,
        # finds under the program's name) and destroyed it again.
        self._wait(found, timeout, "the Quarv window did not appear")
        subprocess.run(["xdotool", "windowfocus", "--sync", self.window], env=self.env, capture_output=True)

    def wait_alert(self, text, timeout=20, nth=1):
        """Waits until an alert whose lines contain text has been shown, drawn and reads
        keys (the first such alert of the run, or the nth)."""
        def shown():
            records = self.alerts().splitlines()
            matching = [i for i, record in enumerate(records) if text in record]
            if len(matching) < nth:
                return False
            index = matching[nth - 1]
            lines = self.events()
            alerts = [i for i, line in enumerate(lines) if line.startswith("alert ")]
            return len(alerts) > index and self._inputs(alerts[index] + 1, lines)
        self._wait(shown, timeout, "no alert with %r; alerts: %r" % (text, self.alerts()))

    def wait_exit(self, timeout=10):
        try:
            self.proc.wait(timeout)
        except subprocess.TimeoutExpired:
            raise AssertionError("quarv did not end")
        return self.proc.returncode

    def stdout(self):
        """What the program has written to its standard output so far."""
        with open(self.stdout_path, errors="replace") as f:
            return f.read()

    def stderr(self):
        """What the program has written to its standard error so far."""
        with open(self.stderr_path, errors="replace") as f:
            return f.read()

    def wait_file(self, path, timeout=20):
        """Waits until the file exists and is no longer growing."""
        full = os.path.join(self.workdir, path)
        sizes = [-1]

        def written():
            size = os.path.getsize(full) if os.path.exists(full) else 0
            done = size > 0 and size == sizes[-1]
            sizes.append(size)
            return done
        self._wait(written, timeout, "%s not written" % path)
        return full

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

    def geometry(self):
        """The main window's place and size on the screen, as xdotool gives them."""
        r = subprocess.run(["xdotool", "getwindowgeometry", "--shell", self.window], env=self.env,
                           capture_output=True, text=True)
        if r.returncode != 0:
            raise AssertionError("xdotool found no geometry of window %s (status %d, %r)"
                                 % (self.window, r.returncode, r.stderr.strip()) + self.exit_note())
        return dict(line.split("=") for line in r.stdout.split())

    def origin(self):
        """Top-left corner of the 640 x 480 main window on the screen."""
        geo = self.geometry()
        w, h = int(geo["WIDTH"]), int(geo["HEIGHT"])
        return int(geo["X"]) + (w - 640) // 2, int(geo["Y"]) + (h - 480) // 2

    def _pointer(self, x, y):
        """Moves the pointer to (x, y) of the main window's layout and waits until the
        program sees it there."""
        geo = self.geometry()
        w, h = int(geo["WIDTH"]), int(geo["HEIGHT"])
        ax, ay = x + (w - 640) // 2, y + (h - 480) // 2
        inside = 0 <= ax < w and 0 <= ay < h
        self._move_to(int(geo["X"]) + ax, int(geo["Y"]) + ay, ax, ay, inside)

    def move(self, x, y):
        """Moves the pointer to (x, y) of the main window's layout and waits until the
        program has seen it there."""
        self._pointer(x, y)

    def click(self, x, y, button=1, opens=False, until=None):
        """Clicks at (x, y) of the main window's layout and waits until the program has
        seen the button go down and dealt with its release (with opens, in another dialog
        or menu than before); with until, waits for an event line as press() does."""
        self._pointer(x, y)
        self._button(button, opens, until)

    def drag(self, x0, y0, x1, y1, steps=4):
        """Drags with the left button from (x0, y0) to (x1, y1) of the main window's
        layout in steps, each seen by the program before the next."""
        self._pointer(x0, y0)
        since = len(self.events())
        subprocess.run(["xdotool", "mousedown", "1"], env=self.env, check=True)
        self._wait(lambda: any(line.startswith("press ") for line in self.events()[since:]), 30,
                   "the press was not seen")
        for n in range(1, steps + 1):
            self._pointer(x0 + (x1 - x0) * n // steps, y0 + (y1 - y0) * n // steps)
        pressed = len(self.events())
        subprocess.run(["xdotool", "mouseup", "1"], env=self.env, check=True)
        self._wait_input(pressed, lambda i: not i["mouse"] & 1, "the release not dealt with")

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
            # An assertion of the test itself: say whether the program had ended.
            note = self.exit_note()
            if note and note not in str(value):
                print(note.strip(), file=sys.stderr)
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
