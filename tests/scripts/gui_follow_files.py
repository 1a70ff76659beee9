"""Follow files (-W) as a composer uses it: Quarv shows and plays the piece while another
program saves the rule file. A save by write-and-rename redraws the drawing; a save in
place while the player window runs replaces the piece it plays (heard through the capture
driver) from the tick it stood at; a broken save keeps the last piece and puts the error on
the status line, and so does a save that empties the file; closing the player shows the
drawing of the last piece. No dialog or alert
opens on the way."""

import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "gui"))
from capture_log import midi_lists, now, read_sessions, schedule  # noqa: E402
from quarv_gui import BUILD_DIR, Quarv, icon_centre  # noqa: E402

DATA = os.environ.get("QUARV_TEST_DATA", os.path.join(os.path.dirname(__file__), "..", "data"))
SECOND = "3\n30\n1\nF\nF=FF-[-F+F+F]+[+F-F-F]\n@\n"
THIRD = "3\n25.7\n1\nF\nF=F[+F]F[-F]F\n@\n"
BROKEN = "3\n25.7\n1\nF\nF(1=F[+F]F\n@\n"
MS_PER_TICK = 60000.0 / (120 * 96)


def note_ons(path):
    """The note on messages of the piece a rule file makes, rendered by quarv-render."""
    midi = path + ".mid"
    subprocess.run([os.path.join(BUILD_DIR, "quarv-render"), "-q", "-s", "1", "-o", midi, path], check=True)
    lists, _ = midi_lists(midi)
    return {m for events in lists for _, m in events if m.startswith("9")}


def drawing(q, label):
    """The pixels of the drawing area, as a set of coloured points."""
    view = q.window_shot(label)
    paper = view.pixel(120, 30)
    return {(x, y) for y in range(24, 470, 2) for x in range(112, 628, 2) if view.pixel(x, y) != paper}


scratch = tempfile.mkdtemp(prefix="quarv-follow-")
versions = {}
for name, text in (("second", SECOND), ("third", THIRD)):
    with open(os.path.join(scratch, name + ".ls"), "w") as f:
        f.write(text)
    versions[name] = note_ons(os.path.join(scratch, name + ".ls"))
third_lists, _ = midi_lists(os.path.join(scratch, "third.ls.mid"))
assert versions["second"] - versions["third"] and versions["third"] - versions["second"], \
    "the two versions must sound different"

