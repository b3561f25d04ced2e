#!/usr/bin/env python3
"""Synthesises the game's sound clips into assets/sounds/ as 22050 Hz mono 16-bit WAV files.

Usage: scripts/make_sounds.py [OUTPUT_DIR]      (default: assets/sounds next to this script's folder)

Python's standard library only. Every clip comes from a seeded generator, so a rerun writes the same
bytes. The effects end on a short fade so they stop without a click; the two music clips are loops:
every note's tail wraps around to the start, so the last sample runs on into the first.
"""

import math
import os
import random
import struct
import sys
import wave

RATE = 22050
TWO_PI = 2.0 * math.pi


# --- building blocks --------------------------------------------------------------------------------

def silence(seconds):
    return [0.0] * int(round(seconds * RATE))


def add_into(buffer, signal, at_seconds, wrap=False):
    """Adds `signal` into `buffer` from `at_seconds` on; with `wrap` what runs past the end goes on at the start."""
    start = int(round(at_seconds * RATE))
    n = len(buffer)
    for i, value in enumerate(signal):
        j = start + i
        if wrap:
            buffer[j % n] += value
        elif j < n:
            buffer[j] += value


def noise(rng, seconds):
    return [rng.uniform(-1.0, 1.0) for _ in range(int(round(seconds * RATE)))]


def decay(signal, time_constant, attack=0.0):
    """Multiplies by exp(-t / time_constant), after a linear attack of `attack` seconds."""
    out = []
    for i, value in enumerate(signal):
        t = i / RATE
        gain = math.exp(-t / time_constant)
        if attack > 0.0 and t < attack:
            gain *= t / attack
        out.append(value * gain)
    return out


def lowpass(signal, cutoff_hz):
    a = 1.0 - math.exp(-TWO_PI * cutoff_hz / RATE)
    y = 0.0
    out = []
    for x in signal:
        y += a * (x - y)
        out.append(y)
    return out


def highpass(signal, cutoff_hz):
    low = lowpass(signal, cutoff_hz)
    return [x - l for x, l in zip(signal, low)]


def bandpass(signal, centre_hz, q, centre_end_hz=None):
    """A state-variable band-pass; the centre may glide to `centre_end_hz` over the signal."""
    low = band = 0.0
    damping = 1.0 / q
    n = max(len(signal) - 1, 1)
    out = []
    for i, x in enumerate(signal):
        centre = centre_hz if centre_end_hz is None else centre_hz * (centre_end_hz / centre_hz) ** (i / n)
        f = 2.0 * math.sin(math.pi * min(centre, RATE / 6.0) / RATE)
        low += f * band
        high = x - low - damping * band
        band += f * high
        out.append(band)
    return out


def sweep_tone(start_hz, end_hz, seconds, time_constant):
    """A sine whose frequency falls exponentially from start to end, with an exponential decay."""
    out = []
    phase = 0.0
    count = int(round(seconds * RATE))
    for i in range(count):
        t = i / RATE
        freq = end_hz + (start_hz - end_hz) * math.exp(-t / (seconds / 4.0))
        phase += TWO_PI * freq / RATE
        out.append(math.sin(phase) * math.exp(-t / time_constant))
    return out


def ping(freq_hz, seconds, time_constant):
    return [math.sin(TWO_PI * freq_hz * i / RATE) * math.exp(-(i / RATE) / time_constant)
            for i in range(int(round(seconds * RATE)))]


def scale(signal, gain):
    return [v * gain for v in signal]


def mix(*signals):
    n = max(len(s) for s in signals)
    out = [0.0] * n
    for s in signals:
        for i, v in enumerate(s):
            out[i] += v
    return out


def normalise(signal, peak):
    top = max(abs(v) for v in signal) or 1.0
    return [v * peak / top for v in signal]


def fade_out(signal, seconds=0.005):
    count = min(len(signal), int(round(seconds * RATE)))
    out = list(signal)
    for k in range(count):
        out[len(out) - count + k] *= 1.0 - (k + 1) / count
    return out


# --- effects ------------------------------------------------------------------------------------------

