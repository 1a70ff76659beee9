"""The drawing's screen commands in an Xvfb display: screen dumps of a whole 800 x 600
screen, Save Drawing of the canvas of a centred main window, and the View dialog."""

import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "drivers"))
from picture_files import identify, read_bmp, rgb_of, run_driver  # noqa: E402

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "gui"))
from xvfb import start_xvfb  # noqa: E402

failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAIL:", what)


def start_display():
    xvfb, display = start_xvfb()
    return xvfb, dict(os.environ, DISPLAY=":%d" % display)


def test_screen_dumps_are_numbered_and_hold_the_whole_screen(env):
    work = tempfile.mkdtemp(prefix="quarv-dump-")
    result = run_driver("screen", 800, 600, 3, cwd=work, env=env)
    check(result.returncode == 0, "screen dumps made: %s" % result.stderr)
    names = sorted(f for f in os.listdir(work) if f.startswith("scrdmp"))
    check(names == ["scrdmp00.PCX", "scrdmp01.PCX", "scrdmp02.PCX"], "three dumps: %s" % names)
    for name in names:
        path = os.path.join(work, name)
        check(identify(path) == ("PCX", 800, 600), "%s is an 800x600 PCX: %s" % (name, identify(path)))
        pixels = rgb_of(path)
        # The driver marks the top-left corner in palette colour 1, the bottom-right one in 10.
        first, last = pixels[:3], pixels[-3:]
        check(first != last and pixels[3 * 800 * 300:3 * 800 * 300 + 3] not in (first, last),
              "%s shows the corners of the screen" % name)


def test_save_drawing_takes_the_canvas_of_the_centred_window(env):
    work = tempfile.mkdtemp(prefix="quarv-save-")
    open(os.path.join(work, "draw000.BMP"), "w").close()
    square = ("F+F+F+F", 90)
    bush = "F"
    for _ in range(5):  # 3,125 steps in crossing branches, many lines over lines
        bush = bush.replace("F", "F[+F]F[-F]F")
    cases = [(square, 1), (square, 2), ((bush, 22.5), 1), ((bush, 22.5), 4)]
    for number, (production, size) in enumerate(cases, start=1):
        result = run_driver("save", 800, 600, "xy", size, "BMP", *production, cwd=work, env=env)
        check(result.returncode == 0, "drawing saved at 1/%d: %s" % (size, result.stderr))
        reference = os.path.join(work, "reference%d.bmp" % number)
        run_driver("picture", reference, "xy", size, "production", *production)
        # What the screen showed in the window's canvas is what the batch renderer draws.
        saved = read_bmp(os.path.join(work, "draw%03d.BMP" % number))
        expected = read_bmp(reference)
        check((saved.width, saved.height) == (expected.width, expected.height) and saved.rows == expected.rows,
              "draw%03d.BMP at 1/%d is the renderer's picture: %dx%d" % (number, size, saved.width, saved.height))


def test_the_view_dialog_keeps_its_selections_however_it_closes(env):
    # Keys: t Tab to the next button, s Space to select it, e Enter (OK), x Esc, | the dialog
    # once more. The buttons take the focus in order: XY ZY ZX, Full 1/2 1/3 1/4 1/8, BMP PCX TGA.
    cases = [
        ("x", "plane 0 size 1 type PCX"),
        ("tttsx", "plane 2 size 1 type PCX"),
        ("ttstttttsttsx", "plane 1 size 4 type BMP"),
        ("tttstttttstttse", "plane 2 size 8 type TGA"),
        # Opened again, the dialog shows the settings and leaves them as they are.
        ("tttstttttstttse|x|e", "plane 2 size 8 type TGA"),
    ]
    for keys, expected in cases:
        result = run_driver("view", keys, env=env)
        check(result.stdout.strip() == expected, "keys %s: %r, not %r" % (keys, result.stdout.strip(), expected))


def main():
    xvfb, env = start_display()
    try:
        for name, test in sorted(globals().items()):
            if name.startswith("test_"):
                test(env)
    finally:
        xvfb.terminate()
        xvfb.wait()
    if failures:
        print("%d checks failed" % len(failures))
        sys.exit(1)
    print("all screen checks passed")


main()
