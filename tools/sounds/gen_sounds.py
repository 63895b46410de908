"""The game's sound effects and its music loop, synthesised from scratch.

Every sound is made here from sine waves, simple envelopes and a seeded
noise source, and written as a 16-bit mono WAV file (assets/sounds/). No
recording or sample of anyone else goes in: the sounds are the game's own.

    python3 tools/sounds/gen_sounds.py            writes assets/sounds/
    python3 tools/sounds/gen_sounds.py --out DIR  writes DIR/sounds/ (the check)

The output is the same byte for byte on every run: the noise comes from a
fixed linear congruential generator, and samples are rounded to integers.
"""

import math
import os
import struct
import sys

RATE = 22050  # effects and music alike: the game's sounds have little above 10 kHz
TAU = 2 * math.pi


class Noise:
    """White noise in [-1, 1] from a fixed 32-bit LCG: the same on every machine."""

    def __init__(self, seed):
        self.state = seed & 0xFFFFFFFF

    def next(self):
        self.state = (self.state * 1664525 + 1013904223) & 0xFFFFFFFF
        return (self.state / 2147483648.0) - 1.0


def note(name):
    """Frequency of a note such as "C5" or "F#4" (A4 = 440 Hz)."""
    steps = {"C": -9, "C#": -8, "D": -7, "D#": -6, "E": -5, "F": -4, "F#": -3, "G": -2, "G#": -1, "A": 0,
             "A#": 1, "B": 2}
    pitch, octave = name[:-1], int(name[-1])
    return 440.0 * 2 ** ((steps[pitch] + 12 * (octave - 4)) / 12)


def buffer(seconds):
    return [0.0] * int(round(seconds * RATE))


def add_tone(buf, start, length, freq_at, amp, attack=0.004, decay=None, partials=((1, 1),), wrap=False):
    """Adds a tone whose frequency follows freq_at(t) (t in seconds from its start).

    The envelope rises over `attack` and then falls exponentially with time
    constant `decay` (or holds, with a short release, when decay is None).
    `partials` are (frequency factor, amplitude) pairs. With `wrap` the tone
    continues at the buffer's start (a seamless loop)."""
    n = int(round(length * RATE))
    first = int(round(start * RATE))
    phase = 0.0
    release = min(0.03, length / 4)
    for i in range(n):
        t = i / RATE
        env = min(1.0, t / attack) if attack > 0 else 1.0
        if decay is not None:
            env *= math.exp(-t / decay)
        tail = length - t
        if tail < release:
            env *= tail / release
        phase += TAU * freq_at(t) / RATE
        s = 0.0
        for factor, a in partials:
            s += a * math.sin(phase * factor)
        j = first + i
        if wrap:
            j %= len(buf)
        elif j >= len(buf):
            break
        buf[j] += amp * env * s


def add_noise(buf, start, length, amp, decay, seed, lowpass=0.5):
    """A burst of noise, softened by a one-pole low-pass (lowpass in (0, 1])."""
    rng = Noise(seed)
    first = int(round(start * RATE))
    smooth = 0.0
    for i in range(int(round(length * RATE))):
        t = i / RATE
        smooth += lowpass * (rng.next() - smooth)
        j = first + i
        if j >= len(buf):
            break
        buf[j] += amp * math.exp(-t / decay) * smooth


def const(f):
    return lambda t: f


def sweep(f0, f1, length, curve=1.0):
    return lambda t: f0 + (f1 - f0) * min(1.0, t / length) ** curve


def shot():
    """A soft breathy pop as the pearl leaves the straw."""
    b = buffer(0.16)
    add_noise(b, 0, 0.06, 0.35, 0.015, seed=11, lowpass=0.35)
    add_tone(b, 0, 0.14, sweep(720, 240, 0.12, 0.6), 0.6, attack=0.002, decay=0.045)
    return b


def cup_hit():
    """A hollow plastic thunk with a bright knock on top."""
    b = buffer(0.26)
    add_noise(b, 0, 0.04, 0.5, 0.008, seed=23, lowpass=0.8)
    add_tone(b, 0, 0.25, sweep(230, 150, 0.2), 0.7, attack=0.001, decay=0.07, partials=((1, 1), (2.7, 0.35)))
    add_tone(b, 0, 0.08, const(980), 0.25, attack=0.001, decay=0.02)
    return b


