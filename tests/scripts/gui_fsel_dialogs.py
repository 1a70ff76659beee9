#!/usr/bin/env python3
"""The file selector and the graphics mode dialog driven by keyboard and mouse under Xvfb.

A small driver program, built here from the dialog sources and the core library, runs a
sequence of dialogs in a 640x480 window and prints each result; xdotool types and clicks
as a user would.
"""
import glob
import os
import select
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "gui"))
from quarv_gui import Driven  # noqa: E402
from xvfb import start_xvfb  # noqa: E402

SOURCE = os.environ.get("QUARV_SOURCE_DIR",
                        os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))))
BUILD = os.environ.get("QUARV_BUILD_DIR", os.path.join(SOURCE, "build"))

DRIVER = r"""
#include <allegro.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include "gui/event_log.h"
#include "gui/file_selector.h"
#include "gui/gfx_mode_dialog.h"

static int split = 0, text_info = 1, loops = 1;

// driver gfx RUNS | driver open|save (TITLE PATH FILTER)...
int main(int argc, char** argv) {
    // The X11 driver's start fails now and then with no reason given; the next try works.
    for (int tries = 1; allegro_init() != 0; ++tries) {
        if (tries == 5) {
            std::printf("no system driver: %s\n", allegro_error);
            return 3;
        }
        allegro_exit();
    }
    install_keyboard();
    install_mouse();
    install_timer();
    set_color_depth(8);
    if (set_gfx_mode(GFX_AUTODETECT_WINDOWED, 640, 480, 0, 0) != 0) {
        std::printf("no graphics: %s\n", allegro_error);
        return 3;
    }
    PALETTE palette;
    get_palette(palette);
    palette[0] = {0, 0, 0, 0};
    palette[1] = {48, 48, 48, 0};
    palette[255] = {63, 63, 63, 0};
    set_palette(palette);
    gui_fg_color = 255;
    gui_bg_color = 0;
    clear_to_color(screen, 1);
    show_mouse(screen);
    gui::install_event_log();
    gui::set_midi_save_options({&split, &text_info, &loops});
    std::string mode = argv[1];
    if (mode == "gfx") {
        for (int run = 0; run < std::atoi(argv[2]); ++run) {
            int card = -9, width = -9, height = -9;
            int result = gui::select_graphics_mode(&card, &width, &height);
            std::printf("result=%d card=%d width=%d height=%d\n", result, card, width, height);
            std::fflush(stdout);
        }
        return 0;
    }
    for (int i = 2; i + 2 < argc; i += 3) {
        char path[gui::kPathSize];
        std::snprintf(path, sizeof path, "%s", argv[i + 1]);
        const char* filter = argv[i + 2][0] != '\0' ? argv[i + 2] : nullptr;
        int result = mode == "open" ? gui::file_selector(argv[i], path, filter)
                                    : gui::save_file_selector(argv[i], path, filter);
        std::printf("result=%d path=%s split=%d text=%d loops=%d\n", result, path, split,
                    text_info, loops);
        std::fflush(stdout);
    }
    return 0;
}
END_OF_MAIN()
"""

# Where the dialogs sit on the 640x480 screen: centred frames of 304x160 (plain),
# 304x220 (MIDI variant) and 312x158 (graphics mode).
PLAIN = (168, 160)
MIDI = (168, 130)
# The second to ninth characters of the plain selector's path field: they change when
# another path is shown, and the caret, which goes when a click takes the focus, is
# further right in the paths the tests use.
PATH_START = (PLAIN[0] + 16 + 8, PLAIN[1] + 28, 64, 8)

failures = []


def check(what, got, expected):
    if got != expected:
        failures.append(f"{what}: got {got!r}, expected {expected!r}")
        print(f"FAIL {what}\n  got      {got!r}\n  expected {expected!r}")
    else:
        print(f"ok   {what}")


