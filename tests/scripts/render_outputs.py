"""What quarv-render writes: the production file, --make-only, the mutated rules, the
seed rule, the title line, the tempo, and the three MIDI save options."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "lib"))
from render_support import (check, csv_rows, finish, notes, programs, run, scratch,  # noqa: E402
                            text_events, tracks, write)


def read(folder, name, mode="r"):
    with open(os.path.join(folder, name), mode) as f:
        return f.read()


def exists(folder, name):
    return os.path.exists(os.path.join(folder, name))


def tempo_of(rows):
    return [int(r[3]) for r in rows if r[2] == "Tempo"]


with scratch() as d:
    write(d, "koch.ls", "2\n90\n10\nF\nF=F+F\n@\n")
    write(d, "bush.ls", "3\n22.5\n10\nF\nF(0.5)=F[+F]F\nF(0.6)=F[-F]F\nF=F[c(12)+F]F\n")
    # Two programs on one channel: the stem on program 0, the branches on program 40.
    write(d, "duet.ls", "2\n30\n10\nF\nF=F[c(40)+F]F\n")
    write(d, "seeded.ini", "randomseed=777\ntempo=90\n")

    # --production writes the production and one newline; --make-only stops there.
    rc, out, err = run(["-q", "--make-only", "--production", "koch.out", "koch.ls"], d)
    check(rc == 0, f"--make-only: status {rc} {err!r}")
    check(exists(d, "koch.out") and read(d, "koch.out") == "F+F+F+F\n", "production file content")
    check(not exists(d, "koch.mid"), "--make-only wrote a MIDI file")
    # -d replaces the depth, so the production changes with it.
    rc, out, err = run(["-q", "-d", "0", "--make-only", "--production", "zero.out", "koch.ls"], d)
    check(rc == 0 and read(d, "zero.out") == "F\n", "depth 0 gives the axiom")
    # A failed production writes no production file and --make-only then fails.
    rc, out, err = run(["-q", "-S0", "--make-only", "--production", "none.out", "koch.ls"], d)
    check(rc == 1 and not exists(d, "none.out"), f"failed production: {rc}, file written")
    # The production file is written even when the passes fail later.
    write(d, "still.ls", "0\n10\n10\n+f-f\n")
    rc, out, err = run(["-q", "--production", "still.out", "still.ls"], d)
    check(rc == 1 and read(d, "still.out") == "+f-f\n", "production kept after a failed pass")

    # The default MIDI file is the rule file with the extension mid; the title line names
    # the rule file, depth text, angle and "default" as the map file.
    rc, out, err = run(["-q", "koch.ls"], d)
    check(rc == 0 and exists(d, "koch.mid"), f"default MIDI file name: {rc} {err!r}")
    rows = csv_rows(os.path.join(d, "koch.mid"))
    check(text_events(rows) == ["Quarv v0.7b: koch.ls : recursions=2, angle=90.00, Map file: default "],
          f"title line: {text_events(rows)}")
    check(tempo_of(rows) == [500000], f"default tempo: {tempo_of(rows)}")
    check(len(notes(rows)) == 4, f"four notes: {notes(rows)}")

    # Overrides show in the title; the map file's name part as given; --tempo beats the
    # map file's tempo, which beats 120.
    rc, out, err = run(["-q", "-d", "3", "-a", "45", "-t", "2", "-m", "seeded.ini", "-o", "o.mid", "koch.ls"], d)
    rows = csv_rows(os.path.join(d, "o.mid"))
    check(text_events(rows) == ["Quarv v0.7b: koch.ls : recursions=3, angle=45.00, Map file: seeded.ini "],
          f"title with overrides: {text_events(rows)}")
    check(tempo_of(rows) == [60000000 // 90], f"map file tempo: {tempo_of(rows)}")
    check(len(notes(rows)) == 8, "depth 3 makes eight notes")
    rc, out, err = run(["-q", "--tempo", "60", "-m", "seeded.ini", "-o", "t.mid", "koch.ls"], d)
    check(tempo_of(csv_rows(os.path.join(d, "t.mid"))) == [1000000], "--tempo beats the map file")

    # The seed: -s, else the map file's randomseed, else a clock seed; it is printed.
    rc, out, err = run(["-m", "seeded.ini", "-o", "m1.mid", "bush.ls"], d)
    check(err == "Seed: 777\n", f"map file seed: {err!r}")
    rc, out, err = run(["-s", "778", "-m", "seeded.ini", "-o", "m2.mid", "bush.ls"], d)
    check(err == "Seed: 778\n", f"-s beats the map file: {err!r}")
    rc, out, err = run(["-o", "c.mid", "bush.ls"], d)
    check(rc == 0 and err.startswith("Seed: "), f"clock seed: {err!r}")
    # The same seed gives the identical file; the map file's seed is the same as -s.
    run(["-q", "-s", "777", "-o", "s1.mid", "bush.ls"], d)
    run(["-q", "-s", "777", "-o", "s2.mid", "bush.ls"], d)
    check(read(d, "s1.mid", "rb") == read(d, "s2.mid", "rb"), "same seed, different files")
    s1 = csv_rows(os.path.join(d, "s1.mid"))
    m1 = csv_rows(os.path.join(d, "m1.mid"))
    check(notes(s1) == notes(m1), "map file seed 777 and -s 777 differ")
    productions = set()
    for seed in range(1, 9):
        run(["-q", "-s", str(seed), "--make-only", "--production", "p.out", "bush.ls"], d)
        productions.add(read(d, "p.out"))
    check(len(productions) > 1, "eight seeds gave one production: the rules are not stochastic")

    # --mutate N with --save-mutated: the file holds the mutated rules, the title says
    # "(mutated)", and the saved rules rendered with the same seed give the same piece.
    rc, out, err = run(["-q", "-s", "31", "--mutate", "4", "--save-mutated", "mut.qv",
                        "--production", "mut.out", "-o", "mut.mid", "bush.ls"], d)
    check(rc == 0 and exists(d, "mut.qv"), f"--save-mutated: {rc} {err!r}")
    saved = read(d, "mut.qv")
    check("F" in saved and "=" in saved, f"mutated rules file: {saved!r}")
    title = text_events(csv_rows(os.path.join(d, "mut.mid")))
    check(title and title[0].startswith("Quarv v0.7b: bush.ls (mutated): "), f"mutated title: {title}")
    rc, out, err = run(["-q", "-s", "31", "--production", "again.out", "-o", "again.mid", "mut.qv"], d)
    check(rc == 0 and read(d, "again.out") == read(d, "mut.out"), "saved mutation reads back differently")
    check(notes(csv_rows(os.path.join(d, "again.mid"))) == notes(csv_rows(os.path.join(d, "mut.mid"))),
          "saved mutation sounds different")
    rc, out, err = run(["-q", "-s", "31", "--production", "plain.out", "bush.ls"], d)
    check(read(d, "plain.out") != read(d, "mut.out"), "four mutations changed nothing")
    # Without --mutate the saved rules are the rules as loaded, and nothing says mutated.
    rc, out, err = run(["-q", "-s", "31", "--save-mutated", "same.qv", "-o", "same.mid", "bush.ls"], d)
    check(rc == 0 and "F(0.5)=F[+F]F" in read(d, "same.qv"), "unmutated rules saved")
    check("(mutated)" not in text_events(csv_rows(os.path.join(d, "same.mid")))[0], "unmutated title")

    # --no-text drops the title line; --loops N repeats each list; --split gives a track
    # per (list, program) pair.
    run(["-q", "-o", "plain.mid", "duet.ls"], d)
    run(["-q", "--no-text", "-o", "notext.mid", "duet.ls"], d)
    run(["-q", "--loops", "3", "-o", "loops.mid", "duet.ls"], d)
    run(["-q", "--split", "-o", "split.mid", "duet.ls"], d)
    plain, notext, loops, split = (csv_rows(os.path.join(d, n))
                                   for n in ("plain.mid", "notext.mid", "loops.mid", "split.mid"))
    check(len(text_events(plain)) == 1 and text_events(notext) == [], "--no-text")
    check(notes(notext) == notes(plain), "--no-text changed the notes")
    check(len(notes(loops)) == 3 * len(notes(plain)), f"--loops 3: {len(notes(loops))} vs {len(notes(plain))}")
    plain_keys = [n[3] for n in notes(plain)]
    check([n[3] for n in notes(loops)] == plain_keys * 3, "--loops 3 does not repeat the piece")
    check(tracks(plain) == 2 and tracks(split) == 3, f"tracks: {tracks(plain)} plain, {tracks(split)} split")
    split_programs = {}
    for track, channel, program in programs(split):
        split_programs.setdefault(track, set()).add(program)
    check(sorted(map(sorted, split_programs.values())) == [[0], [40]], f"split programs: {split_programs}")
    split_channels = {n[1] for n in notes(split)}
    check(len(split_channels) == 2, f"split tracks share a channel: {split_channels}")
    check(sorted(n[3] for n in notes(split)) == sorted(plain_keys), "--split lost or added notes")

finish()
