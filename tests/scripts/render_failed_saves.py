"""Saves that fail part-way leave the old file: quarv-render writing its MIDI file,
production, mutated rules and picture over files that exist, once on a full disk (a
small tmpfs filled but for 4 KB, where this runs as root and may mount), once past a
file size limit (ulimit -f), and Ctrl-C in the middle of a MIDI file. Each failure says
which file and why, leaves the old file byte for byte and no temporary file beside it;
with room again the same run writes exactly what it writes elsewhere."""
import os
import resource
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "lib"))
from render_support import RENDER, check, finish, scratch, write  # noqa: E402

SKIPPED = 77  # ctest's skip status for the script tests

# Depth 9 of F=F[+F]F: a production of 39 KB and a MIDI file of more; the long G rule
# makes the mutated rules file large too.
RULES = "9\n25\n10\nF\nF=F[+F]F\nG=" + "G" * 20000 + "\n"

# (output, the arguments that write it over its old file)
OUTPUTS = [
    ("old.mid", lambda t: ["-o", t]),
    ("old.out", lambda t: ["--production", t, "--make-only"]),
    ("old.qv", lambda t: ["--save-mutated", t, "--mutate", "1", "--make-only"]),
    ("old.bmp", lambda t: ["--picture", t]),
]


def run(args, cwd, limit=None):
    def limited():
        resource.setrlimit(resource.RLIMIT_FSIZE, (limit, limit))

    done = subprocess.run([RENDER, "-q", "-s", "7"] + args, cwd=cwd, capture_output=True,
                          text=True, timeout=120, preexec_fn=limited if limit else None)
    return done.returncode, done.stderr


def arguments(name, target, d):
    """The run that writes name at target; the MIDI file of the others goes elsewhere."""
    args = dict(OUTPUTS)[name](target)
    if name != "old.mid":
        args += ["-o", os.path.join(d, "elsewhere.mid")]
    return args + ["big.ls"]


def undated(name, data):
    """The mutated rules' second line is the time of the run."""
    if name != "old.qv":
        return data
    lines = data.split(b"\n")
    return b"\n".join(lines[:1] + lines[2:])


def read(path):
    with open(path, "rb") as f:
        return f.read()


def reference_outputs(d):
    """What the runs write where there is room: the bytes every later success must give."""
    folder = os.path.join(d, "reference")
    os.mkdir(folder)
    result = {}
    for name, args in OUTPUTS:
        target = os.path.join(folder, name)
        rc, err = run(arguments(name, target, d), d)
        check(rc == 0, f"reference {name}: status {rc} ({err.strip()})")
        result[name] = read(target) if os.path.exists(target) else b""
    return result


def failed_saves(d, folder, reason, limit, reference):
    """Writes every output over its old file in folder, where writing must fail."""
    for name, args in OUTPUTS:
        target = os.path.join(folder, name)
        old = ("old contents of " + name + "\n").encode()
        with open(target, "wb") as f:
            f.write(old)
    if limit is None:
        fill(folder)
    for name, args in OUTPUTS:
        target = os.path.join(folder, name)
        before = set(os.listdir(folder))
        rc, err = run(arguments(name, target, d), d, limit)
        what = f"{reason}, {name}"
        check(rc == 1, f"{what}: status {rc}, expected 1 ({err.strip()})")
        check(f"Can't write {target}: {reason}" in err, f"{what}: message {err!r}")
        check(read(target) == ("old contents of " + name + "\n").encode(), f"{what}: old file changed")
        check(set(os.listdir(folder)) == before,
              f"{what}: left {sorted(set(os.listdir(folder)) - before)}")
    if limit is None:
        os.remove(os.path.join(folder, "filler"))
        for name, args in OUTPUTS:
            target = os.path.join(folder, name)
            rc, err = run(arguments(name, target, d), d)
            check(rc == 0, f"with room, {name}: status {rc} ({err.strip()})")
            check(undated(name, read(target)) == undated(name, reference[name]),
                  f"with room, {name}: not the bytes written elsewhere")


def fill(folder):
    """Fills the file system of folder but for 4 KB, so that every save fails part-way."""
    with open(os.path.join(folder, "filler"), "wb", buffering=0) as f:
        try:
            while True:
                f.write(b"x" * 1024)
        except OSError:
            pass
        f.truncate(max(0, f.tell() - 4096))


def interrupted_write(d):
    """Ctrl-C while a 15 MB MIDI file is being written over an old one: the run ends by
    the signal, the old file stays and the temporary file is gone. The signal is sent as
    soon as the temporary file shows; a run that ends before it shows is tried again."""
    folder = os.path.join(d, "interrupted")
    os.mkdir(folder)
    write(folder, "huge.ls", "9\n25\n10\nF\nF=F[+F]F[-F]F\n")
    target = os.path.join(folder, "old.mid")
    for attempt in range(5):
        with open(target, "wb") as f:
            f.write(b"old piece")
        proc = subprocess.Popen([RENDER, "-q", "-s", "1", "-S", "65536", "-o", target, "huge.ls"],
                                cwd=folder, stderr=subprocess.DEVNULL)
        seen = False
        while proc.poll() is None and not seen:
            seen = any(name.startswith(".old.mid.") for name in os.listdir(folder))
            if not seen:
                time.sleep(0.001)
        if seen:
            proc.send_signal(signal.SIGINT)
        rc = proc.wait(120)
        if not seen:
            continue
        print(f"interrupted write: signal sent on attempt {attempt + 1}")
        check(rc == -signal.SIGINT, f"interrupted write: status {rc}, expected the signal")
        check(read(target) == b"old piece", "interrupted write: old file changed")
        check(sorted(os.listdir(folder)) == ["huge.ls", "old.mid"],
              f"interrupted write: left {sorted(os.listdir(folder))}")
        return True
    check(False, "interrupted write: the temporary file never showed")
    return False


def mount_tmpfs(folder):
    if os.geteuid() != 0 or shutil.which("mount") is None:
        return "not root"
    done = subprocess.run(["mount", "-t", "tmpfs", "-o", "size=1m", "tmpfs", folder],
                          capture_output=True, text=True)
    return None if done.returncode == 0 else done.stderr.strip() or "mount failed"


ran = 0
with scratch() as d:
    write(d, "big.ls", RULES)
    reference = reference_outputs(d)
    # Each output must be larger than the file size limit below.
    for name, data in reference.items():
        check(len(data) > 8192, f"{name} is only {len(data)} bytes")

    disk = tempfile.mkdtemp(prefix="quarv-tmpfs-")
    problem = mount_tmpfs(disk)
    if problem is None:
        try:
            failed_saves(d, disk, "No space left on device", None, reference)
            ran += 1
        finally:
            subprocess.run(["umount", disk])
    else:
        print(f"full disk: skipped ({problem})")
    os.rmdir(disk)

    interrupted_write(d)

    limited = os.path.join(d, "limited")
    os.mkdir(limited)
    try:
        failed_saves(d, limited, "File too large", 8192, reference)
        ran += 1
    except (OSError, ValueError) as e:
        print(f"file size limit: skipped ({e})")

if ran == 0:
    print("skipped: neither a small file system nor a file size limit could be had")
    sys.exit(SKIPPED)
finish()