def build_driver(workdir):
    source = os.path.join(workdir, "driver.cpp")
    with open(source, "w") as out:
        out.write(DRIVER)
    flags = subprocess.run(["pkg-config", "--cflags", "--libs", "allegro"], check=True,
                           capture_output=True, text=True).stdout.split()
    binary = os.path.join(workdir, "driver")
    command = [os.environ.get("CXX", "c++"), "-std=c++17", "-I", os.path.join(SOURCE, "src"),
               source, *(os.path.join(SOURCE, "src/gui", name) for name in ("alerts.cpp", "event_log.cpp", "file_selector.cpp", "gfx_mode_dialog.cpp", "list_selection.cpp")),
               os.path.join(BUILD, "libquarv_gui_core.a"), os.path.join(BUILD, "libquarv_core.a"),
               *flags, "-o", binary]
    subprocess.run(command, check=True)
    return binary


def start_display():
    try:
        server, number = start_xvfb()
    except RuntimeError as error:
        sys.exit(str(error))
    os.environ["DISPLAY"] = f":{number}"
    return server


def xdo(*args):
    subprocess.run(["xdotool", *map(str, args)], check=True)


# Each key, text and click goes to the driver that runs, once it has dealt with the one
# before (its event log says so).
def keys(*names):
    Run.current.key(*names)


def type_text(text):
    Run.current.type(text)


def click(x, y):
    Run.current._move_to(x, y, x, y)
    Run.current._button(1)


def screen_pixels(x, y, width, height):
    """The raw pixels of that screen rectangle."""
    return subprocess.run(["import", "-window", "root", "-crop", f"{width}x{height}+{x}+{y}",
                           "+repage", "-depth", "8", "rgb:-"], check=True, capture_output=True).stdout


def double_click(x, y, changes):
    """Double-clicks at (x, y) until the screen rectangle changes = (x, y, width, height)
    shows something else than before. The library takes two clicks as a double click only
    when its timer thread sees the button go up and down again within about a fifth of a
    second; a program that waits that long for a processor sees two single clicks, as a
    user on a busy machine would, and is then double-clicked again."""
    before = screen_pixels(*changes)
    for attempt in range(4):
        Run.current._move_to(x, y, x, y)
        Run.current._button(1, clicks=2)
        # The release's input line comes once the double click has been acted on and
        # drawn.
        if screen_pixels(*changes) != before:
            return
        print(f"note: double click {attempt + 1} at {x},{y} was taken as two clicks")


def allegro_window():
    return subprocess.run(["xdotool", "search", "--class", "allegro"], capture_output=True).returncode == 0


class Run(Driven):
    """One driver process: its dialogs come one after another."""

    current = None
    count = 0

    # The keyboard follows the pointer (there is no window manager), and the dialogs'
    # focus follows the pointer too: it waits inside the window, away from the dialogs,
    # and moves only to click.
    def __init__(self, binary, args, cwd=None):
        Run.count += 1
        self.event_log = os.path.join(os.path.dirname(binary), "events-%d.log" % Run.count)
        self.env = dict(os.environ, QUARVEVENTLOG=self.event_log)
        xdo("mousemove", 630, 470)
        self.proc = self.process = subprocess.Popen([binary, *args], stdout=subprocess.PIPE, text=True,
                                                    cwd=cwd, env=self.env)
        Run.current = self
        try:
            self._wait(allegro_window, 30, "the driver's window did not appear")
            self.ready()
        except AssertionError as error:
            self.process.kill()
            sys.exit("%s; events: %r" % (error, self.events()))

    def ready(self):
        """Waits until the driver's dialog reads input."""
        self._wait(lambda: self._inputs(0) or self.process.poll() is not None, 30, "the driver reads no input")

    def result(self):
        ready, _, _ = select.select([self.process.stdout], [], [], 10)
        line = self.process.stdout.readline().strip() if ready else "(no answer)"
        self.ready()
        return line

    def finish(self):
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            failures.append("a driver did not end")
        try:
            self._wait(lambda: not allegro_window(), 10, "")
        except AssertionError:
            failures.append("the driver's window stayed")


