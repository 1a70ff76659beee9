"""Every output of quarv-render stays byte for byte what it was: a table of renders (the
examples with their map files, the MIDI save options, mutation, stochastic systems over
several seeds, a large plant, voices that share a channel, productions that use every
symbol, pictures, production files and the failures) is run and the SHA-256 of each
file written, of standard output and standard error and the exit status are compared
with the sums kept in tests/data/render_checksums.txt.

    python3 render_checksums.py              compare (the test)
    python3 render_checksums.py --write F    write the sums of this build to F
    python3 render_checksums.py --show       what each case wrote and said
"""
import hashlib
import os
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "lib"))
from render_support import RENDER, SOURCE, check, finish, scratch  # noqa: E402

EXAMPLES = os.path.join(SOURCE, "examples")
KEPT = os.path.join(os.environ.get("QUARV_TEST_DATA", os.path.join(SOURCE, "tests", "data")),
                    "render_checksums.txt")


def random_production(seed, length, alphabet):
    """A production of about length symbols drawn from alphabet with a generator of its
    own (the same text on every Python), brackets and braces always balanced."""
    state = seed
    text = []
    open_blocks = []

    def draw(n):
        nonlocal state
        state = (state * 1103515245 + 12345) % 2147483648
        return (state >> 8) % n

    while len(text) < length:
        r = draw(100)
        if r < 6 and len(open_blocks) < 40:
            kind = "[" if draw(2) else "{"
            if kind == "{" and draw(3) == 0:
                text.append("{(%d)" % (1 + draw(4)))
            else:
                text.append(kind)
            open_blocks.append("]" if kind == "[" else "}")
        elif r < 12 and open_blocks:
            text.append(open_blocks.pop())
        else:
            text.append(alphabet[draw(len(alphabet))])
    text.extend(reversed(open_blocks))
    return "".join(text)


# Symbols with small parameters, so that no time or duration comes near what a file can
# hold; the moves are frequent enough to make thousands of notes.
EVERY_SYMBOL = ["F", "F", "F", "Z", "f", "z", "g", "F(3.5)", "+", "-", "&", "^", "<", ">",
                "+(40)", "-(12.5)", "|", "%", "$", "~(30)", "~", "!", "?", '"', "'", "!(1.1)",
                ";", ":", "\\", "/", "\\(2)", "*(3)", "c", "c(5)", "c(40)", "m(1)", "m(2)",
                "m", "t(3)", "t(-5)", "T(2)", "T(-3)", "T", "d(2)", "d(0.5)", "d", "v(0.8)",
                "v", "D(1.5)", "D(0.7)", "D", "V(0.9)", "V", "(7)"]


def rules(depth, angle, thickness, axiom, *productions):
    return "%d\n%s\n%s\n%s\n%s\n@\n" % (depth, angle, thickness, axiom, "\n".join(productions))


PLANT = rules(10, 25, 10, "X", "X=F+[[X]-X]-F[-FX]+X", "F=FF")
TWO_VOICES = rules(0, 25, 10, "{" + "F" * 3000 + "}{" + "F" * 3000 + "}")
# Voices of different speeds on one channel, time pushed and popped, and a branch that
# keeps its time: every insertion lands somewhere inside the list.
CROWDED = rules(0, 30, 10, ("{(1)d(3)FFFF[+F]FF}{(1)d(0.5)FFFFFFFFFFF}{(1)FF\\FFF/F-F}" * 60)
                + "{(1)c(9)d(2)" + "F+F" * 200 + "}{(1)c(3)" + "F-F" * 500 + "}")
STACKED = rules(6, 22.5, 10, "F", "F=F[+F]F{(2)[-F]F}")
TREE = rules(7, 22.5, 10, "FA", "A=[&'F!A]>>>>>[&'F!A]>>>>>>>[&'F!A]")