def cup_fall():
    """A falling slide whistle with a little wobble: the cup tumbles away."""
    b = buffer(0.6)
    add_tone(b, 0.02, 0.56, lambda t: 1250 * (1 - 0.75 * t / 0.56) * (1 + 0.02 * math.sin(TAU * 11 * t)), 0.32,
             attack=0.03, decay=0.5, partials=((1, 1), (2, 0.15)))
    return b


def pearl():
    """A small glassy clink; the game raises its pitch as the count climbs."""
    b = buffer(0.14)
    add_tone(b, 0, 0.14, const(1568), 0.45, attack=0.001, decay=0.03, partials=((1, 1), (2.76, 0.4), (5.4, 0.15)))
    return b


def gate():
    """Two quick rising sparkles: a gate made copies."""
    b = buffer(0.24)
    add_tone(b, 0, 0.1, const(note("E6")), 0.3, attack=0.002, decay=0.04, partials=((1, 1), (3, 0.2)))
    add_tone(b, 0.06, 0.17, const(note("B6")), 0.3, attack=0.002, decay=0.05, partials=((1, 1), (3, 0.2)))
    return b


def praise():
    """A bubbly pop and an upward chirp under the praise word."""
    b = buffer(0.32)
    add_tone(b, 0, 0.05, sweep(300, 900, 0.04), 0.5, attack=0.001, decay=0.02)
    add_tone(b, 0.04, 0.27, sweep(note("G5"), note("G6"), 0.18, 0.5), 0.35, attack=0.005, decay=0.1,
             partials=((1, 1), (2, 0.25)))
    return b


def button():
    """A short, dry tick for a press on a UI button."""
    b = buffer(0.06)
    add_noise(b, 0, 0.02, 0.3, 0.004, seed=37, lowpass=0.9)
    add_tone(b, 0, 0.05, const(1400), 0.4, attack=0.0005, decay=0.012)
    return b


BELL = ((1, 1), (2, 0.35), (3, 0.12), (4.2, 0.06))


def win():
    """The win jingle: a bright arpeggio up to a held major chord."""
    b = buffer(1.5)
    for i, n in enumerate(["C5", "E5", "G5", "C6"]):
        add_tone(b, i * 0.11, 0.4, const(note(n)), 0.22, attack=0.003, decay=0.16, partials=BELL)
    for n in ["C5", "E5", "G5", "C6"]:
        add_tone(b, 0.46, 1.0, lambda t, f=note(n): f * (1 + 0.003 * math.sin(TAU * 5 * t)), 0.12, attack=0.01,
                 decay=0.4, partials=BELL)
    return b


def star():
    """One bright chime for each star as it lands on the win panel."""
    b = buffer(0.45)
    add_tone(b, 0, 0.45, const(note("E6")), 0.3, attack=0.002, decay=0.14, partials=BELL)
    add_tone(b, 0.03, 0.4, const(note("B6")), 0.15, attack=0.002, decay=0.1, partials=BELL)
    return b


def lose():
    """The lose sting: three sagging notes, the last one sliding down."""
    b = buffer(1.2)
    soft_square = ((1, 1), (3, 0.25), (5, 0.1))
    add_tone(b, 0.0, 0.24, const(note("G4")), 0.3, attack=0.01, decay=0.3, partials=soft_square)
    add_tone(b, 0.26, 0.24, const(note("F#4")), 0.3, attack=0.01, decay=0.3, partials=soft_square)
    add_tone(b, 0.52, 0.66, lambda t: note("F4") * (1 - 0.12 * min(1.0, t / 0.6)) * (1 + 0.01 * math.sin(TAU * 6 * t)),
             0.3, attack=0.01, decay=0.5, partials=soft_square)
    return b


def pickup():
    """A coin-like two-note ding for a runner pickup."""
    b = buffer(0.22)
    add_tone(b, 0, 0.07, const(note("B5")), 0.3, attack=0.001, decay=0.05, partials=((1, 1), (2, 0.2)))
    add_tone(b, 0.06, 0.16, const(note("E6")), 0.3, attack=0.001, decay=0.07, partials=((1, 1), (2, 0.2)))
    return b