def uniform(x, y, width, height):
    """True when that screen rectangle holds a single colour."""
    shot = subprocess.run(["import", "-window", "root", "-crop", f"{width}x{height}+{x}+{y}",
                           "+repage", "png:-"], check=True, capture_output=True).stdout
    colours = subprocess.run(["identify", "-format", "%k", "png:-"], input=shot, check=True,
                             capture_output=True).stdout
    return colours.strip() == b"1"


def colours(x, y, width, height):
    """The set of colours in that screen rectangle, as ImageMagick names them."""
    shot = subprocess.run(["import", "-window", "root", "-crop", f"{width}x{height}+{x}+{y}",
                           "+repage", "-depth", "8", "txt:-"], check=True, capture_output=True, text=True).stdout
    return {line.split()[2] for line in shot.splitlines()[1:]}


def shows(x, y, width, height, colour, timeout=10):
    """Waits until that rectangle is all colour; False when it never is."""
    end = time.time() + timeout
    while time.time() < end:
        if colours(x, y, width, height) == {colour}:
            return True
        time.sleep(0.2)
    return False


LONG = "z_directory_whose_name_alone_takes_up_most_of_the_eighty_characters_of_a_dos_path"


def make_tree(root):
    for directory in ("Another", "sub", "sub/deeper", LONG):
        os.makedirs(os.path.join(root, directory))
    for name in ("a.mid", "b.ini", "c.map", "notes.txt", "song.mid", "sub/inner.mid"):
        open(os.path.join(root, name), "w").close()


def file_selector_cases(binary, tree):
    tail = " split=0 text=1 loops=1"

    run = Run(binary, ["open", "Load:", tree + "/", "mid",
                       "Load:", tree + "/sub/", "ini;map",
                       "Load:", tree + "/", "ini;map",
                       "Load:", tree + "/sub/", "mid",
                       "Load:", tree + "/" + LONG + "/", "mid"])
    # A directory typed without "/" is entered; a bare name gets the single extension.
    type_text("sub")
    keys("Return")
    type_text("song")
    keys("Return")
    check("typed directory, then a name", run.result(), f"result=-1 path={tree}/sub/song.mid" + tail)
    # "../" is the first entry; entering it shows the parent without "..". With two
    # extensions in the filter a bare name stays bare.
    keys("Tab", "Return", "shift+Tab")
    type_text("x")
    keys("Return")
    check("parent entry, then a name", run.result(), f"result=-1 path={tree}/x" + tail)
    # Filtered: ../ Another/ sub/ z_.../ b.ini c.map; a.mid and notes.txt are not listed.
    keys("Tab", "Down", "Down", "Down", "Down", "Return")
    check("filtered list", run.result(), f"result=-1 path={tree}/b.ini" + tail)
    # The drive list's "/" lists the root; from there the tree is reached by typing.
    double_click(PLAIN[0] + 230, PLAIN[1] + 50, changes=PATH_START)
    click(PLAIN[0] + 280, PLAIN[1] + 31)  # back into the path field, after its text
    type_text(tree.lstrip("/"))
    keys("Return")
    type_text("z")
    keys("Return")
    check("drive list, typed path", run.result(), f"result=-1 path={tree}/z.mid" + tail)
    # Past 79 characters the field still takes what is typed.
    type_text("song")
    keys("Return")
    check("long path", run.result(), f"result=-1 path={tree}/{LONG}/song.mid" + tail)
    run.finish()

    run = Run(binary, ["open", "Load:", "", "mid"], cwd=os.path.join(tree, "sub"))
    type_text("n")
    keys("Return")
    check("empty path opens the current directory", run.result(),
          f"result=-1 path={tree}/sub/n.mid" + tail)
    run.finish()

    run = Run(binary, ["save", "Save map as:", tree + "/b.ini", "ini;map",
                       "Save map as:", tree + "/b.ini", "ini;map",
                       "Save map as:", tree + "/b.ini", "ini;map",
                       "Save map as:", tree + "/new.ini", "ini;map"])
    keys("Return", "Return")  # Enter answers "No", which asks again; so does n
    keys("Return", "n")
    keys("Escape")
    check("overwrite: Enter and No, then Esc", run.result(), "result=0 path=%s/b.ini" % tree + tail)
    keys("Return", "y")
    check("overwrite: Yes", run.result(), "result=1 path=%s/b.ini" % tree + tail)
    keys("Return", "Escape")
    check("overwrite: Esc", run.result(), "result=0 path=%s/b.ini" % tree + tail)
    keys("Return")
    check("new file needs no question", run.result(), "result=1 path=%s/new.ini" % tree + tail)
    run.finish()


