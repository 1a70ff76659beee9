"""quarv-render --variations and the vector and scaled pictures: every variation is the
piece a single run with its seed makes, in parallel or not; the index and the contact
sheet list them, a failed one costs only its row, Ctrl-C keeps what was finished; SVG
pictures are well-formed and follow the bitmap's path; --picture-scale enlarges."""
import csv
import os
import re
import signal
import subprocess
import sys
import time
import xml.dom.minidom

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "lib"))
from render_support import RENDER, SOURCE, check, csv_rows, finish, notes, run, scratch, write  # noqa: E402

STOCHASTIC = os.path.join(SOURCE, "examples", "stochastic.qv")
PLANT = os.path.join(SOURCE, "examples", "plant.ls")
# Seeds that take the first rule fail with an unmatched "]"; the others make a piece.
SOMETIMES = "1\n30\n5\n" + "A" * 20 + "\nA (0.03) = F]\nA = FF\n@\n"


def read_index(folder):
    with open(os.path.join(folder, "index.csv"), newline="") as f:
        return list(csv.DictReader(f))


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    check(head[:8] == b"\x89PNG\r\n\x1a\n", "%s is a PNG" % path)
    return int.from_bytes(head[16:20], "big"), int.from_bytes(head[20:24], "big")


def same_as_single_runs(work):
    """Seeds 7..10 in two processes and in one: the files of single runs, byte for byte."""
    for jobs in ("2", "1"):
        out = os.path.join(work, "batch" + jobs)
        status, _, err = run(["--variations", "4", "-s", "7", "-j", jobs, "--picture", "png",
                              "--out-dir", out, STOCHASTIC], work)
        check(status == 0, "-j %s: status %d, %s" % (jobs, status, err))
        check("Seed: 7" in err, "the first seed is printed: %r" % err)
        rows = read_index(out)
        check([r["seed"] for r in rows] == ["7", "8", "9", "10"], "index seeds: %r" % rows)
        check([r["file"] for r in rows] == ["stochastic-%d.mid" % s for s in (7, 8, 9, 10)],
              "index files: %r" % rows)
        for seed in (7, 10):
            single = os.path.join(work, "single-%d" % seed)
            status, _, _ = run(["-q", "-s", str(seed), "-o", single + ".mid", "--picture",
                                single + ".png", STOCHASTIC], work)
            for ext in (".mid", ".png"):
                with open(single + ext, "rb") as a, open(os.path.join(out, "stochastic-%d%s" % (seed, ext)), "rb") as b:
                    check(a.read() == b.read(), "-j %s seed %d: %s as a single run" % (jobs, seed, ext))
        row = rows[0]
        sounding = notes(csv_rows(os.path.join(out, "stochastic-7.mid")))
        keys = [n[3] for n in sounding]
        check(row["status"] == "ok" and int(row["notes"]) == len(sounding) and
              int(row["segments"]) > 0 and float(row["seconds"]) > 0 and
              (int(row["lowest"]), int(row["highest"])) == (min(keys), max(keys)) and
              row["channels"] == str(len({n[1] for n in sounding})), "figures of a row: %r" % row)
        w, h = png_size(os.path.join(out, "sheet.png"))
        check(w > 300 and h > 300, "a 2 x 2 sheet: %dx%d" % (w, h))
        check(not [n for n in os.listdir(out) if n.startswith(".")], "no hidden files left in %s" % out)


def failures_cost_their_row(work):
    rules = write(work, "sometimes.ls", SOMETIMES)
    out = os.path.join(work, "mixed")
    status, _, err = run(["-q", "--variations", "12", "-s", "1000", "--out-dir", out, rules], work)
    rows = read_index(out)
    bad = [r for r in rows if r["status"] != "ok"]
    good = [r for r in rows if r["status"] == "ok"]
    check(status == 1 and len(rows) == 12 and bad and good, "mixed batch: %d, %r" % (status, rows))
    check(all("Pop from empty stack" in r["status"] for r in bad), "error texts: %r" % bad)
    check(all(r["file"] == "" for r in bad) and
          all(r["file"] == "sometimes-%s.mid" % r["seed"] for r in good), "file column: %r" % rows)
    check(all(os.path.exists(os.path.join(out, "sometimes-%s.mid" % r["seed"])) for r in good) and
          not any(os.path.exists(os.path.join(out, "sometimes-%s.mid" % r["seed"])) for r in bad),
          "MIDI files of the good rows only")
    check(os.path.exists(os.path.join(out, "sheet.png")), "a sheet without pictures asked for")
    # An index that cannot be written is told with the reason.
    blocked = os.path.join(work, "blocked")
    os.makedirs(os.path.join(blocked, "index.csv"))
    status, _, err = run(["-q", "--variations", "2", "-s", "1000", "--out-dir", blocked, rules], work)
    check(status == 1 and "Can't write %s/index.csv: Is a directory" % blocked in err,
          "a failed index: %d %r" % (status, err))


def slices_and_warnings(work):
    out = os.path.join(work, "slice")
    status, _, err = run(["--variations", "8", "--first", "2", "--count", "3", "-s", "100",
                          "--out-dir", out, PLANT], work)
    check(status == 0, "slice: %d %s" % (status, err))
    check([r["seed"] for r in read_index(out)] == ["102", "103", "104"], "the slice's seeds")
    check("all variations will be the same" in err, "deterministic rules are warned of: %r" % err)
    status, _, err = run(["--variations", "2", "--mutate", "3", "-s", "1", "--out-dir", out, PLANT], work)
    check("will be the same" not in err, "no warning with --mutate")
    for args in (["--variations", "2", PLANT], ["--variations", "2", "--out-dir", out, "--picture", "x.png", PLANT],
                 ["--out-dir", out, PLANT], ["--variations", "2", "--out-dir", out, "-o", "x.mid", PLANT],
                 ["--picture-scale", "9", "--picture", "x.png", PLANT]):
        status, _, err = run(args, work)
        check(status == 2 and err.startswith("quarv-render: "), "bad options %r: %d %r" % (args, status, err))


