"""Every example renders to a sensible piece: notes in the playable range, a melody
rather than one repeated key, and the durations, channels and programs each example is
written to show."""
import glob
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "lib"))
from render_support import SOURCE, check, csv_rows, finish, notes, programs, run, scratch  # noqa: E402

EXAMPLES = os.path.join(SOURCE, "examples")

# rule file: (map file, fewest notes, fewest distinct durations, channels, fewest programs)
EXPECTED = {
    "plant.ls": (None, 300, 3, 1, 1),
    "context.l": (None, 60, 2, 1, 1),
    "stochastic.qv": ("stochastic.ini", 80, 2, 1, 2),
    "tree3d.ls": ("tree3d.ini", 200, 5, 1, 1),
    "voices.ls": ("voices.ini", 200, 3, 3, 3),
    "maps.ls": ("maps.ini", 200, 3, 1, 3),
    "stacks.qv": ("stacks.ini", 200, 4, 1, 1),
}

rule_files = sorted(os.path.basename(p) for ext in ("ls", "l", "qv")
                    for p in glob.glob(os.path.join(EXAMPLES, "*." + ext)))
check(rule_files == sorted(EXPECTED), f"examples and expectations differ: {rule_files}")

with scratch() as d:
    for name, (map_file, min_notes, min_durations, channels, min_programs) in sorted(EXPECTED.items()):
        out = os.path.join(d, name + ".mid")
        args = ["-q", "-s", "1", "-o", out]
        if map_file:
            args += ["-m", os.path.join(EXAMPLES, map_file)]
        rc, _, err = run(args + [os.path.join(EXAMPLES, name)], d)
        check(rc == 0, f"{name}: status {rc} {err!r}")
        if rc != 0:
            continue
        rows = csv_rows(out)
        piece = notes(rows)
        keys = [n[3] for n in piece]
        durations = {n[5] for n in piece}
        check(len(piece) >= min_notes, f"{name}: {len(piece)} notes")
        check(all(24 <= k <= 100 for k in keys), f"{name}: keys {min(keys)}-{max(keys)}")
        check(len(set(keys)) >= 6, f"{name}: only {len(set(keys))} distinct keys")
        check(all(v > 0 for v in durations), f"{name}: notes of no length")
        check(len(durations) >= min_durations, f"{name}: durations {sorted(durations)}")
        check(len({n[1] for n in piece}) == channels, f"{name}: channels {sorted({n[1] for n in piece})}")
        check(len({p[2] for p in programs(rows)}) >= min_programs, f"{name}: programs {programs(rows)[:5]}")
        check(all(10 <= n[4] <= 127 for n in piece), f"{name}: velocities")
        end = max(n[2] + n[5] for n in piece)
        check(96 * 2 * 15 <= end <= 96 * 2 * 240, f"{name}: {end} ticks long")  # 15 s to 4 min at 120

    # The stacks example needs its map file: without it T, D and V do nothing.
    out = os.path.join(d, "nostacks.mid")
    run(["-q", "-s", "1", "-o", out, os.path.join(EXAMPLES, "stacks.qv")], d)
    check(len({n[5] for n in notes(csv_rows(out))}) == 1, "stacks without the map file vary durations")

finish()
