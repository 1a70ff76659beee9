"""Helpers of the sound tests: WAV samples, the fundamental of a note measured to a tenth
of a cent, and a SoundFont of one exactly tuned sine to measure on."""
import cmath
import math
import struct
import wave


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