def midi_cases(binary, tree):
    run = Run(binary, ["save", "Save MIDI file as:", tree + "/new.mid", "mid",
                       "Save MIDI file as:", tree + "/new", "MID",
                       "Load Rule File:", tree + "/", "l;ls;qv"])
    x, y = MIDI
    click(x + 20, y + 165)        # tick "Split Tracks by Program"
    click(x + 30, y + 199)        # the loop button pops up its menu
    click(x + 80, y + 315)        # its eleventh item, "12"
    click(x + 248, y + 137)       # Cancel
    check("MIDI variant cancelled", run.result(),
          f"result=0 path={tree}/new.mid split=0 text=1 loops=12")
    click(x + 20, y + 165)
    click(x + 20, y + 181)        # untick "Write Text Info into File"
    click(x + 30, y + 199)
    keys("7")                     # a digit key chooses its count
    click(x + 248, y + 115)       # OK
    check("MIDI variant accepted, filter in capitals", run.result(),
          f"result=1 path={tree}/new.MID split=1 text=0 loops=7")
    # The plain selector after it is 160 pixels high and shows no MIDI options.
    check("plain selector shows no MIDI options", uniform(PLAIN[0], PLAIN[1] + 162, 304, 48), True)
    keys("Escape")
    check("plain selector cancelled", run.result(),
          f"result=0 path={tree}/ split=1 text=0 loops=7")
    run.finish()


def graphics_mode_cases(binary):
    xwindows = (ord("X") << 24) | (ord("W") << 16) | (ord("I") << 8) | ord("N")
    run = Run(binary, ["gfx", "3"])
    # The dialog (312x158, centred) marks "Autodetect" with a plain white bar: its margin
    # before the text carries no dotted rectangle.
    check("selected entry is a plain bar", shows(164 + 16 + 2, 161 + 28 + 2, 8, 8, "#FFFFFF"), True)
    keys("Return")
    check("Enter at once", run.result(), "result=-1 card=2 width=640 height=480")
    keys("Tab", "Down", "Down", "Escape")
    check("1024x768, then Esc", run.result(), "result=0 card=2 width=1024 height=768")
    keys("Down", "Return")
    check("X11 window, resolution kept", run.result(),
          f"result=-1 card={xwindows} width=1024 height=768")
    run.finish()


def main():
    for tool in ("Xvfb", "xdotool", "import", "identify", "pkg-config"):
        if shutil.which(tool) is None:
            print(f"skipped: {tool} is missing")
            sys.exit(77)
    workdir = tempfile.mkdtemp(prefix="qfs")
    server = start_display()
    try:
        binary = build_driver(workdir)
        tree = os.path.join(workdir, "t")
        os.makedirs(tree)
        make_tree(tree)
        file_selector_cases(binary, tree)
        midi_cases(binary, tree)
        graphics_mode_cases(binary)
    finally:
        server.terminate()
        server.wait()
        shutil.rmtree(workdir, ignore_errors=True)
    print(f"{len(failures)} checks failed" if failures else "all checks passed")
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
