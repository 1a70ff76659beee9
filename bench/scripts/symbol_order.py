#!/usr/bin/env python3
"""Writes src/render/symbol_order.txt: the functions of quarv-render that a render runs.

    bench/scripts/symbol_order.py [--build DIR]

The link lays these functions out side by side (lld's --symbol-ordering-file), so that
a render maps a few pages of code instead of most of the program's 1.2 MB: the system
maps the code around every page it runs, 64 KB at a time. The renders are a piece of
plain steps at depths 1 and 8, the plant (quiet and not), and the examples with their map
files, each under callgrind; every function callgrind saw in quarv-render itself is listed, by its
mangled name, sorted. A name that no longer exists is passed over by the link, and a
function missing from the list only lies elsewhere: run this again after changes that
move the work of a render to other functions.
"""
import argparse
import glob
import os
import re
import subprocess
import sys
import tempfile

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
EXAMPLES = os.path.join(ROOT, "examples")
PIECES = {
    "plain1.ls": "1\n22.5\n10\nF\nF=F[+'F]F[-'F]F\n@\n",
    "plain8.ls": "8\n22.5\n10\nF\nF=F[+'F]F[-'F]F\n@\n",
    "plant.ls": "8\n25\n10\nX\nX=F+[[X]-X]-F[-FX]+X\nF=FF\n@\n",
}


def functions_run(profile, program):
    """Mangled names of the functions of object program that a callgrind profile ran."""
    with open(profile) as f:
        lines = f.read().split("\n")
    objects, functions = {}, {}
    for line in lines:
        m = re.match(r"c?(ob|fn)=\((\d+)\) (.*)$", line)
        if m:
            (objects if m.group(1) == "ob" else functions)[m.group(2)] = m.group(3)
    names, current = set(), None
    for line in lines:
        m = re.match(r"ob=\((\d+)\)", line)
        if m:
            current = objects.get(m.group(1))
            continue
        m = re.match(r"fn=\((\d+)\)", line)
        if m and current is not None and os.path.basename(current) == program:
            names.add(functions[m.group(1)])
    return {n for n in names if not n.startswith(("0x", "("))}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default=os.path.join(ROOT, "build"))
    args = parser.parse_args()
    render = os.path.join(args.build, "quarv-render")
    runs = []
    with tempfile.TemporaryDirectory(prefix="quarv-order-") as work:
        for name, text in PIECES.items():
            path = os.path.join(work, name)
            with open(path, "w") as f:
                f.write(text)
            runs.append(["-q", "-S", "65536", "-s", "1", "--production",
                         os.path.join(work, "out.txt"), path])
        runs.append(["-s", "1", path])  # with its messages
        for ini in sorted(glob.glob(os.path.join(EXAMPLES, "*.ini"))):
            stem = os.path.splitext(ini)[0]
            rules = [p for p in glob.glob(stem + ".*") if not p.endswith(".ini")]
            if rules:
                runs.append(["-q", "-s", "1", "-m", ini, sorted(rules)[0]])
        names = set()
        for i, run in enumerate(runs):
            profile = os.path.join(work, f"cg{i}.out")
            subprocess.run(["valgrind", "--tool=callgrind", "--demangle=no",
                            f"--callgrind-out-file={profile}", render] + run
                           + ["-o", os.path.join(work, "out.mid")],
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
            names |= functions_run(profile, "quarv-render")
    out = os.path.join(ROOT, "src", "render", "symbol_order.txt")
    with open(out, "w") as f:
        f.write("".join(n + "\n" for n in sorted(names)))
    print(f"{len(names)} functions -> {out}")


if __name__ == "__main__":
    sys.exit(main())