def knockback():
    """A dull bonk as the runner bounces off a barrier."""
    b = buffer(0.3)
    add_noise(b, 0, 0.05, 0.45, 0.012, seed=53, lowpass=0.4)
    add_tone(b, 0, 0.28, sweep(160, 70, 0.25, 0.7), 0.8, attack=0.001, decay=0.09, partials=((1, 1), (1.5, 0.3)))
    return b


def finish():
    """Crossing the finish line: a rising sweep into a quick two-note call."""
    b = buffer(0.8)
    add_noise(b, 0, 0.3, 0.12, 0.2, seed=61, lowpass=0.2)
    add_tone(b, 0, 0.3, sweep(300, 1200, 0.3, 2), 0.2, attack=0.05, decay=None)
    add_tone(b, 0.3, 0.16, const(note("G5")), 0.25, attack=0.003, decay=0.1, partials=BELL)
    add_tone(b, 0.44, 0.36, const(note("C6")), 0.28, attack=0.003, decay=0.15, partials=BELL)
    return b


def music():
    """A quiet, seamless 8-second loop (120 beats a minute, four bars of
    C, Am, F, G): soft pad chords, a plucked bass on each beat and a few
    high bell notes. Tails that run past the end wrap to the start, so the
    loop has no seam."""
    beat = 0.5
    b = buffer(16 * beat)
    chords = [["C4", "E4", "G4"], ["A3", "C4", "E4"], ["F3", "A3", "C4"], ["G3", "B3", "D4"]]
    basses = ["C3", "A2", "F2", "G2"]
    for bar, (chord, bass) in enumerate(zip(chords, basses)):
        t0 = bar * 4 * beat
        for n in chord:
            add_tone(b, t0, 4 * beat + 0.3, lambda t, f=note(n): f * (1 + 0.002 * math.sin(TAU * 0.7 * t)), 0.05,
                     attack=0.25, decay=2.5, partials=((1, 1), (2, 0.2)), wrap=True)
        for k in range(4):
            add_tone(b, t0 + k * beat, 0.45, const(note(bass)), 0.12 if k % 2 == 0 else 0.08, attack=0.005,
                     decay=0.18, partials=((1, 1), (2, 0.3)), wrap=True)
    melody = [(1.0, "G5"), (1.5, "E5"), (3.0, "C6"), (5.0, "A5"), (6.0, "E5"), (7.0, "D5")]
    for at, n in melody:
        add_tone(b, at, 0.6, const(note(n)), 0.05, attack=0.003, decay=0.25, partials=BELL, wrap=True)
    return b


SOUNDS = {
    "Shot": shot, "CupHit": cup_hit, "CupFall": cup_fall, "Pearl": pearl, "Gate": gate, "Praise": praise,
    "Button": button, "Win": win, "Star": star, "Lose": lose, "Pickup": pickup, "Knockback": knockback,
    "Finish": finish, "Music": music,
}
PEAK = 0.7  # every sound is scaled to this peak, leaving room for several at once


def to_wav(samples):
    peak = max(1e-9, max(abs(s) for s in samples))
    gain = PEAK / peak
    data = b"".join(struct.pack("<h", max(-32767, min(32767, int(round(s * gain * 32767))))) for s in samples)
    header = b"RIFF" + struct.pack("<I", 36 + len(data)) + b"WAVE"
    fmt = b"fmt " + struct.pack("<IHHIIHH", 16, 1, 1, RATE, RATE * 2, 2, 16)
    return header + fmt + b"data" + struct.pack("<I", len(data)) + data


def main(argv):
    root = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
    out = os.path.join(root, "assets")
    if len(argv) >= 2 and argv[0] == "--out":
        out = argv[1]
    folder = os.path.join(out, "sounds")
    os.makedirs(folder, exist_ok=True)
    for name, make in SOUNDS.items():
        with open(os.path.join(folder, name + ".wav"), "wb") as f:
            f.write(to_wav(make()))


if __name__ == "__main__":
    main(sys.argv[1:])
