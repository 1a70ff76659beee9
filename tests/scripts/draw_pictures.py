"""Pictures of the turtle's path drawn off-screen, checked as a user would look at them:
where the lines are, in which colours, in which file formats, and what fails."""

import os
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "drivers"))
from picture_files import identify, read_bmp, rgb_of, run_driver  # noqa: E402

SQUARE = ("F+F+F+F", 90)
PLANT = "4\n22.5\n1\nF\nF=FF-[-F+F+F]+[+F-F-F]\n"
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAIL:", what)


def draw(work, name, plane="xy", size=1, production=SQUARE, rules=None):
    path = os.path.join(work, name)
    source = ["rules", rules] if rules else ["production", production[0], production[1]]
    result = run_driver("picture", path, plane, size, *source)
    return path, result


def bounds(points):
    xs, ys = [p[0] for p in points], [p[1] for p in points]
    return min(xs), max(xs), min(ys), max(ys)


def test_square_fills_the_height_and_is_centred(work):
    path, result = draw(work, "square.bmp")
    check(result.returncode == 0, "square drawn: %s" % result.stderr)
    pic = read_bmp(path)
    # The canvas, 516 x 444 pixels, with its 4-pixel margin.
    check((pic.width, pic.height) == (524, 452), "square picture is %dx%d" % (pic.width, pic.height))
    check(pic.rows[0][0] == 19 and pic.rows[2][2] == 15, "frame colour 19 around canvas colour 15")
    left, right, top, bottom = bounds(pic.lines())
    check((top, bottom) == (4, 448), "square spans rows %d..%d, 444 pixels high from the top" % (top, bottom))
    # 72 pixels to spare across, half on each side.
    check(abs((left - 4) - 36) <= 1 and abs((4 + 516 - right) - 36) <= 1,
          "square centred: columns %d..%d" % (left, right))
    check(abs((right - left) - 444) <= 1, "square %d pixels wide" % (right - left))


def test_lines_without_height_or_width_run_through_the_middle(work):
    path, _ = draw(work, "horizontal.bmp", production=("+F", 90))
    left, right, top, bottom = bounds(read_bmp(path).lines())
    check((left, right) == (4, 520) and abs(top - 226) <= 1 and bottom - top <= 1,
          "horizontal line along the vertical middle: %s" % ((left, right, top, bottom),))
    path, _ = draw(work, "vertical.bmp", production=("F", 90))
    left, right, top, bottom = bounds(read_bmp(path).lines())
    check((top, bottom) == (4, 448) and abs(left - 262) <= 1 and right - left <= 1,
          "vertical line along the horizontal middle: %s" % ((left, right, top, bottom),))


def test_small_sizes_keep_the_bottom_left_corner(work):
    for size, canvas in ((8, (64, 55)), (2, (258, 222))):
        path, _ = draw(work, "square%d.bmp" % size, size=size)
        pic = read_bmp(path)
        # Only the small canvas is saved, so its corner is the full canvas's corner.
        check((pic.width, pic.height) == (canvas[0] + 8, canvas[1] + 8),
              "1/%d picture is %dx%d" % (size, pic.width, pic.height))
        left, right, top, bottom = bounds(pic.lines())
        check(bottom - top == canvas[1] and bottom == pic.height - 4,
              "1/%d square %d pixels high, on the bottom" % (size, bottom - top))


def test_colour_rule_on_saved_pixels(work):
    path, _ = draw(work, "colours.bmp", production=("c(14)F+c(15)F+c(254)F", 90))
    pic = read_bmp(path)
    drawn = {c for row in pic.rows for c in row} - {15, 19}
    check(drawn == {14, 16, 0}, "colours 14, 15, 254 drawn as 14, 16, 0: %s" % sorted(drawn))
    # The first move runs up one side of the path, in colour 14; the next move, drawn from
    # its end, covers its last pixel.
    up = pic.points(14)
    check(len({x for x, _ in up}) <= 2 and bounds(up)[2] <= 5 and bounds(up)[3] == 448,
          "colour 14 is the first, upward move: %s" % (bounds(up),))


def test_zx_draws_z_to_the_right_and_x_upwards(work):
    # & turns the turtle from +y to +z; ^ turns it back and - on to +x.
    path, _ = draw(work, "zx.bmp", plane="zx", production=("c(30)&F^c(100)-F", 90))
    pic = read_bmp(path)
    zl, zr, zt, zb = bounds(pic.points(31))
    xl, xr, xt, xb = bounds(pic.points(101))
    check(zt == zb == 448 and abs(zl - 40) <= 1 and abs(zr - 484) <= 1,
          "the +z move runs right along the bottom: %s" % ((zl, zr, zt, zb),))
    # The second move starts where the first ended, on the pixel it covers.
    check(xl == xr and abs(xl - zr) <= 1 and (xt, xb) == (4, 448),
          "the +x move goes up from its end: %s" % ((xl, xr, xt, xb),))


def test_every_format_holds_the_same_picture(work):
    rules = os.path.join(work, "plant.qv")
    reference, _ = draw(work, "plant.bmp", rules=rules)
    expected = read_bmp(reference).rgb()
    for name, kind in (("plant.pcx", "PCX"), ("plant.tga", "TGA"), ("plant.png", "PNG"), ("PLANT2.PNG", "PNG"),
                       ("plant3.Bmp", "BMP")):
        path, result = draw(work, name, rules=rules)
        check(result.returncode == 0, "%s written: %s" % (name, result.stderr))
        check(identify(path) == (kind, 524, 452), "%s is a %s of 524x452: %s" % (name, kind, identify(path)))
        check(rgb_of(path) == expected, "%s shows the same pixels as the BMP" % name)


def test_a_plant_looks_like_a_plant(work):
    rules = os.path.join(work, "plant.qv")
    path, _ = draw(work, "plant.bmp", rules=rules)
    lines = read_bmp(path).lines()
    left, right, top, bottom = bounds(lines)
    # It grows from one stem at the bottom up to the top, and branches widely.
    stem = [x for x, y in lines if y == bottom]
    check(bottom == 448 and top == 4 and len(stem) <= 2, "the plant stands on one stem: %s" % stem)
    check(abs(stem[0] - 262) < 80, "the stem is near the middle: %d" % stem[0])
    check(right - left > 200 and len(lines) > 10000,
          "the plant branches: %d pixels, %d wide" % (len(lines), right - left))
    # A copy to look at.
    artefacts = os.path.join(os.environ.get("QUARV_BUILD_DIR", work), "draw-artefacts")
    os.makedirs(artefacts, exist_ok=True)
    draw(artefacts, "plant.png", rules=rules)


def test_failures_write_no_picture(work):
    cases = [
        ("a single F has no extent in ZX", "zx", ("F", 90), "nothing.bmp", "Object has 0 size"),
        ("a type pictures are not saved in", "xy", SQUARE, "square.gif", "Unknown picture type: "),
        ("a folder that does not exist", "xy", SQUARE, os.path.join("missing", "x.pcx"), "Can't write "),
    ]
    for what, plane, production, name, message in cases:
        path, result = draw(work, name, plane=plane, production=production)
        check(result.returncode == 1 and result.stderr.startswith(message) and not os.path.exists(path),
              "%s: %d %r" % (what, result.returncode, result.stderr))


def main():
    work = tempfile.mkdtemp(prefix="quarv-draw-")
    with open(os.path.join(work, "plant.qv"), "w") as f:
        f.write(PLANT)
    for name, test in sorted(globals().items()):
        if name.startswith("test_"):
            test(work)
    if failures:
        print("%d checks failed" % len(failures))
        sys.exit(1)
    print("all picture checks passed")


main()
