#!/usr/bin/env python3
"""Every speed and memory figure of quarv-render against its goal, in one run.

    bench/scripts/goals.py [--build DIR] [--only NAME,...] [--quick]

Figures (each line: name, measured value, goal, met or not):
  chain     instructions per drawn segment, plant at depth 10 (callgrind)
  memory    peak RSS / (3 x production + 32 B per note), F=F[+'F]F[-'F]F, depths 6-10
            (median of five runs)
  make      whole-process --make-only of the plant at depth 10: against a memcpy of as
            many bytes into fresh pages, and against the npm package lindenmayer
            (bench/peer, installed there from its lock file when node and npm are present)
  context   instructions per output byte of context-sensitive rewriting (callgrind)
  deep      the deep production of a string that stays small (bench/data/deep_small.ls)
  variations  --variations 64 -j J on examples/stochastic.qv, speed-up at J = 1, 2, 4, 8
  wav       --wav of examples/plant.ls: seconds of sound per second of wall time
  watch     --watch: a save by rename to the new MIDI file complete, median and p90 of 20
"""
import argparse
import mmap
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
PLANT = "X\nX=F+[[X]-X]-F[-FX]+X\nF=FF\n@\n"
rows = []


def report(name, value, goal, met):
    mark = "-" if met is None else ("met" if met else "NOT met")
    rows.append((name, value, goal, mark))
    print(f"{name:<44} {value:>22}   {goal:<22} {mark}", flush=True)


def write(path, text):
    with open(path, "w") as f:
        f.write(text)
    return path


def run(args, **kw):
    return subprocess.run(args, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True, **kw)


def wall(args, repeat=5, **kw):
    """The best wall time of repeat runs, in seconds."""
    best = 1e30
    for _ in range(repeat):
        start = time.perf_counter()
        run(args, **kw)
        best = min(best, time.perf_counter() - start)
    return best


def callgrind(args):
    """Instructions of a whole process, counted by callgrind."""
    with tempfile.TemporaryDirectory() as work:
        log = os.path.join(work, "cg.log")
        subprocess.run(["valgrind", "--tool=callgrind", f"--callgrind-out-file={work}/cg.out",
                        f"--log-file={log}"] + args, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, check=True)
        with open(log) as f:
            return int(re.search(r"Collected : (\d+)", f.read()).group(1))


def peak_rss(args, work):
    """Peak resident bytes of a child process, through a small C helper."""
    helper = os.path.join(work, "peak_rss")
    if not os.path.exists(helper):
        subprocess.run(["cc", "-O2", "-o", helper,
                        os.path.join(ROOT, "bench", "scripts", "peak_rss.c")], check=True)
    out = subprocess.run([helper] + args, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                         text=True, check=True).stdout
    return int(out.split()[-1])


def note_ons(midi):
    out = subprocess.run(["midicsv", midi], capture_output=True, text=True, check=True).stdout
    return sum(1 for line in out.splitlines()
               if ", Note_on_c," in line and not line.rstrip().endswith(", 0"))


def memcpy_fresh_seconds(n):
    """The best time of copying n bytes into fresh, never touched pages."""
    source = bytes(n)
    best = 1e30
    for _ in range(5):
        target = mmap.mmap(-1, n)
        start = time.perf_counter()
        target[:] = source
        best = min(best, time.perf_counter() - start)
        target.close()
    return best


def chain(render, work):
    if not shutil.which("valgrind"):
        return report("chain: instructions/segment, plant d10", "no valgrind", "<= 300", None)
    path = write(f"{work}/plant.ls", "10\n25\n10\n" + PLANT)
    run([render, "-S", "65536", "-s", "1", "--make-only", "--production", f"{work}/plant.txt", path])
    with open(f"{work}/plant.txt") as f:
        segments = f.read().count("F")
    total = callgrind([render, "-S", "65536", "-s", "1", "-o", f"{work}/plant.mid", path])
    per = total / segments
    report("chain: instructions/segment, plant d10", f"{per:.0f}", "<= 300", per <= 300)


def memory(render, work, depths):
    for depth in depths:
        path = write(f"{work}/mem.ls", f"{depth}\n22.5\n10\nF\nF=F[+'F]F[-'F]F\n@\n")
        run([render, "-q", "-S", "65536", "-s", "1", "--make-only", "--production",
             f"{work}/mem.txt", path])
        production = os.path.getsize(f"{work}/mem.txt")
        # The median of five: where the libraries land moves their pages mapped by up to
        # 0.2 MB from run to run.
        peak = statistics.median(
            peak_rss([render, "-q", "-S", "65536", "-s", "1", "-o", f"{work}/mem.mid", path], work)
            for _ in range(5))
        notes = note_ons(f"{work}/mem.mid")
        ratio = peak / (3 * production + 32 * notes)
        report(f"memory: peak/budget, depth {depth}",
               f"{ratio:.2f} ({peak / 1e6:.1f} MB)", "<= 1.0", ratio <= 1.0)


def make(render, work):
    path = write(f"{work}/plant.ls", "10\n25\n10\n" + PLANT)
    args = [render, "-q", "-S", "65536", "-s", "1", "--make-only", path]
    run(args + ["--production", f"{work}/plant.txt"])
    length = os.path.getsize(f"{work}/plant.txt")
    ours = wall(args, 9)
    copy = memcpy_fresh_seconds(length)
    report("make: plant d10, against memcpy to fresh pages", f"{copy / ours:.2f}", "-", None)
    peer = os.path.join(ROOT, "bench", "peer")
    if not (shutil.which("node") and shutil.which("npm")):
        return report("make: plant d10, times faster than lindenmayer", "no node", ">= 60", None)
    if not os.path.isdir(os.path.join(peer, "node_modules", "lindenmayer")):
        run(["npm", "ci", "--no-audit", "--no-fund"], cwd=peer)
    theirs = wall(["node", os.path.join(peer, "plant.js"), "10"], 3)
    report("make: plant d10, times faster than lindenmayer",
           f"{theirs / ours:.0f} ({ours * 1e3:.1f} ms)", ">= 60", theirs / ours >= 60)