def rifle_shot(rng):
    crack = decay(highpass(noise(rng, 0.08), 1500.0), 0.012)
    blast = decay(lowpass(noise(rng, 0.5), 1800.0), 0.06)
    boom = sweep_tone(140.0, 45.0, 0.5, 0.12)
    tail = decay(lowpass(noise(rng, 0.9), 700.0), 0.25, attack=0.02)
    body = mix(scale(crack, 0.9), scale(blast, 1.2), scale(boom, 0.9), scale(tail, 0.35))
    echo = silence(0.9)
    add_into(echo, scale(lowpass(body, 900.0), 0.25), 0.16)
    return fade_out(normalise(mix(body, echo)[: int(0.9 * RATE)], 0.89))


def metal_click(rng, brightness):
    tick = decay(bandpass(noise(rng, 0.05), 3000.0 * brightness, 3.0), 0.006)
    ring = mix(ping(2300.0 * brightness, 0.12, 0.02), scale(ping(3650.0 * brightness, 0.12, 0.012), 0.6))
    return mix(scale(tick, 2.5), scale(ring, 0.5))


def bolt_reload(rng):
    out = silence(0.8)
    add_into(out, metal_click(rng, 1.0), 0.03)                        # bolt up
    add_into(out, decay(lowpass(noise(rng, 0.18), 2500.0), 0.05), 0.12)  # slide back
    add_into(out, metal_click(rng, 0.8), 0.30)                        # bolt back
    add_into(out, decay(lowpass(noise(rng, 0.15), 2500.0), 0.04), 0.42)  # slide forward
    add_into(out, scale(metal_click(rng, 1.15), 1.3), 0.58)           # locked
    return fade_out(normalise(out, 0.8))


def empty_click(rng):
    out = silence(0.08)
    add_into(out, metal_click(rng, 1.3), 0.002)
    return fade_out(normalise(out, 0.7))


def button_click(rng):
    tone = [math.sin(TWO_PI * (1400.0 - 3000.0 * i / RATE) * i / RATE) * math.exp(-(i / RATE) / 0.012)
            for i in range(int(0.06 * RATE))]
    tick = decay(highpass(noise(rng, 0.01), 3000.0), 0.002)
    return fade_out(normalise(mix(tone, scale(tick, 0.3)), 0.6))


def bullet_whoosh(rng):
    seconds = 0.6
    swept = bandpass(noise(rng, seconds), 5000.0, 4.0, centre_end_hz=600.0)
    count = len(swept)
    env = []
    for i in range(count):
        t = i / count
        # rises as the bullet comes close, falls as it moves away
        env.append((t / 0.35) ** 2 if t < 0.35 else math.exp(-(t - 0.35) / 0.18))
    return fade_out(normalise([s * e for s, e in zip(swept, env)], 0.7), 0.02)


def body_hit(rng):
    thud = sweep_tone(110.0, 50.0, 0.3, 0.06)
    slap = decay(lowpass(noise(rng, 0.3), 1200.0), 0.025)
    return fade_out(normalise(mix(scale(thud, 1.0), scale(slap, 1.4)), 0.85))


def footstep(rng):
    """A boot on packed ground: a dull low thump with a short gritty scuff."""
    thump = sweep_tone(90.0, 55.0, 0.12, 0.03)
    scuff = decay(lowpass(noise(rng, 0.12), 2500.0), 0.018, attack=0.004)
    return fade_out(normalise(mix(scale(thump, 1.0), scale(scuff, 0.6)), 0.5))


def hit_marker(rng):
    """The tick of a landed hit: two short high pings over a soft click, dry and quick."""
    out = silence(0.12)
    add_into(out, ping(2600.0, 0.08, 0.012), 0.0)
    add_into(out, scale(ping(3900.0, 0.06, 0.008), 0.5), 0.0)
    add_into(out, scale(decay(highpass(noise(rng, 0.01), 4000.0), 0.002), 0.4), 0.0)
    return fade_out(normalise(out, 0.6))


def explosion(rng):
    seconds = 2.5
    boom = sweep_tone(90.0, 32.0, seconds, 0.5)
    rumble = decay(lowpass(lowpass(noise(rng, seconds), 400.0), 400.0), 0.7, attack=0.01)
    blast = decay(lowpass(noise(rng, 0.6), 3000.0), 0.08)
    out = mix(scale(boom, 0.8), scale(rumble, 6.0), scale(blast, 1.0))
    for _ in range(40):  # debris crackle
        at = rng.uniform(0.1, 1.8)
        add_into(out, scale(decay(highpass(noise(rng, 0.03), 2000.0), 0.004), rng.uniform(0.05, 0.2)), at)
    return fade_out(normalise(out, 0.89), 0.05)


