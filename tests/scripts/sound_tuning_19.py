"""A Scala tuning sounds: a row of notes rendered to WAV in 19-tone equal temperament
(--tuning with tuning messages, and --tuning-bend with pitch bends) is measured note by
note, and each note's fundamental lies within 3 cents of the scale's pitch for its key.
The notes are played on a SoundFont made here of one pure, exactly tuned sine: the
General MIDI fonts' own samples are up to 20 cents out of tune. A bad scale file stops
the run with its line named and nothing written. Skipped without FluidSynth."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "lib"))
from render_support import check, csv_rows, finish, notes, run, scratch, write  # noqa: E402
from sound_support import fundamental, samples, sine_soundfont  # noqa: E402

TICK_SECONDS = 0.5 / 96  # 120 beats per minute, 96 ticks a quarter note

with scratch() as d:
    soundfont = os.path.join(d, "sine.sf2")
    with open(soundfont, "wb") as f:
        f.write(sine_soundfont())
    # One voice stepping up through the keys, a second for each note.
    write(d, "row.ls", "0\n0\n10\nFFFFFFFFFFFFFFFFFFF\n")
    write(d, "row.ini", "scale=twelvetone\npitch=y\n")
    write(d, "19.scl", "! 19.scl\n19-tone equal temperament\n 19\n!\n" +
          "".join("%.5f cents\n" % (1200 * i / 19) for i in range(1, 20)))
    for mode in ([], ["--tuning-bend"]):
        name = "bend" if mode else "messages"
        rc, _, err = run(["-q", "-s", "1", "-m", "row.ini", "--tuning", "19.scl", "--soundfont", soundfont,
                          "--wav", name + ".wav", "-o", name + ".mid"] + mode + ["row.ls"], d)
        if rc != 0 and "FluidSynth" in err and "library" in err:
            print("no FluidSynth library: skipped")
            sys.exit(77)
        check(rc == 0, f"{name}: status {rc} {err!r}")
        if rc != 0:
            continue
        signal, rate = samples(os.path.join(d, name + ".wav"))
        played = notes(csv_rows(os.path.join(d, name + ".mid")))
        check(len(played) == 19, f"{name}: {len(played)} notes")
        keys = sorted({n[3] for n in played})
        check(not mode and len(keys) >= 15 or bool(mode), f"{name}: only keys {keys}")
        worst = 0.0
        # Without the bends the keys are the piece's own; with them, the nearest keys: the
        # pitch a note should have comes from the piece rendered with tuning messages.
        for index, (track, channel, start, key, velocity, duration) in enumerate(played):
            wanted_key = messages_keys[index] if mode else key
            expected = 261.6255653 * 2 ** ((wanted_key - 60) / 19)
            off = fundamental(signal, rate, start * TICK_SECONDS, duration * TICK_SECONDS, expected)
            worst = max(worst, abs(off))
            check(abs(off) <= 3.0, f"{name}: key {wanted_key} sounds {off:+.1f} cents from {expected:.2f} Hz")
        print(f"{name}: worst {worst:.2f} cents over {len(played)} notes")
        if not mode:
            messages_keys = [n[3] for n in played]

    # A map file's tuning line (found beside the map file) writes the same tuning.
    os.mkdir(os.path.join(d, "maps"))
    write(d, "maps/row19.ini", "scale=twelvetone\npitch=y\ntuning=../19.scl\n")
    run(["-q", "-s", "1", "-m", "maps/row19.ini", "-o", "mapped.mid", "row.ls"], d)
    def tuning_rows(name):
        return [r for r in csv_rows(os.path.join(d, name)) if r[2] in ("System_exclusive", "Control_c")]
    check(tuning_rows("mapped.mid") == tuning_rows("messages.mid") and tuning_rows("mapped.mid"),
          "the map file's tuning line differs from --tuning")
    # Its tuningbend line writes the bends of --tuning-bend, with --tuning too.
    write(d, "maps/bend19.ini", "scale=twelvetone\npitch=y\ntuning=../19.scl\ntuningbend=1\n")
    write(d, "bendonly.ini", "scale=twelvetone\npitch=y\ntuningbend=1\n")
    run(["-q", "-s", "1", "-m", "maps/bend19.ini", "-o", "mapbend.mid", "row.ls"], d)
    run(["-q", "-s", "1", "-m", "bendonly.ini", "--tuning", "19.scl", "-o", "optbend.mid", "row.ls"], d)
    def bend_rows(name):
        return [r for r in csv_rows(os.path.join(d, name)) if r[2] in ("Pitch_bend_c", "Note_on_c")]
    check(any(r[2] == "Pitch_bend_c" for r in bend_rows("bend.mid")), "--tuning-bend wrote no bends")
    for name in ("mapbend.mid", "optbend.mid"):
        check(bend_rows(name) == bend_rows("bend.mid") and
              not [r for r in csv_rows(os.path.join(d, name)) if r[2] == "System_exclusive"],
              "%s: the map file's tuningbend line differs from --tuning-bend" % name)
    # Without a tuning the file has no tuning messages at all.
    run(["-q", "-s", "1", "-m", "row.ini", "-o", "plain.mid", "row.ls"], d)
    check(not tuning_rows("plain.mid"), "tuning messages without a tuning")

    # Bad scale files: the line and what is wrong, status 1, no file written.
    bad = {
        "count.scl": ("x\n 3\n100.0\n200.0\n", "count.scl: the count on line 2 says 3 pitches, the file has 2"),
        "zero.scl": ("x\n 2\n0/1\n2/1\n", "zero.scl:3: a ratio must be above zero: '0/1'"),
        "negative.scl": ("x\n 2\n-3/2\n2/1\n", "negative.scl:3: a ratio must be above zero: '-3/2'"),
        "word.scl": ("! c\nx\n 2\n! c\nabc\n2/1\n", "word.scl:5: not a number: 'abc'"),
    }
    for file_name, (text, message) in bad.items():
        write(d, file_name, text)
        rc, _, err = run(["-q", "--tuning", file_name, "--wav", "bad.wav", "-o", "bad.mid", "--production",
                          "bad.txt", "row.ls"], d)
        check(rc == 1 and message in err, f"{file_name}: status {rc}, said {err!r}")
        check(not any(os.path.exists(os.path.join(d, f)) for f in ("bad.wav", "bad.mid", "bad.txt")),
              f"{file_name}: a file was written")
finish()
