"""A Scala tuning sounds: a row of notes rendered to WAV in 19-tone equal temperament
(--tuning with tuning messages, and --tuning-bend with pitch bends) is measured note by
note, and each note's fundamental lies within 3 cents of the scale's pitch for its key.
The notes are played on a SoundFont made here of one pure, exactly tuned sine: the
General MIDI fonts' own samples are up to 20 cents out of tune. A bad scale file stops
the run with its line named and nothing written. Skipped without FluidSynth."""
import cmath
import math
import os
import struct
import sys
import wave

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "lib"))
from render_support import check, csv_rows, finish, notes, run, scratch, write  # noqa: E402

TICK_SECONDS = 0.5 / 96  # 120 beats per minute, 96 ticks a quarter note


def samples(path):
    """The left channel of a 16-bit stereo WAV file and its rate."""
    with wave.open(path) as w:
        rate, frames = w.getframerate(), w.readframes(w.getnframes())
    values = struct.unpack("<%dh" % (len(frames) // 2), frames)
    return values[0::2], rate


def magnitude(window, rate, frequency):
    """|DTFT| of the windowed samples at frequency (Hz)."""
    step = cmath.exp(-2j * math.pi * frequency / rate)
    turn, total = 1 + 0j, 0j
    for value in window:
        total += value * turn
        turn *= step
    return abs(total)


def fundamental(signal, rate, start, length, expected):
    """The frequency of the strongest peak within a half step of expected, in the middle of
    a note: a coarse search, then golden-section steps down to a tenth of a cent."""
    begin = int((start + 0.25 * length) * rate)
    count = int(0.5 * length * rate)
    window = [signal[begin + i] * (0.5 - 0.5 * math.cos(2 * math.pi * i / count)) for i in range(count)]
    cents = [c for c in range(-100, 101, 4)]
    best = max(cents, key=lambda c: magnitude(window, rate, expected * 2 ** (c / 1200)))
    low, high = best - 4.0, best + 4.0
    ratio = (math.sqrt(5) - 1) / 2
    while high - low > 0.1:
        a = high - ratio * (high - low)
        b = low + ratio * (high - low)
        if magnitude(window, rate, expected * 2 ** (a / 1200)) > magnitude(window, rate, expected * 2 ** (b / 1200)):
            high = b
        else:
            low = a
    return (low + high) / 2


def chunk(tag, data):
    if len(data) % 2: data += b"\0"
    return tag + struct.pack("<I", len(data)) + data

def riff_list(tag, kind, parts):
    body = kind + b"".join(parts)
    return tag + struct.pack("<I", len(body)) + body

def name20(text):
    return text.encode().ljust(20, b"\0")[:20]

def sine_soundfont():
    """A SoundFont of one preset (bank 0, program 0) that plays a pure sine at the pitch
    of each key: a sample of exact 100-sample cycles at 44000 Hz, 440 Hz at its root key
    69, looped on whole cycles."""
    cycle, cycles = 100, 30
    frames = [int(round(12000 * math.sin(2 * math.pi * i / cycle))) for i in range(cycle * cycles)]
    smpl = struct.pack("<%dh" % len(frames), *frames) + b"\0" * 92  # 46 zero samples after it
    info = riff_list(b"LIST", b"INFO", [chunk(b"ifil", struct.pack("<HH", 2, 1)),
                                        chunk(b"isng", b"EMU8000\0"), chunk(b"INAM", b"Sine\0")])
    sdta = riff_list(b"LIST", b"sdta", [chunk(b"smpl", smpl)])
    phdr = (name20("Sine") + struct.pack("<HHHIII", 0, 0, 0, 0, 0, 0) +
            name20("EOP") + struct.pack("<HHHIII", 0, 0, 1, 0, 0, 0))
    pbag = struct.pack("<HH", 0, 0) + struct.pack("<HH", 1, 0)
    pmod = b"\0" * 10
    pgen = struct.pack("<HH", 41, 0) + struct.pack("<HH", 0, 0)  # instrument 0
    inst = name20("Sine") + struct.pack("<H", 0) + name20("EOI") + struct.pack("<H", 1)
    ibag = struct.pack("<HH", 0, 0) + struct.pack("<HH", 2, 0)
    imod = b"\0" * 10
    igen = (struct.pack("<HH", 54, 1) +  # sampleModes: loop continuously
            struct.pack("<HH", 53, 0) +  # sampleID 0, last of the zone
            struct.pack("<HH", 0, 0))
    end = len(frames)
    shdr = (name20("sine") + struct.pack("<IIIIIBbHH", 0, end, cycle * 10, cycle * 20, 44000, 69, 0, 0, 1) +
            name20("EOS") + struct.pack("<IIIIIBbHH", 0, 0, 0, 0, 0, 0, 0, 0, 0))
    pdta = riff_list(b"LIST", b"pdta", [chunk(b"phdr", phdr), chunk(b"pbag", pbag), chunk(b"pmod", pmod),
                                        chunk(b"pgen", pgen), chunk(b"inst", inst), chunk(b"ibag", ibag),
                                        chunk(b"imod", imod), chunk(b"igen", igen), chunk(b"shdr", shdr)])
    return riff_list(b"RIFF", b"sfbk", [info, sdta, pdta])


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
