"""The WebAssembly build of the chain (build-web/, the page's) writes the same files as
quarv-render: every case of the render checksum table is run by both, each with an SVG
picture (in place of a bitmap one), and the exit status and every file written (MIDI
file, SVG picture, production) must match byte for byte. One module runs all the cases
in turn, as the page's worker does, so state left over from one render would show in
the next. Skipped when the WebAssembly build or node is missing."""
import json
import os
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "lib"))
from render_support import RENDER, SOURCE, check, finish, scratch  # noqa: E402
import render_checksums  # noqa: E402

WEB_BUILD = os.environ.get("QUARV_WEB_BUILD", os.path.join(SOURCE, "build-web"))
MODULE = os.path.join(WEB_BUILD, "quarv.js")
RUNNER = os.path.join(SOURCE, "web", "tests", "wasm_render.mjs")
EXAMPLES = os.path.join(SOURCE, "examples")


def with_svg(args):
    """args with its picture an SVG file, or with one added."""
    args = list(args)
    if "--picture" in args:
        args[args.index("--picture") + 1] = "out.svg"
    else:
        args[-1:-1] = ["--picture", "out.svg"]
    return args


def place(folder, files):
    for f in files:
        if isinstance(f, tuple):
            with open(os.path.join(folder, f[0]), "w") as out:
                out.write(f[1])
        else:
            shutil.copy(os.path.join(EXAMPLES, f), os.path.join(folder, f))


def contents(folder):
    out = {}
    for name in sorted(os.listdir(folder)):
        with open(os.path.join(folder, name), "rb") as f:
            out[name] = f.read()
    return out


def main():
    if shutil.which("node") is None or not os.path.exists(MODULE):
        print("SKIP: no node or no WebAssembly build in", WEB_BUILD)
        sys.exit(77)
    with scratch() as d:
        jobs, native = [], {}
        for name in sorted(render_checksums.CASES):
            files, args = render_checksums.CASES[name]
            args = with_svg(args)
            for side in ("native", "wasm"):
                os.makedirs(os.path.join(d, side, name))
                place(os.path.join(d, side, name), files)
            done = subprocess.run([RENDER] + args, cwd=os.path.join(d, "native", name),
                                  capture_output=True, timeout=600)
            native[name] = done.returncode
            jobs.append({"dir": os.path.join(d, "wasm", name), "args": args})
        with open(os.path.join(d, "jobs.json"), "w") as f:
            json.dump(jobs, f)
        done = subprocess.run(["node", RUNNER, MODULE, os.path.join(d, "jobs.json")],
                              capture_output=True, text=True, timeout=1200)
        check(done.returncode == 0, "the WebAssembly runner failed: %s" % done.stderr[-2000:])
        results = [json.loads(line) for line in done.stdout.splitlines()]
        for name, result in zip(sorted(render_checksums.CASES), results):
            check(result["status"] == native[name], "%s: exit status %s, native %s (%s)" %
                  (name, result["status"], native[name], result["messages"][:200]))
            want = contents(os.path.join(d, "native", name))
            got = contents(os.path.join(d, "wasm", name))
            check(sorted(got) == sorted(want), "%s: files %s, native %s" %
                  (name, sorted(got), sorted(want)))
            for item in sorted(set(want) & set(got)):
                check(got[item] == want[item], "%s: %s differs from native" % (name, item))
        check(len(results) == len(jobs), "the runner ran %d of %d cases" %
              (len(results), len(jobs)))
    finish()


main()