# name: (files to place, arguments); a file is an example's name or (name, text).
CASES = {
    "plant": (["plant.ls"], ["-q", "-s", "1", "-o", "out.mid", "plant.ls"]),
    "plant-default-name": (["plant.ls"], ["-s", "1", "plant.ls"]),
    "context": (["context.l"], ["-q", "-s", "1", "-o", "out.mid", "context.l"]),
    "stochastic-map": (["stochastic.qv", "stochastic.ini"],
                       ["-q", "-s", "1", "-m", "stochastic.ini", "-o", "out.mid", "stochastic.qv"]),
    "tree3d-map": (["tree3d.ls", "tree3d.ini"],
                   ["-q", "-s", "1", "-m", "tree3d.ini", "-o", "out.mid", "tree3d.ls"]),
    "voices-map": (["voices.ls", "voices.ini"],
                   ["-q", "-s", "1", "-m", "voices.ini", "-o", "out.mid", "voices.ls"]),
    "maps-map": (["maps.ls", "maps.ini"],
                 ["-q", "-s", "1", "-m", "maps.ini", "-o", "out.mid", "maps.ls"]),
    "stacks-map": (["stacks.qv", "stacks.ini"],
                   ["-q", "-s", "1", "-m", "stacks.ini", "-o", "out.mid", "stacks.qv"]),
    "stacks-nomap": (["stacks.qv"], ["-q", "-s", "1", "-o", "out.mid", "stacks.qv"]),
    "voices-split": (["voices.ls", "voices.ini"],
                     ["-q", "-s", "1", "-m", "voices.ini", "--split", "-o", "out.mid", "voices.ls"]),
    "maps-split-notext": (["maps.ls", "maps.ini"],
                          ["-q", "-s", "1", "-m", "maps.ini", "--split", "--no-text", "-o",
                           "out.mid", "maps.ls"]),
    "stochastic-split": (["stochastic.qv", "stochastic.ini"],
                         ["-q", "-s", "5", "-m", "stochastic.ini", "--split", "-o", "out.mid",
                          "stochastic.qv"]),
    "voices-loops3": (["voices.ls", "voices.ini"],
                      ["-q", "-s", "1", "-m", "voices.ini", "--loops", "3", "-o", "out.mid",
                       "voices.ls"]),
    "maps-split-loops3": (["maps.ls", "maps.ini"],
                          ["-q", "-s", "1", "-m", "maps.ini", "--split", "--loops", "3", "-o",
                           "out.mid", "maps.ls"]),
    "plant-mutate5": (["plant.ls"], ["-s", "7", "--mutate", "5", "--production", "p.txt", "-o",
                                     "out.mid", "plant.ls"]),
    "voices-mutate5": (["voices.ls", "voices.ini"],
                       ["-q", "-s", "3", "-m", "voices.ini", "--mutate", "5", "-o", "out.mid",
                        "voices.ls"]),
    "tree3d-deeper": ([("tree.ls", TREE)], ["-q", "-s", "1", "--tempo", "90", "-o", "out.mid",
                                             "tree.ls"]),
    "plant-depth10": ([("plant10.ls", PLANT)],
                      ["-q", "-s", "1", "-S", "8192", "--production", "p.txt", "-o", "out.mid",
                       "plant10.ls"]),
    "plant-depth10-split": ([("plant10.ls", PLANT)],
                            ["-q", "-s", "1", "-S", "8192", "--split", "-o", "out.mid",
                             "plant10.ls"]),
    "plant-depth6-picture": ([("plant10.ls", PLANT)],
                             ["-q", "-s", "1", "-d", "6", "--picture", "p.bmp", "-o", "out.mid",
                              "plant10.ls"]),
    "tree3d-picture-zy": (["tree3d.ls", "tree3d.ini"],
                          ["-q", "-s", "1", "-m", "tree3d.ini", "--picture", "p.pcx", "--plane",
                           "zy", "--size", "2", "-o", "out.mid", "tree3d.ls"]),
    "two-voices": ([("two.ls", TWO_VOICES)], ["-q", "-s", "1", "-o", "out.mid", "two.ls"]),
    "crowded-channel": ([("crowded.ls", CROWDED)],
                        ["-q", "-s", "1", "-o", "out.mid", "crowded.ls"]),
    "crowded-split-loops": ([("crowded.ls", CROWDED)],
                            ["-q", "-s", "1", "--split", "--loops", "2", "-o", "out.mid",
                             "crowded.ls"]),
    "stacked-voices": ([("stacked.ls", STACKED)],
                       ["-q", "-s", "1", "--production", "p.txt", "-o", "out.mid", "stacked.ls"]),
    "make-only": ([("plant10.ls", PLANT)],
                  ["-q", "-s", "1", "-d", "7", "--make-only", "--production", "p.txt",
                   "plant10.ls"]),
    # Failures and warnings: their messages and exit status.
    "no-objects": ([("still.ls", rules(0, 10, 10, "+f-f"))], ["-s", "1", "-o", "out.mid",
                                                              "still.ls"]),
    "stack-full": ([("full.ls", rules(0, 10, 10, "[" * 2100 + "F"))],
                   ["-q", "-s", "1", "-o", "out.mid", "full.ls"]),
    "empty-pop": ([("pop.ls", rules(0, 10, 10, "F]F"))],
                  ["-q", "-s", "1", "-o", "out.mid", "pop.ls"]),
    "infinite-turtle": ([("inf.ls", rules(0, 10, 10, "F\"(" + "9" * 41 + ")F"))],
                        ["-q", "-s", "1", "-o", "out.mid", "inf.ls"]),
    "zero-time": ([("zero.ls", rules(0, 10, 10, "d(0.001)F"))],
                  ["-q", "-s", "1", "-o", "out.mid", "zero.ls"]),
    "out-of-space": ([("plant10.ls", PLANT)], ["-q", "-s", "1", "-o", "out.mid", "plant10.ls"]),
    "missing-map": (["plant.ls"], ["-q", "-s", "1", "-m", "none.ini", "-o", "out.mid", "plant.ls"]),
}