def interrupted_batch(work):
    """Ctrl-C once the second variation has begun (one process: the first is finished):
    status 130, the finished files indexed, the cut one removed. SIGTERM (timeout, service
    managers) and SIGHUP do the same, sent to the whole group or to the batch alone, with
    the status of their signal; no hidden file is left."""
    rules = write(work, "slow.ls", "7\n25\n10\nX\nX=F+[[X]-X]-F[-FX]+X\nF=FF\n@\n")
    for sig, group in ((signal.SIGINT, True), (signal.SIGTERM, False), (signal.SIGTERM, True),
                       (signal.SIGHUP, False)):
        what = "%s to the %s" % (sig.name, "group" if group else "batch")
        out = os.path.join(work, "stopped-%s-%d" % (sig.name, group))
        proc = subprocess.Popen([RENDER, "-q", "--variations", "400", "-j", "1", "--mutate", "1",
                                 "--out-dir", out, rules], cwd=work, start_new_session=True,
                                stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        deadline = time.time() + 60
        while time.time() < deadline and not (
                os.path.isdir(out) and len([n for n in os.listdir(out) if n.endswith(".mid")]) >= 2):
            time.sleep(0.05)
        if group:
            os.killpg(proc.pid, sig)
        else:
            proc.send_signal(sig)
        _, err = proc.communicate(timeout=60)
        check(proc.returncode == 128 + sig, "status after %s: %d %r" % (what, proc.returncode, err))
        rows = read_index(out)
        mids = sorted(n for n in os.listdir(out) if n.endswith(".mid"))
        check(rows and len(rows) < 400, "%s: some rows, not all: %d" % (what, len(rows)))
        # A mutation can break the rules (a failed row has no MIDI file): files and good rows
        # agree.
        good = [r for r in rows if r["status"].startswith("ok")]
        check(mids == sorted("slow-%s.mid" % r["seed"] for r in good),
              "%s: files and rows agree: %r, rows %r" % (what, mids[:5], rows[:5]))
        hidden = [n for n in os.listdir(out) if n.startswith(".")]
        check(not hidden, "%s left hidden files: %r" % (what, hidden[:5]))


def capped_sheet(work):
    """The contact sheet shows at most the first 1000 variations, and says so; the index
    lists them all."""
    rules = write(work, "small.ls", "2\n25\n10\nF\nF(0.5)=F[+F]F\nF=F[-F]\n@\n")
    sizes = {}
    for count in (1000, 1003):
        out = os.path.join(work, "sheet-%d" % count)
        status, _, err = run(["-q", "-s", "1", "--variations", str(count), "--out-dir", out, rules],
                             work)
        check(status == 0, "%d variations: %d %r" % (count, status, err))
        check(len(read_index(out)) == count, "%d variations: the index lists them all" % count)
        sizes[count] = png_size(os.path.join(out, "sheet.png"))
        said = "sheet.png shows the first 1000 of the 1003 variations" in err
        check(said == (count > 1000), "%d variations: the cap said %r" % (count, err))
    check(sizes[1003] == sizes[1000], "the sheet of 1003 is that of 1000: %r" % sizes)


def vector_and_scaled_pictures(work):
    svg = os.path.join(work, "plant.svg")
    status, _, err = run(["-q", "-s", "1", "-o", "a.mid", "--picture", svg, PLANT], work)
    check(status == 0, "svg: %s" % err)
    run(["-q", "-s", "1", "-o", "b.mid", PLANT], work)
    with open(os.path.join(work, "a.mid"), "rb") as a, open(os.path.join(work, "b.mid"), "rb") as b:
        check(a.read() == b.read(), "the MIDI file does not depend on the SVG")
    doc = xml.dom.minidom.parse(svg)
    root = doc.documentElement
    check(root.tagName == "svg" and len(root.getAttribute("viewBox").split()) == 4, "svg root")
    paths = doc.getElementsByTagName("path")
    check(len(paths) > 10, "paths: %d" % len(paths))
    numbers = re.findall(r"-?\d+(?:\.\d+)?", " ".join(p.getAttribute("d") for p in paths))
    check(all(len(n.split(".")[1]) <= 2 for n in numbers if "." in n), "at most two decimals")
    check(all(re.fullmatch("#[0-9a-f]{6}", p.getAttribute("stroke")) for p in paths), "colours")
    status, _, _ = run(["-q", "-s", "1", "-o", "c.mid", "--picture", "one.png", PLANT], work)
    status, _, _ = run(["-q", "-s", "1", "-o", "c.mid", "--picture", "three.png", "--picture-scale", "3", PLANT], work)
    w1, h1 = png_size(os.path.join(work, "one.png"))
    w3, h3 = png_size(os.path.join(work, "three.png"))
    check(abs(w3 - 3 * w1) <= 16 and abs(h3 - 3 * h1) <= 16, "scale 3: %dx%d from %dx%d" % (w3, h3, w1, h1))


with scratch() as work:
    same_as_single_runs(work)
    failures_cost_their_row(work)
    slices_and_warnings(work)
    interrupted_batch(work)
    capped_sheet(work)
    vector_and_scaled_pictures(work)
finish()