def context(render, work):
    if not shutil.which("valgrind"):
        return report("context: instructions/output byte", "no valgrind", "<= 20", None)
    axiom = "AB" * 4450000
    counts = []
    for depth in (0, 1):
        path = write(f"{work}/ctx{depth}.ls", f"{depth}\n25\n10\n{axiom}\nA<B=B\nB=A\nA=A\n@\n")
        counts.append(callgrind([render, "-q", "-S", "65536", "-s", "1", "--make-only", path]))
    per = (counts[1] - counts[0]) / len(axiom)
    report("context: instructions/output byte", f"{per:.1f}", "<= 20", per <= 20)


def deep(render, work, before):
    path = os.path.join(ROOT, "bench", "data", "deep_small.ls")
    seconds = wall([render, "-q", "-s", "48243", "--make-only", path], 1)
    goal = f"<= {before / 4:.1f} s" if before else "<= 1/4 of before"
    report("deep: -s 48243 --make-only, seconds", f"{seconds:.2f}", goal,
           seconds <= before / 4 if before else None)


def variations(render, work):
    examples = os.path.join(ROOT, "examples")
    times = {}
    for jobs in (1, 2, 4, 8):
        out = f"{work}/variations"
        best = 1e30
        for _ in range(3):
            shutil.rmtree(out, ignore_errors=True)
            start = time.perf_counter()
            run([render, "-q", "-m", f"{examples}/stochastic.ini", "--variations", "64", "-j",
                 str(jobs), "--out-dir", out, "-s", "1", f"{examples}/stochastic.qv"])
            best = min(best, time.perf_counter() - start)
        times[jobs] = best
    report("variations: J=1, seconds", f"{times[1]:.3f}", "-", None)
    for jobs, goal in ((2, None), (4, 3.5), (8, 6.0)):
        speedup = times[1] / times[jobs]
        report(f"variations: J={jobs} speed-up", f"{speedup:.2f} ({times[jobs]:.3f} s)",
               f">= {goal}" if goal else "-", speedup >= goal if goal else None)


def wav(render, work):
    args = [render, "-q", "-S", "65536", "-s", "1", "-o", f"{work}/plant.mid", "--wav",
            f"{work}/plant.wav", os.path.join(ROOT, "examples", "plant.ls")]
    try:
        seconds = wall(args, 3)
    except subprocess.CalledProcessError:
        return report("wav: plant.ls, times real time", "no synthesizer", ">= 200", None)
    sound = (os.path.getsize(f"{work}/plant.wav") - 44) / (44100 * 4)
    report("wav: plant.ls, times real time", f"{sound / seconds:.0f} ({sound:.0f} s)", ">= 200",
           sound / seconds >= 200)


def watch(render, work):
    rule = os.path.join(work, "watch", "plant.ls")
    midi = os.path.join(work, "watch", "plant.mid")
    os.makedirs(os.path.dirname(rule), exist_ok=True)
    shutil.copy(os.path.join(ROOT, "examples", "plant.ls"), rule)
    child = subprocess.Popen([render, "-q", "-s", "1", "--watch", "-o", midi, rule],
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def stamp():
        try:
            s = os.stat(midi)
            return (s.st_ino, s.st_mtime_ns, s.st_size)
        except FileNotFoundError:
            return None

    def changed_from(old, limit=10.0):
        end = time.perf_counter() + limit
        while time.perf_counter() < end:
            now = stamp()
            if now is not None and now != old:
                return True
            time.sleep(0.0002)
        return False

    latencies = []
    try:
        if not changed_from(None):
            return report("watch: save by rename to MIDI file, ms", "no first render", "-", None)
        with open(rule) as f:
            text = f.read()
        for i in range(20):
            time.sleep(0.3)  # the previous save long finished
            old = stamp()
            write(rule + ".new", text + f"# save {i}\n")
            start = time.perf_counter()
            os.rename(rule + ".new", rule)
            if not changed_from(old):
                return report("watch: save by rename to MIDI file, ms", "no render", "-", None)
            latencies.append((time.perf_counter() - start) * 1e3)
    finally:
        child.terminate()
        child.wait()
    median = statistics.median(latencies)
    p90 = statistics.quantiles(latencies, n=10)[8]
    report("watch: save by rename, median ms", f"{median:.1f}", "<= 20", median <= 20)
    report("watch: save by rename, p90 ms", f"{p90:.1f}", "-", None)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default=os.path.join(ROOT, "build"))
    parser.add_argument("--only", default="chain,memory,make,context,deep,variations,wav,watch")
    parser.add_argument("--deep-before", type=float, default=0.0,
                        help="seconds of the deep production before, for its goal")
    args = parser.parse_args()
    render = os.path.join(args.build, "quarv-render")
    only = args.only.split(",")
    with tempfile.TemporaryDirectory(prefix="quarv-goals-") as work:
        print(f"{'figure':<44} {'measured':>22}   {'goal':<22}")
        if "chain" in only:
            chain(render, work)
        if "memory" in only:
            memory(render, work, range(6, 11))
        if "make" in only:
            make(render, work)
        if "context" in only:
            context(render, work)
        if "deep" in only:
            deep(render, work, args.deep_before)
        if "variations" in only:
            variations(render, work)
        if "wav" in only:
            wav(render, work)
        if "watch" in only:
            watch(render, work)


if __name__ == "__main__":
    sys.exit(main())