for seed in (1, 2, 3, 1234567):
    CASES["stochastic-seed%d" % seed] = (
        ["stochastic.qv"], ["-q", "-s", str(seed), "--production", "p.txt", "-o", "out.mid",
                            "stochastic.qv"])

for seed, map_file in ((11, "maps.ini"), (12, "stacks.ini"), (13, "voices.ini"), (14, None)):
    name = "every-symbol-%d.ls" % seed
    text = rules(0, 20, 10, random_production(seed, 20000, EVERY_SYMBOL))
    args = ["-q", "-s", str(seed), "-o", "out.mid"]
    files = [(name, text)]
    if map_file:
        args += ["-m", map_file]
        files.append(map_file)
    CASES["every-symbol-%d" % seed] = (files, args + [name])
    if seed == 12:
        CASES["every-symbol-%d-split-loops" % seed] = (files, args + ["--split", "--loops", "3",
                                                                      name])


def sha(data):
    return hashlib.sha256(data).hexdigest()


def render_case(folder, files, args):
    """Runs one case in an empty folder; returns {item: checksum}."""
    inputs = set()
    for f in files:
        if isinstance(f, tuple):
            with open(os.path.join(folder, f[0]), "w") as out:
                out.write(f[1])
            inputs.add(f[0])
        else:
            shutil.copy(os.path.join(EXAMPLES, f), os.path.join(folder, f))
            inputs.add(f)
    done = subprocess.run([RENDER] + args, cwd=folder, capture_output=True, timeout=600)
    sums = {"status": str(done.returncode), "stdout": sha(done.stdout), "stderr": sha(done.stderr)}
    for name in sorted(os.listdir(folder)):
        if name not in inputs:
            with open(os.path.join(folder, name), "rb") as f:
                sums["file:" + name] = sha(f.read())
    return sums, done.stderr.decode(errors="replace")


def render_all():
    results = {}
    with scratch() as d:
        for name in sorted(CASES):
            folder = os.path.join(d, name)
            os.mkdir(folder)
            files, args = CASES[name]
            results[name] = render_case(folder, files, args)
            shutil.rmtree(folder)
    return results


def read_kept():
    kept = {}
    with open(KEPT) as f:
        for line in f:
            if line.strip() and not line.startswith("#"):
                case, item, value = line.split()
                kept.setdefault(case, {})[item] = value
    return kept


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "--write":
        with open(sys.argv[2], "w") as out:
            out.write("# case item checksum (or exit status), from render_checksums.py --write\n")
            for case, (sums, _) in sorted(render_all().items()):
                for item, value in sorted(sums.items()):
                    out.write("%s %s %s\n" % (case, item, value))
        return
    if sys.argv[1:] == ["--show"]:
        for case, (sums, stderr) in sorted(render_all().items()):
            files = [item[5:] for item in sums if item.startswith("file:")]
            print("%s: status %s, files %s, stderr %r" % (case, sums["status"], files,
                                                          stderr[:120]))
        return
    kept = read_kept()
    check(sorted(kept) == sorted(CASES), "cases and kept sums differ: %s" %
          sorted(set(kept) ^ set(CASES)))
    for case, (sums, stderr) in sorted(render_all().items()):
        if case not in kept:
            continue
        for item in sorted(set(sums) | set(kept[case])):
            check(sums.get(item) == kept[case].get(item),
                  "%s: %s is %s, kept %s (stderr %r)" % (case, item, sums.get(item),
                                                         kept[case].get(item), stderr[:200]))
    finish()


if __name__ == "__main__":
    main()
