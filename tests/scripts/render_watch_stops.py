"""quarv-render --watch and --play stop a render that would run for hours: Ctrl-C, SIGTERM
and SIGHUP end the program during the production, and in --watch a newer save stops the
render of the old one and is rendered at once. A folder renamed away and made again is
watched anew, with a line saying it was gone. No sound is needed: the renders never get
as far as playing."""
import os
import queue
import signal
import subprocess
import sys
import threading

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "lib"))
from render_support import RENDER, check, finish, scratch  # noqa: E402

# Two symbols that swap on every pass: the production never settles and never grows.
ENDLESS = "2000000000\n90\n10\nAB\nA=B\nB=A\n@\n"
SHORT = "1\n90\n10\nF\nF=FF\n@\n"


def save(path, text):
    with open(path + ".new", "w") as f:
        f.write(text)
    os.rename(path + ".new", path)


class Run:
    def __init__(self, args, cwd):
        self.proc = subprocess.Popen([RENDER] + args, cwd=cwd, stdout=subprocess.PIPE,
                                     stderr=subprocess.PIPE, text=True)
        self.lines = queue.Queue()
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        for line in self.proc.stdout:
            self.lines.put(line.rstrip("\n"))

    def line(self, what):
        try:
            return self.lines.get(timeout=30)
        except queue.Empty:
            return "(no line for %s)" % what

    def computing(self):
        """Waits until the process has spent a further half second of processor time, which
        only a render does (a wait for a save takes none); false if it ends first."""
        def cpu():
            with open("/proc/%d/stat" % self.proc.pid) as f:
                fields = f.read().rsplit(")", 1)[1].split()
            return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")
        try:
            start = cpu()
            while cpu() < start + 0.5:
                if self.proc.poll() is not None:
                    return False
            return True
        except OSError:
            return False

    def ends(self, what):
        """Waits for the exit; a process that does not end is killed and counts as a fault."""
        try:
            return self.proc.wait(timeout=30)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()
            check(False, what + ": did not end")
            return None


with scratch() as work:
    music = os.path.join(work, "music")
    os.mkdir(music)
    rules = os.path.join(music, "w.ls")

    # A newer save stops the endless render and is rendered; a signal ends the watch.
    save(rules, ENDLESS)
    run = Run(["-q", "-s", "1", "--watch", rules], work)
    check(run.computing(), "the endless render was never seen running")
    save(rules, SHORT)
    got = run.line("the stopped render")
    check(got == "w.ls: stopped for a newer save", "a newer save: " + got)
    got = run.line("the newer save")
    check(got.startswith("w.ls: seed 1, 2 notes, "), "the newer save's render: " + got)

    # The folder renamed away: a line says so; a new folder of that name is watched.
    os.rename(music, music + ".old")
    got = run.line("the lost folder")
    check(got == "w.ls: its folder %s is gone; waiting for one of that name" % music,
          "the lost folder: " + got)
    os.mkdir(music)
    save(rules, SHORT.replace("90", "45"))
    got = run.line("the save in the new folder")
    check(got.startswith("w.ls: seed 1, 2 notes, "), "the save in the new folder: " + got)
    save(rules, ENDLESS)
    check(run.computing(), "the second endless render was never seen running")
    run.proc.send_signal(signal.SIGTERM)
    status = run.ends("--watch under SIGTERM")
    check(status == 128 + signal.SIGTERM, "--watch ended by SIGTERM: status %s" % status)

    # --play: the endless production stops on each signal; no MIDI file is written.
    for sig in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP):
        midi = os.path.join(work, "endless.mid")
        run = Run(["-s", "1", "--play", "-o", midi, rules], work)
        # The seed line comes before the production starts.
        err = run.proc.stderr.readline()
        check(err.startswith("Seed: 1"), "the seed line before the production: " + err)
        run.proc.send_signal(sig)
        status = run.ends("--play under %s" % sig.name)
        check(status == 128 + sig, "--play stopped by %s: status %s" % (sig.name, status))
        check(not os.path.exists(midi), "--play stopped by %s wrote a MIDI file" % sig.name)

finish()