midi_log = os.path.join(scratch, "capture.log")
status_log = os.path.join(scratch, "status.log")
with Quarv("follow", args=["-MCAPT", "-W"], files=[os.path.join(DATA, "gui_plant.ls")],
           env={"QUARVMIDILOG": midi_log, "QUARVSTATUSLOG": status_log}) as q:
    rule_file = os.path.join(q.workdir, "gui_plant.ls")

    def statuses():
        if not os.path.exists(status_log):
            return []
        with open(status_log) as f:
            return [line.rstrip("\n") for line in f]

    def wait_status(prefix, count):
        q._wait(lambda: sum(1 for s in statuses() if s.startswith(prefix)) >= count, 20,
                "no status %r; statuses: %r" % (prefix, statuses()[-5:]))

    def save_in_place(text):
        with open(rule_file, "w") as f:
            f.write(text)

    def save_by_rename(text):
        with open(rule_file + ".tmp", "w") as f:
            f.write(text)
        os.rename(rule_file + ".tmp", rule_file)

    q.wait_window()
    q.key("Return")
    q.click(*icon_centre("load rules"))
    q.type("gui_plant.ls")
    q.key("Return")
    q.click(*icon_centre("load make interpret"))
    q.key("Return")   # the file selector proposes the loaded file
    q.key("Return", opens=True)  # the production dialog: Continue; the map editor opens
    q.key("Return")   # the map editor: Done; Auto Play opens the player
    q._wait(lambda: os.path.exists(midi_log) and "# player opened" in open(midi_log).read(), 20,
            "the player did not open")
    q.key("x")
    alerts = q.alerts()
    first = drawing(q, "first")

    # Write-and-rename with the player closed: a new drawing, no dialog.
    save_by_rename(SECOND)
    wait_status("gui_plant.ls saved: ", 1)
    second = drawing(q, "second")
    assert len(second) > 500 and len(second ^ first) > 200, "the drawing did not change"
    assert q.alerts() == alerts, "an alert opened: %r" % q.alerts()[len(alerts):]

    # In place with the player open: it plays the new piece on.
    q.click(*icon_centre("play"))
    q._wait(lambda: len(read_sessions(midi_log)) == 2, 20, "the player did not open again")
    q._wait(lambda: sum(1 for _, m in read_sessions(midi_log)[1].messages if m.startswith("9")) > 10, 20,
            "the player plays nothing")
    written = now()
    # What the player sent before the save, by count: the save is read at once, and the
    # log's milliseconds can stamp the first messages after it at the moment before.
    sent_before = len(read_sessions(midi_log)[1].messages)
    save_in_place(THIRD)
    wait_status("gui_plant.ls saved: ", 2)
    replaced = now()

    def ons_after(moment):
        session = read_sessions(midi_log)[1]
        return [m for ms, m in session.messages if ms > session.log_time(moment) and m.startswith("9")]
    q._wait(lambda: len(ons_after(replaced)) >= 30, 30, "the player stopped after the save")
    heard = set(ons_after(replaced))
    assert heard <= versions["third"], "after the save the player sent %r" % (heard - versions["third"])
    assert heard - versions["second"], "the player still plays the old piece"
    # It goes on from the tick it stood at: after the rewind's pans the seek sends the
    # new piece's program changes up to there, and every note before that tick has one.
    session = read_sessions(midi_log)[1]
    after = [m for _, m in session.messages[sent_before:]]
    at = next(i for i, m in enumerate(after) if m.endswith(" 0A 43"))
    while after[at].endswith(" 0A 43"):
        at += 1
    sent = 0
    while after[at + sent].startswith("C"):
        sent += 1
    stood_at = session.log_time(written) / MS_PER_TICK
    before = [t for t, m in schedule(third_lists) if m.startswith("C") and t <= stood_at - 100]
    assert sent >= max(4, len(before)), \
        "the new piece started from tick 0 (%d program changes, %d before tick %d)" % (sent, len(before), stood_at)

    # A broken save: the error on the status line, the last piece plays on.
    save_in_place(BROKEN)
    wait_status("gui_plant.ls: production failed: Badly formed stochastic rule", 1)
    broken = now()
    q._wait(lambda: len(ons_after(broken)) >= 20, 30, "the player stopped after the broken save")
    assert set(ons_after(broken)) <= versions["third"], "the broken save changed the piece"
    assert q.alerts() == alerts, "an alert opened: %r" % q.alerts()[len(alerts):]

    # An emptied file (an editor truncates before it writes) is a broken save too.
    save_in_place("")
    wait_status("gui_plant.ls: the file is empty", 1)
    emptied = now()
    q._wait(lambda: len(ons_after(emptied)) >= 20, 30, "the player stopped after the emptied file")
    assert set(ons_after(emptied)) <= versions["third"], "the emptied file changed the piece"

    # Closing the player shows what the main window missed: the status line, and the
    # drawing of the piece that played last.
    q.key("x")
    wait_status("gui_plant.ls: the file is empty", 2)
    third = drawing(q, "third")
    assert len(third) > 100 and len(third ^ second) > 200, \
        "the drawing was not brought up to date (%d points, %d differ)" % (len(third), len(third ^ second))
    q.key("Escape")
    q.wait_alert("Really want to quit?")
    q.key("y")
    assert q.wait_exit() == 0

shutil.rmtree(scratch)
print("1 passed, 0 failed")
