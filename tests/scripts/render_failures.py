"""quarv-render's exit statuses and messages: every failure of the batch contract, the
warning that still writes the file, and the command-line errors."""
import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "lib"))
from render_support import check, finish, run, scratch, write  # noqa: E402

def read(folder, name):
    with open(os.path.join(folder, name)) as f:
        return f.read()


DEEP_BRACKETS = "2\n10\n10\nA\nA=" + "[" * 1024 + "A\n"  # 2048 open [ after two passes

with scratch() as d:
    write(d, "plant.ls", "2\n25\n10\nF\nF=F[+F]F[-F]F\n")
    write(d, "deep.ls", DEEP_BRACKETS + "@\n")
    write(d, "deepok.ls", "2\n10\n10\nF[A\nA=" + "[" * 1023 + "A\n")  # 2047: the most that fit
    write(d, "pop.ls", "0\n10\n10\nF]F\n")
    write(d, "huge.ls", "0\n10\n10\n" + '"(10000)' * 10 + "F\n")
    write(d, "still.ls", "0\n10\n10\n+f-g+(30)f\n")
    write(d, "empty.ls", "0\n10\n10\n\n")
    write(d, "silent.ls", "0\n10\n10\nd(0.0001)FFF\n")
    write(d, "badrule.ls", "1\n10\n10\nF\nF(1=G\n")
    write(d, "grow.ls", "12\n10\n10\nF\nF=FF\n")
    write(d, "line.ls", "0\n10\n10\nF\n")  # one step along y: nothing to see in the zx plane

    # (name, arguments, status, a text standard error must hold, MIDI file written)
    cases = [
        ("missing rule file", ["nothere.ls"], 1, "File not found", "nothere.mid", False),
        ("no memory for the production", ["-S0", "plant.ls"], 1, "production failed: ", "plant.mid", False),
        ("production too long", ["-S", "1", "grow.ls"], 1,
         "production failed: Ran out of string space", "grow.mid", False),
        ("badly formed stochastic rule", ["badrule.ls"], 1,
         "production failed: Badly formed stochastic rule", "badrule.mid", False),
        ("stack full", ["deep.ls"], 1, "Interpret failed: Stack full!", "deep.mid", False),
        ("2047 states fit", ["deepok.ls"], 0, "", "deepok.mid", True),
        ("pop from empty stack", ["pop.ls"], 1, "Interpret failed: Pop from empty stack", "pop.mid", False),
        ("arithmetic error", ["huge.ls"], 1,
         'Arithmetic error while interpreting.\nLast Symbol Interpreted: "', "huge.mid", False),
        ("only silent moves", ["still.ls"], 1, "No objects. Done.", "still.mid", False),
        ("empty production", ["empty.ls"], 1, "No objects. Done.", "empty.mid", False),
        ("total time 0 is a warning", ["silent.ls"], 0, "Total time of piece is 0. Done.", "silent.mid", True),
        ("missing map file", ["-m", "Gone.ini", "plant.ls"], 1, "Can't find Gone.ini", "plant.mid", False),
        ("unwritable MIDI file", ["-o", "no/such/dir/x.mid", "plant.ls"], 1,
         "Unable to open file for writing.", "no/such/dir/x.mid", False),
        ("unwritable production file", ["--production", "no/such/p.out", "plant.ls"], 1,
         "Unable to open file for writing.", "plant.mid", False),
        ("unwritable mutation file", ["--save-mutated", "no/such/m.qv", "plant.ls"], 1,
         "Unable to open file for writing.", "plant.mid", False),
        # A picture that cannot be made fails the run, not the piece.
        ("picture of no size", ["--picture", "line.png", "--plane", "zx", "line.ls"], 1,
         "Object has 0 size", "line.mid", True),
        ("unwritable picture", ["--picture", "no/such/p.png", "plant.ls"], 1, "Can't write",
         "plant.mid", True),
    ]
    for name, args, status, text, midi, written in cases:
        for leftover in ("plant.mid", midi):
            if os.path.exists(os.path.join(d, leftover)):
                os.remove(os.path.join(d, leftover))
        rc, out, err = run(["-q"] + args, d)
        check(rc == status, f"{name}: status {rc}, expected {status} ({err.strip()})")
        check(text in err, f"{name}: standard error lacks {text!r}: {err!r}")
        check(os.path.exists(os.path.join(d, midi)) == written,
              f"{name}: MIDI file {'missing' if written else 'written'}")

    # Files that are there but cannot be read or written: the message names the file and
    # gives the system's reason; nothing waits on a FIFO.
    os.mkdir(os.path.join(d, "folder.ls"))
    os.mkfifo(os.path.join(d, "fifo.ls"))
    os.mkfifo(os.path.join(d, "nobody.mid"))
    file_cases = [
        ("folder as rule file", ["folder.ls"], 1, "Can't read folder.ls: Is a directory", "folder.mid"),
        ("FIFO as rule file", ["fifo.ls"], 1, "Can't read fifo.ls: Not a regular file", "fifo.mid"),
        ("folder as map file", ["-m", "folder.ls", "plant.ls"], 1,
         "Can't read folder.ls: Is a directory", "plant.mid"),
        ("FIFO as map file", ["-m", "fifo.ls", "plant.ls"], 1,
         "Can't read fifo.ls: Not a regular file", "plant.mid"),
        ("MIDI file on a full device", ["-o", "/dev/full", "plant.ls"], 1,
         "Can't write /dev/full: No space left on device", "plant.mid"),
        ("production on a full device", ["--production", "/dev/full", "plant.ls"], 1,
         "Can't write /dev/full: No space left on device", "plant.mid"),
        ("mutation on a full device", ["--save-mutated", "/dev/full", "plant.ls"], 1,
         "Can't write /dev/full: No space left on device", "plant.mid"),
        ("MIDI file over a folder", ["-o", "folder.ls", "plant.ls"], 1,
         "Can't write folder.ls: Is a directory", "plant.mid"),
        ("MIDI file into a FIFO nobody reads", ["-o", "nobody.mid", "plant.ls"], 1,
         "Can't write nobody.mid: No such device or address", "plant.mid"),
        ("MIDI file to the null device", ["-o", "/dev/null", "plant.ls"], 0, "", "plant.mid"),
    ]
    for name, args, status, text, midi in file_cases:
        if os.path.exists(os.path.join(d, midi)):
            os.remove(os.path.join(d, midi))
        try:
            rc, out, err = run(["-q"] + args, d)
        except subprocess.TimeoutExpired:
            check(False, f"{name}: blocked")
            continue
        check(rc == status, f"{name}: status {rc}, expected {status} ({err.strip()})")
        check(text in err, f"{name}: standard error lacks {text!r}: {err!r}")
        check(not os.path.exists(os.path.join(d, midi)), f"{name}: {midi} written")
    check(os.path.isdir(os.path.join(d, "folder.ls")), "the folder was replaced")

    # An output that is one of the inputs is refused before anything is read or written:
    # status 2, and the input stays as it was (links and other spellings included).
    plant = read(d, "plant.ls")
    write(d, "x.mid", plant)
    write(d, "x.ini", "tempo=90\n")
    write(d, "pic.png", plant)
    write(d, "w.wav", plant)
    os.link(os.path.join(d, "plant.ls"), os.path.join(d, "hard.mid"))
    os.symlink("plant.ls", os.path.join(d, "soft.out"))
    same_cases = [
        ["-o", "plant.ls", "plant.ls"],
        ["-o", "./plant.ls", "plant.ls"],
        ["-o", "hard.mid", "plant.ls"],
        ["--production", "plant.ls", "plant.ls"],
        ["--production", "soft.out", "--make-only", "plant.ls"],
        ["--save-mutated", "plant.ls", "--mutate", "1", "plant.ls"],
        ["--picture", "pic.png", "pic.png"],
        ["--wav", "w.wav", "w.wav"],
        ["x.mid"],  # its own default MIDI file
        ["-m", "x.ini", "-o", "x.ini", "plant.ls"],
        ["-m", "x.ini", "--production", "x.ini", "plant.ls"],
    ]
    inputs = {name: read(d, name) for name in ("plant.ls", "x.mid", "x.ini", "pic.png", "w.wav")}
    for args in same_cases:
        rc, out, err = run(["-q"] + args, d)
        check(rc == 2, f"{args}: status {rc}, expected 2 ({err.strip()})")
        check("would be overwritten" in err, f"{args}: no reason given: {err!r}")
        for name, text in inputs.items():
            check(read(d, name) == text, f"{args}: {name} changed")
    check(not os.path.exists(os.path.join(d, "plant.mid")), "a refused run wrote plant.mid")

    # Two outputs naming one file, before it exists or after: the second would replace the
    # first without a word.
    os.mkdir(os.path.join(d, "sub"))
    for args in (["--production", "twice.mid", "-o", "twice.mid", "plant.ls"],
                 ["--production", "sub/../twice.out", "-o", "./twice.out", "plant.ls"],
                 ["--picture", "pic.png", "--wav", "pic.png", "plant.ls"],
                 ["--production", "plant.mid", "plant.ls"]):  # the default MIDI file
        rc, out, err = run(["-q"] + args, d)
        check(rc == 2 and "name one file: one would overwrite the other" in err,
              f"{args}: status {rc} ({err.strip()})")
        check(not os.path.exists(os.path.join(d, "twice.mid")) and
              not os.path.exists(os.path.join(d, "twice.out")), f"{args}: a refused run wrote")
    check(read(d, "pic.png") == plant, "a refused run changed pic.png")

    if os.path.exists(os.path.join(d, "plant.mid")):
        os.remove(os.path.join(d, "plant.mid"))

    # The arithmetic report goes on with the turtle state.
    rc, out, err = run(["-q", "huge.ls"], d)
    check("length=inf" in err and "thickness=" in err, f"arithmetic report: {err!r}")

    # Bad command lines: status 2, one line naming the option (or the operand) and what it
    # wants, then the pointer to --help; nothing run.
    usage_cases = [
        (["plant.ls", "--bogus"], "unknown option --bogus"),
        ([], "no RULEFILE given"),
        (["a.ls", "b.ls"], "more than one RULEFILE"),
        (["-d", "-1", "plant.ls"], "-d takes a whole number of 0 or more, not '-1'"),
        (["-d"], "-d needs a value: a whole number of 0 or more"),
        (["--depth=x", "plant.ls"], "--depth takes a whole number"),
        (["--loops", "0", "plant.ls"], "--loops takes a whole number of 1 or more"),
        (["--tempo", "fast", "plant.ls"], "--tempo takes a whole number"),
        (["-s", "-5", "plant.ls"], "-s takes a seed"),
        (["--plane", "yx", "plant.ls"], "--plane takes xy, zy or zx"),
        (["--size", "6", "plant.ls"], "--size takes 1, 2, 3, 4 or 8"),
        (["-qx", "plant.ls"], "unknown option -x"),
        (["--wav", "-", "plant.ls"], "--wav takes a file name, not '-'"),
        (["-o", "-", "--production", "-", "plant.ls"], "only one of -o, --production and --musicxml can write"),
        (["-o", "-", "--play", "plant.ls"], "needs -o FILE"),
        (["--watch", "-"], "--watch reads RULEFILE more than once"),
    ]
    for args, text in usage_cases:
        rc, out, err = run(args, d)
        check(rc == 2, f"{args}: status {rc}, expected 2")
        lines = err.split("\n")
        check(len(lines) == 3 and lines[0].startswith("quarv-render: ") and text in lines[0] and
              lines[1:] == ["Try 'quarv-render --help'.", ""],
              f"{args}: not one line with {text!r} and the pointer to --help: {err!r}")
        check(not os.path.exists(os.path.join(d, "plant.mid")), f"{args}: ran anyway")

    # Other messages are one line that names the program, the file and the reason; the
    # contract's fixed texts keep the start of their line.
    for args, line in [
        (["nothere.ls"], "File not found: Can't read nothere.ls: No such file or directory\n"),
        (["-o", "no/such/x.mid", "plant.ls"], "quarv-render: Unable to open file for writing. "
         "Can't write no/such/x.mid: No such file or directory\n"),
    ]:
        rc, out, err = run(["-q"] + args, d)
        check(rc == 1 and err == line, f"{args}: {rc} {err!r}")

    rc, out, err = run(["--picture", "plant.gif", "plant.ls"], d)
    check(rc == 2 and "--picture takes" in err, f"picture type: {rc} {err!r}")
    check(not os.path.exists(os.path.join(d, "plant.mid")), "unknown picture type: ran anyway")

    for flag in ("--help", "-h", "-qh"):
        rc, out, err = run([flag], d)
        check(rc == 0 and out.startswith("usage: quarv-render") and err == "",
              f"{flag}: {rc} {out!r} {err!r}")
    for flag in ("--version", "-V"):
        rc, out, err = run([flag], d)
        check(rc == 0 and out == "quarv-render 0.7b\n", f"{flag}: {rc} {out!r}")

    # The seed is told unless -q; -q leaves standard error empty on success.
    rc, out, err = run(["-s", "5", "plant.ls"], d)
    check(rc == 0 and err == "Seed: 5\n", f"seed line: {rc} {err!r}")
    rc, out, err = run(["-q", "-s", "5", "plant.ls"], d)
    check(rc == 0 and err == "" and out == "", f"-q: {rc} {out!r} {err!r}")

finish()