def alarm(rng):
    # A two-tone alarm: four cycles of a high and a low square-ish tone, 0.25 s each: 2 s.
    out = silence(2.0)
    for k in range(8):
        freq = 960.0 if k % 2 == 0 else 720.0
        tone = []
        count = int(round(0.25 * RATE))
        for i in range(count):
            t = i / RATE
            phase = TWO_PI * freq * t
            # odd harmonics give it the hard edge of a siren horn
            value = math.sin(phase) + math.sin(3 * phase) / 3.0 + math.sin(5 * phase) / 5.0
            edge = min(1.0, i / (0.004 * RATE), (count - i) / (0.004 * RATE))
            tone.append(value * edge)
        add_into(out, tone, k * 0.25)
    return fade_out(normalise(out, 0.6), 0.02)


def glass_break(rng):
    seconds = 1.2
    out = silence(seconds)
    add_into(out, scale(decay(highpass(noise(rng, 0.12), 2500.0), 0.02), 1.0), 0.0)   # the crack
    add_into(out, scale(sweep_tone(220.0, 90.0, 0.2, 0.04), 0.5), 0.0)               # the pane's thump
    for _ in range(70):  # shards ringing as they fall
        at = rng.uniform(0.02, 0.9)
        shard = ping(rng.uniform(2500.0, 7000.0), 0.12, rng.uniform(0.01, 0.04))
        add_into(out, scale(shard, rng.uniform(0.05, 0.25) * math.exp(-at / 0.5)), at)
    add_into(out, scale(decay(highpass(noise(rng, 0.8), 4000.0), 0.2), 0.2), 0.03)
    return fade_out(normalise(out, 0.8), 0.03)


def jingle(notes, note_seconds, last_seconds, harmonics):
    total = note_seconds * (len(notes) - 1) + last_seconds
    out = silence(total)
    for k, midi in enumerate(notes):
        last = k == len(notes) - 1
        length = last_seconds if last else note_seconds * 1.6
        for voice in midi if isinstance(midi, tuple) else (midi,):
            tone = voice_tone(note_hz(voice), length, 0.01, 0.5 if last else 0.2, harmonics)
            add_into(out, scale(tone, 0.3), k * note_seconds)
    return out


def level_complete(rng):
    # A rising major arpeggio that lands on a held chord.
    out = jingle([60, 64, 67, (72, 76, 79)], 0.14, 1.2, [(1, 1.0), (2, 0.35), (3, 0.15)])
    return fade_out(normalise(out, 0.7), 0.05)


def level_fail(rng):
    # A falling minor line, slower, ending low.
    out = jingle([67, 63, 60, (48, 55)], 0.26, 1.2, [(1, 1.0), (3, 0.3), (5, 0.1)])
    return fade_out(normalise(out, 0.7), 0.05)


def vehicle_blast(rng):
    # A fuel blast: a deeper, longer boom than the plain explosion, a metal clang of the body tearing and
    # debris falling back for a good while.
    seconds = 3.2
    boom = sweep_tone(70.0, 24.0, seconds, 0.7)
    rumble = decay(lowpass(lowpass(noise(rng, seconds), 300.0), 300.0), 1.0, attack=0.015)
    crack = decay(lowpass(noise(rng, 0.5), 4500.0), 0.05)
    clang = mix(ping(310.0, 1.2, 0.25), scale(ping(523.0, 1.0, 0.18), 0.6), scale(ping(787.0, 0.8, 0.12), 0.4))
    out = mix(scale(boom, 0.9), scale(rumble, 7.0), scale(crack, 1.1))
    add_into(out, scale(clang, 0.18), 0.04)
    for _ in range(70):  # debris raining down
        at = rng.uniform(0.2, 2.8)
        add_into(out, scale(decay(highpass(noise(rng, 0.04), 1500.0), 0.006), rng.uniform(0.04, 0.16)), at)
    return fade_out(normalise(out, 0.89), 0.08)


# --- music loops ----------------------------------------------------------------------------------------

def note_hz(midi):
    return 440.0 * 2.0 ** ((midi - 69) / 12.0)


def voice_tone(freq, seconds, attack, release_tc, harmonics):
    """An additive tone with a linear attack and an exponential release."""
    out = []
    for i in range(int(round(seconds * RATE))):
        t = i / RATE
        env = min(t / attack, 1.0) * math.exp(-t / release_tc)
        value = sum(amp * math.sin(TWO_PI * freq * k * t) for k, amp in harmonics)
        out.append(value * env)
    return out


