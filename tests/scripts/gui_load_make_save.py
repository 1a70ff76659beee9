"""Load Rules through the file selector ("Can't find" and Try again included), then
Load, Make & Interpret with the production dialog's Continue, and the piece saved through
"&Save interpretation as MIDI": midicsv must read the notes back; and the same notes
saved as a score through "Save interpretation as Music&XML"."""

import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "gui"))
from quarv_gui import Quarv, enabled_icons, icon_centre  # noqa: E402

DATA = os.environ.get("QUARV_TEST_DATA", os.path.join(os.path.dirname(__file__), "..", "data"))
LOADED = {"load rules", "load make interpret", "make production", "remake interpret",
          "mutate", "mutate remake", "save rules", "edit file", "edit memory", "quit"}

with Quarv("loadmake", args=["-q"], files=[os.path.join(DATA, "gui_plant.ls")]) as q:
    q.wait_window()
    q.key("Return")

    # A name that does not exist: "Can't find", then Try again with the right one.
    q.click(*icon_centre("load rules"), opens=True)
    q.type("missing.ls")
    q.key("Return")
    q.wait_alert("Can't find")
    assert "missing.ls" in q.alerts()
    q.key("t", opens=True)
    q.key(*["BackSpace"] * len("missing.ls"), pause=0.05)
    q.type("gui_plant.ls")
    q.key("Return")
    icons = enabled_icons(q.window_shot("loaded"))
    assert icons == LOADED, icons

    # Load, Make & Interpret: the selector proposes the loaded file, the dialog continues.
    q.click(*icon_centre("load make interpret"), opens=True)
    q.key("Return", opens=True)   # the file selector
    q.key("Return", opens=True)  # the production dialog: Continue; the map editor opens
    since = len(q.events())
    q.key("Return")   # the map editor: Done
    q.wait_event("&Tempo", since)  # Auto Play opens the player: close it
    q.key("x")
    view = q.window_shot("interpreted")
    icons = enabled_icons(view)
    assert {"interpret", "reinterpret", "play", "save midi"} <= icons, icons
    # The note pass drew the plant: many pixels of the canvas differ from its paper.
    paper = view.pixel(120, 30)
    inked = sum(1 for y in range(24, 470, 2) for x in range(112, 628, 2) if view.pixel(x, y) != paper)
    assert inked > 500, "nothing drawn: %d" % inked

    # Ctrl-D saves the drawing, Ctrl-P the whole screen, each under its first free name.
    q.key("ctrl+d")
    q.wait_alert("Drawing saved to|draw000.PCX")
    q.key("Return")
    q.key("ctrl+p")
    q.wait_alert("Screen saved to|scrdmp00.PCX")
    q.key("Return")
    size = subprocess.run(["identify", "-format", "%w %h", q.wait_file("scrdmp00.PCX")],
                          capture_output=True, text=True, check=True).stdout
    assert size == "640 480", size
    q.wait_file("draw000.PCX")

    q.key("alt+p")
    q.key("s", opens=True)  # &Save interpretation as MIDI
    q.key("Return")  # accept the proposed gui_plant.mid
    midi = q.wait_file("gui_plant.mid")
    csv = subprocess.run(["midicsv", midi], capture_output=True, text=True, check=True).stdout
    assert "Quarv v0.7b: gui_plant.ls : recursions=3, angle=22.50, Map file: default " in csv, csv[:400]
    notes = [line for line in csv.splitlines() if "Note_on_c" in line]
    assert len(notes) == 512, len(notes)  # 8 F per rewrite: 8^3 moves, each one note
    assert len({line.split(",")[4] for line in notes}) > 3, "all notes have the same pitch"

    # Save interpretation as Music&XML beside it: the same 512 notes as a score.
    q.key("alt+p")
    q.key("x", opens=True)
    q.key("Return")  # accept the proposed gui_plant.musicxml
    score = q.wait_file("gui_plant.musicxml")
    with open(score) as f:
        text = f.read()
    assert text.count("<pitch>") - text.count('<tie type="stop"/>') == 512, "score notes"
    assert "<work-title>gui_plant.ls</work-title>" in text

    q.key("Escape")
    q.wait_alert("Really want to quit?")
    q.key("y")
    assert q.wait_exit() == 0

print("1 passed, 0 failed")
