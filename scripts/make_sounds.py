#!/usr/bin/env python3
"""Writes the shipped sounds, data/sounds/*.wav, synthesised from the recipes below.

Every sound is ours: sine and square tones with envelopes, pitch sweeps and seeded noise, mixed
and written as 16-bit mono PCM at 22050 Hz, the format the game's mixer plays (the desktop
refuses any other). The same script writes the same bytes every time. Which moment of play
makes which sound, how loud and at what pitch, is data/sounds/sounds.json.

    python3 scripts/make_sounds.py            # writes data/sounds/*.wav
"""
import math
import os
import random
import struct
import wave

RATE = 22050
PEAK = 0.8


def note(name):
    """The frequency of a note such as "C5" or "F#4" (A4 = 440 Hz)."""
    steps = {"C": -9, "C#": -8, "D": -7, "D#": -6, "E": -5, "F": -4, "F#": -3, "G": -2,
             "G#": -1, "A": 0, "A#": 1, "B": 2}
    pitch, octave = name[:-1], int(name[-1])
    return 440.0 * 2.0 ** ((steps[pitch] + 12 * (octave - 4)) / 12.0)


def silence(seconds):
    return [0.0] * int(round(seconds * RATE))


def add(into, sound, at_seconds=0.0, gain=1.0):
    start = int(round(at_seconds * RATE))
    if len(into) < start + len(sound):
        into.extend([0.0] * (start + len(sound) - len(into)))
    for i, v in enumerate(sound):
        into[start + i] += v * gain
    return into


def tone(freq_from, freq_to, seconds, attack=0.005, decay=None, shape="sine", harmonics=()):
    """A tone sweeping from one frequency to the other (exponentially), with a short attack and
    an exponential decay (`decay` seconds to fall by e; None: a linear release to the end)."""
    n = int(round(seconds * RATE))
    out = []
    phase = 0.0
    for i in range(n):
        t = i / RATE
        f = freq_from * (freq_to / freq_from) ** (i / max(n - 1, 1))
        phase += 2.0 * math.pi * f / RATE
        if shape == "square":
            v = 0.6 * math.copysign(1.0, math.sin(phase)) + 0.4 * math.sin(phase)
        elif shape == "triangle":
            v = 2.0 / math.pi * math.asin(math.sin(phase))
        else:
            v = math.sin(phase)
        for k, g in harmonics:
            v += g * math.sin(k * phase)
        env = min(1.0, t / attack) if attack > 0 else 1.0
        env *= math.exp(-t / decay) if decay else 1.0 - i / n
        out.append(v * env)
    return out


def noise(seconds, decay, seed, smooth=0.0):
    """Seeded white noise with an exponential decay; `smooth` (0 to 1) takes off the highs."""
    rng = random.Random(seed)
    out = []
    last = 0.0
    for i in range(int(round(seconds * RATE))):
        v = rng.uniform(-1.0, 1.0)
        last = smooth * last + (1.0 - smooth) * v
        out.append(last * math.exp(-(i / RATE) / decay))
    return out


def normalised(samples, peak=PEAK):
    top = max(1e-9, max(abs(v) for v in samples))
    return [v * peak / top for v in samples]


def write(path, samples):
    frames = b"".join(struct.pack("<h", max(-32767, min(32767, int(round(v * 32767)))))
                      for v in samples)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(frames)


def pickup():
    s = tone(note("E6"), note("B6"), 0.12, decay=0.05, harmonics=((2, 0.2),))
    return add(s, tone(note("B6"), note("B6"), 0.10, decay=0.04), 0.03, 0.5)


def shatter():
    s = noise(0.28, 0.06, seed=1, smooth=0.2)
    for k, (f, at) in enumerate(((2400, 0.0), (3100, 0.03), (2750, 0.07), (3600, 0.11))):
        add(s, tone(f, f * 0.97, 0.12, decay=0.03), at, 0.5)
    return s


def break_sound():
    s = tone(220, 55, 0.5, decay=0.15, shape="triangle")
    add(s, noise(0.4, 0.1, seed=2, smooth=0.6), 0.0, 0.9)
    return s


def jump():
    return tone(280, 900, 0.26, attack=0.01, decay=0.12, shape="square")


def block():
    return tone(note("C5"), note("C5"), 0.32, decay=0.09, harmonics=((3, 0.25), (4, 0.1)))


def win():
    s = []
    for k, name in enumerate(("C5", "E5", "G5", "C6")):
        add(s, tone(note(name), note(name), 0.45, decay=0.18, harmonics=((2, 0.3),)), 0.11 * k)
    add(s, tone(note("E6"), note("E6"), 0.5, decay=0.25), 0.44, 0.5)
    return s


def lose():
    s = []
    for k, name in enumerate(("G4", "E4", "C4")):
        add(s, tone(note(name), note(name) * 0.97, 0.4, decay=0.2, shape="triangle"), 0.18 * k)
    return s


def button():
    return tone(1400, 900, 0.05, attack=0.002, decay=0.015)


def music():
    """Two bars at 120 beats a minute (4 s) that loop without a seam: every note ends inside
    the loop."""
    beat = 0.5
    s = silence(16 * beat / 2)
    bass = ["C3", "C3", "G2", "G2", "A2", "A2", "F2", "G2"]
    for k, name in enumerate(bass):
        add(s, tone(note(name), note(name), beat * 0.9, decay=0.25, shape="triangle"), k * beat, 0.7)
    chords = [("E4", "G4", "C5"), ("D4", "G4", "B4"), ("C4", "E4", "A4"), ("C4", "F4", "A4")]
    for k, chord in enumerate(chords):
        for name in chord:
            add(s, tone(note(name), note(name), 2 * beat * 0.95, attack=0.05), k * 2 * beat, 0.12)
    melody = ["G5", "E5", "D5", "G5", "E5", "C5", "D5", "E5",
              "C5", "A4", "C5", "E5", "F5", "E5", "D5", "B4"]
    for k, name in enumerate(melody):
        add(s, tone(note(name), note(name), beat / 2 * 0.8, decay=0.08), k * beat / 2, 0.25)
    for k in range(16):
        add(s, noise(0.04, 0.01, seed=10 + k), k * beat / 2, 0.12 if k % 2 else 0.2)
    return s[:int(round(8 * beat * RATE))]


SOUNDS = {
    "pickup": pickup, "shatter": shatter, "break": break_sound, "jump": jump, "block": block,
    "win": win, "lose": lose, "button": button, "music": music,
}


def main():
    folder = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "sounds")
    os.makedirs(folder, exist_ok=True)
    for name, make in SOUNDS.items():
        path = os.path.join(folder, name + ".wav")
        write(path, normalised(make(), 0.55 if name == "music" else PEAK))
        print("wrote", os.path.relpath(path))


if __name__ == "__main__":
    main()