def music_menu(rng):
    # Four calm chords at 80 beats a minute, two beats each: 6 s.
    beat = 60.0 / 80.0
    loop = silence(8 * beat)
    chords = [(57, 60, 64), (53, 57, 60), (48, 52, 55), (55, 59, 62)]  # Am F C G
    pad_harmonics = [(1, 1.0), (2, 0.25), (3, 0.08)]
    for c, chord in enumerate(chords):
        for midi in chord:
            add_into(loop, scale(voice_tone(note_hz(midi), 2.6 * beat, 0.25, 1.2, pad_harmonics), 0.18),
                     c * 2 * beat, wrap=True)
        add_into(loop, scale(voice_tone(note_hz(chord[0] - 12), 2.0 * beat, 0.02, 0.6, [(1, 1.0), (2, 0.3)]), 0.3),
                 c * 2 * beat, wrap=True)
        for step, midi in enumerate((chord[0] + 12, chord[1] + 12, chord[2] + 12, chord[1] + 12)):
            pluck = voice_tone(note_hz(midi), 0.9, 0.004, 0.22, [(1, 1.0), (2, 0.4), (4, 0.1)])
            add_into(loop, scale(pluck, 0.12), (c * 2 + step * 0.5) * beat, wrap=True)
    return normalise(loop, 0.5)


def music_gameplay(rng):
    # A tense pulse at 120 beats a minute, twelve beats: 6 s.
    beat = 0.5
    loop = silence(12 * beat)
    bass_line = [38, 38, 38, 41, 38, 38, 36, 37, 38, 38, 38, 44]
    for i, midi in enumerate(bass_line):
        for half in (0.0, 0.5):
            tone = voice_tone(note_hz(midi), 0.4, 0.005, 0.12, [(1, 1.0), (2, 0.5), (3, 0.25)])
            add_into(loop, scale(tone, 0.35), (i + half) * beat, wrap=True)
    hat = decay(highpass(noise(rng, 0.06), 5000.0), 0.012)
    for eighth in range(24):
        add_into(loop, scale(hat, 0.25 if eighth % 2 else 0.12), eighth * beat / 2.0, wrap=True)
    kick = sweep_tone(120.0, 45.0, 0.25, 0.08)
    for b in range(0, 12, 2):
        add_into(loop, scale(kick, 0.6), b * beat, wrap=True)
    motif = [(0, 62, 1.5), (2, 65, 1.0), (3, 64, 1.0), (6, 62, 1.5), (8, 69, 1.0), (9, 68, 2.0)]
    for at, midi, length in motif:
        lead = voice_tone(note_hz(midi), length * beat + 0.6, 0.03, 0.5, [(1, 1.0), (3, 0.2), (5, 0.08)])
        add_into(loop, scale(lead, 0.16), at * beat, wrap=True)
    return normalise(loop, 0.5)


CLIPS = [
    ("rifle_shot", rifle_shot),
    ("bolt_reload", bolt_reload),
    ("empty_click", empty_click),
    ("button_click", button_click),
    ("bullet_whoosh", bullet_whoosh),
    ("body_hit", body_hit),
    ("explosion", explosion),
    ("music_menu", music_menu),
    ("music_gameplay", music_gameplay),
    ("alarm", alarm),
    ("glass_break", glass_break),
    ("level_complete", level_complete),
    ("level_fail", level_fail),
    ("hit_marker", hit_marker),
    ("vehicle_blast", vehicle_blast),
    ("footstep", footstep),
]


def write_wav(path, samples):
    frames = bytearray()
    for v in samples:
        frames += struct.pack("<h", max(-32767, min(32767, int(round(v * 32767.0)))))
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(bytes(frames))
    return len(frames)


def main(argv):
    here = os.path.dirname(os.path.abspath(__file__))
    folder = argv[1] if len(argv) > 1 else os.path.join(here, "..", "assets", "sounds")
    os.makedirs(folder, exist_ok=True)
    total = 0
    for index, (name, make) in enumerate(CLIPS):
        samples = make(random.Random(1000 + index))
        size = write_wav(os.path.join(folder, name + ".wav"), samples)
        total += size
        print(f"{name}.wav  {len(samples) / RATE:5.2f} s  {size / 1024:6.1f} KiB")
    print(f"total {total / 1024:.1f} KiB in {os.path.normpath(folder)}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
