"""Inputs that once broke the programs, end to end: numbers that do not fit their setting
on both command lines, rule files whose numbers a save could not write back, a turtle
turned into NaN, and a deep production that stops changing."""
import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "lib"))
from render_support import BUILD, check, finish, run, scratch, write  # noqa: E402

QUARV = os.path.join(BUILD, "quarv")
HIGH_BYTES = b"\xc3\xa9\xc3\xa9".decode("latin-1")

with scratch() as d:
    # Both command lines: out of range is a usage error, exit status 2, before any work.
    write(d, "plant.ls", "2\n25\n10\nF\nF=F[+F]F[-F]F\n")
    for args, text in [
        (["-S", "2097152", "plant.ls"], "-S takes a whole number from 0 to 2097151"),
        (["-d", "2147483648", "plant.ls"], "-d takes a whole number of 0 or more"),
        (["--tempo", "0", "plant.ls"], "--tempo takes a whole number from 1 to 60000000"),
        (["-s", "4294967296", "plant.ls"], "-s takes a seed from 0 to 4294967295"),
    ]:
        rc, _, err = run(args, d)
        check(rc == 2, f"quarv-render {args}: status {rc}")
        check(text in err, f"quarv-render {args}: {err!r}")
    if os.path.exists(QUARV):
        for arg, text in [
            ("-S2097152", "quarv: option -S takes kilobytes from 0 to 2097151, not '2097152'"),
            ("-M" + HIGH_BYTES, "quarv: option -M takes a driver number or four printable"),
            ("-D" + HIGH_BYTES, "quarv: option -D takes a driver number or four printable"),
        ]:
            # The command line is read before the display is opened: no X server needed.
            done = subprocess.run([QUARV, arg.encode("latin-1")], cwd=d, capture_output=True,
                                  timeout=60, env=dict(os.environ, DISPLAY=":9999"))
            err = done.stderr.decode("latin-1")
            check(done.returncode == 2, f"quarv {arg!r}: status {done.returncode} ({err!r})")
            check(text in err, f"quarv {arg!r}: {err!r}")
    else:
        print("skipped: quarv is built with the GUI only")

    # An angle beyond a float is refused with the line, not saved as "inf" for later.
    write(d, "i.ls", "3\n1e39\n10\nF\nF=F+F\n")
    rc, _, err = run(["-q", "-s", "1", "--save-mutated", "m.qv", "i.ls"], d)
    check(rc == 1, f"huge angle: status {rc}")
    check("i.ls line 2: number out of range: 1e39" in err, f"huge angle: {err!r}")
    check(not os.path.exists(os.path.join(d, "m.qv")), "huge angle: mutated rules written")
    check(not os.path.exists(os.path.join(d, "i.mid")), "huge angle: MIDI file written")

    # A turn by 1e41 degrees makes the turtle NaN: an arithmetic error, not flat notes.
    write(d, "nan.ls", "0\n30\n5\nF+(" + "9" * 41 + ")FFFF\n")
    rc, _, err = run(["-q", "-s", "1", "nan.ls"], d)
    check(rc == 1, f"NaN turtle: status {rc}")
    check("Arithmetic error while interpreting.\nLast Symbol Interpreted: F" in err,
          f"NaN turtle: {err!r}")
    check("nan, y=" in err, f"NaN turtle: {err!r}")

    # A million passes over a production that settles after two: the same production,
    # made at once (every pass over these 200000 symbols would take a millisecond).
    write(d, "deep.ls", "1000000\n10\n10\n" + "A" * 200000 + "\nA=B\nB=C\n")
    rc, _, err = run(["-q", "-s", "1", "--make-only", "--production", "deep.out", "deep.ls"], d)
    check(rc == 0, f"deep: status {rc} ({err.strip()})")
    with open(os.path.join(d, "deep.out")) as f:
        check(f.read() == "C" * 200000 + "\n", "deep: production is not all C")

finish()
