"""quarv-render in a pipeline: a rule file "-" is standard input and sends the MIDI file to
standard output; -o - and --production - write standard output (a pipe, a file, a file
opened for appending) with the bytes a file gets; a terminal gets no MIDI file."""
import os
import pty
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "lib"))
from render_support import RENDER, check, finish, scratch, write  # noqa: E402


def piped(args, cwd, stdin=b""):
    done = subprocess.run([RENDER] + args, cwd=cwd, input=stdin, capture_output=True, timeout=60)
    return done.returncode, done.stdout, done.stderr


def read(folder, name):
    with open(os.path.join(folder, name), "rb") as f:
        return f.read()


with scratch() as d:
    # A file named "stdin" gives the title line that standard input gets.
    rules = b"3\n25\n10\nF\nF=F[+F]F[-F]F\n"
    with open(os.path.join(d, "stdin"), "wb") as f:
        f.write(rules)
    subprocess.run([RENDER, "-q", "-s", "3", "-o", "file.mid", "--production", "file.out",
                    "stdin"], cwd=d, check=True)
    midi, production = read(d, "file.mid"), read(d, "file.out")

    rc, out, err = piped(["-s", "3", "-"], d, rules)
    check(rc == 0 and out == midi and err == b"Seed: 3\n", f"- to a pipe: {rc} {err!r}")
    rc, out, err = piped(["-q", "-s", "3", "-o", "-", "stdin"], d)
    check(rc == 0 and out == midi, f"-o - to a pipe: {rc} {err!r}")
    rc, out, err = piped(["-q", "-s", "3", "-o", "x.mid", "--production", "-", "-"], d, rules)
    check(rc == 0 and out == production and read(d, "x.mid") == midi,
          f"--production - with -o: {rc} {err!r}")
    rc, out, err = piped(["-q", "-s", "3", "--make-only", "--production", "-", "-"], d, rules)
    check(rc == 0 and out == production, f"--make-only --production -: {rc} {err!r}")
    subprocess.run([RENDER, "-q", "-s", "3", "-o", "x.mid", "--musicxml", "score.musicxml",
                    "stdin"], cwd=d, check=True)
    rc, out, err = piped(["-q", "-s", "3", "-o", "x.mid", "--musicxml", "-", "-"], d, rules)
    check(rc == 0 and out == read(d, "score.musicxml"), f"--musicxml -: {rc} {err!r}")
    check(not os.path.exists(os.path.join(d, "-")), "a file named - was written")

    # Standard output a file of the shell's: truncated, or appended to.
    with open(os.path.join(d, "shell.mid"), "wb") as f:
        f.write(b"old bytes")
    with open(os.path.join(d, "shell.mid"), "ab") as f:
        subprocess.run([RENDER, "-q", "-s", "3", "-"], cwd=d, input=rules, stdout=f, check=True)
    check(read(d, "shell.mid") == b"old bytes" + midi, "appended to standard output")

    # A failure on standard input tells the name it stands for.
    rc, out, err = piped(["-q", "-"], d, b"3\n1e39\n10\nF\n")
    check(rc == 1 and out == b"" and b"stdin line 2: number out of range" in err,
          f"bad number on standard input: {rc} {err!r}")

    # A terminal as standard output: refused before anything is read, status 2.
    pid, fd = pty.fork()
    if pid == 0:
        os.chdir(d)
        os.execv(RENDER, [RENDER, "-q", "-o", "-", "stdin"])
    said = b""
    while True:
        try:
            chunk = os.read(fd, 4096)
        except OSError:
            break
        if not chunk:
            break
        said += chunk
    _, status = os.waitpid(pid, 0)
    check(os.waitstatus_to_exitcode(status) == 2 and b"standard output is a terminal" in said
          and b"MThd" not in said, f"terminal: {status} {said!r}")

finish()
