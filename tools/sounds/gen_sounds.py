#!/usr/bin/env python3
"""Writes every sound of the game into content/sounds/ (mono, 22,050 Hz, 16-bit PCM WAV).

Everything but the voice lines is synthesised here from noise, oscillators, filters and
envelopes; the voice lines are spoken by espeak-ng and then filtered and converted. The output is
the same bytes on every run: each sound draws from its own random generator seeded with its name,
so adding or reordering sounds never changes the others.

    python3 tools/sounds/gen_sounds.py            write content/sounds/*.wav
    python3 tools/sounds/gen_sounds.py --check    compare the checked-in files with what would be
                                                  written; exit 1 on any difference
    python3 tools/sounds/gen_sounds.py --only NAME[,NAME...]   write (or check) only those

Beside the sounds it writes content/subtitles.json: the words of every voice line and who says
them, which the desktop client shows while the line plays (written and checked on every run that
is not --only, espeak-ng or not).

espeak-ng output only repeats exactly for one espeak-ng version (ESPEAK_VERSION below). Without
espeak-ng, or with another version, the voice lines are left alone when writing and skipped when
checking; everything else is still written or checked.
"""

import argparse
import io
import json
import math
import os
import random
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import wave

SR = 22050
ESPEAK_VERSION = "1.51"
SEED = "strongroom-sounds-1"
MAX_FOLDER_BYTES = 6 * 1024 * 1024

EFFECT_PEAK = 10 ** (-3 / 20)   # -3 dBFS
MUSIC_PEAK = 10 ** (-10 / 20)   # music sits well under the effects
TAU = 2 * math.pi


# --------------------------------------------------------------------------------------------
# Building blocks. A sound is a plain list of floats at SR.

def ns(seconds):
    return int(round(seconds * SR))


def silence(seconds):
    return [0.0] * ns(seconds)


def mix(dst, src, at=0.0, gain=1.0, wrap=False):
    """Adds src into dst starting at `at` seconds. With wrap the tail folds back to the start,
    which is what makes a loop seamless: a note ringing over the end sounds again at the top."""
    start = ns(at)
    n = len(dst)
    if wrap:
        for i, v in enumerate(src):
            dst[(start + i) % n] += v * gain
    else:
        end = min(n, start + len(src))
        for i in range(max(0, start), end):
            dst[i] += src[i - start] * gain
    return dst


def scale(x, g):
    return [v * g for v in x]


def multiply(x, env):
    return [a * b for a, b in zip(x, env)]


def noise(rng, n):
    r = rng.random
    return [2.0 * r() - 1.0 for _ in range(n)]


def decay(n, tau, attack=0.0):
    """Exponential decay with time constant tau (s), after an optional linear attack (s)."""
    a = ns(attack)
    out = []
    for i in range(n):
        t = i / SR
        g = math.exp(-max(0.0, t - attack) / tau) if tau > 0 else 1.0
        if i < a:
            g *= i / a
        out.append(g)
    return out


def adsr(n, a, d, s, r):
    """Attack, decay, sustain level, release; the release ends the sound."""
    na, nd, nr = ns(a), ns(d), ns(r)
    out = []
    for i in range(n):
        if i < na:
            g = i / max(1, na)
        elif i < na + nd:
            g = 1.0 - (1.0 - s) * (i - na) / max(1, nd)
        else:
            g = s
        left = n - i
        if left < nr:
            g *= left / max(1, nr)
        out.append(g)
    return out


def fade_edges(x, fade_in=0.002, fade_out=0.01):
    n = len(x)
    fi, fo = min(ns(fade_in), n), min(ns(fade_out), n)
    for i in range(fi):
        x[i] *= i / fi
    for i in range(fo):
        x[n - 1 - i] *= i / fo
    return x


def biquad(x, kind, freq, q=0.707):
    """RBJ cookbook filters: lowpass, highpass, bandpass (0 dB at the centre)."""
    w = TAU * min(freq, SR * 0.45) / SR
    cw, sw = math.cos(w), math.sin(w)
    alpha = sw / (2 * q)
    if kind == "lowpass":
        b0, b1, b2 = (1 - cw) / 2, 1 - cw, (1 - cw) / 2
    elif kind == "highpass":
        b0, b1, b2 = (1 + cw) / 2, -(1 + cw), (1 + cw) / 2
    elif kind == "bandpass":
        b0, b1, b2 = alpha, 0.0, -alpha
    else:
        raise ValueError(kind)
    a0, a1, a2 = 1 + alpha, -2 * cw, 1 - alpha
    b0, b1, b2, a1, a2 = b0 / a0, b1 / a0, b2 / a0, a1 / a0, a2 / a0
    out = []
    x1 = x2 = y1 = y2 = 0.0
    for v in x:
        y = b0 * v + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2
        x2, x1 = x1, v
        y2, y1 = y1, y
        out.append(y)
    return out


def lowpass(x, freq, q=0.707):
    return biquad(x, "lowpass", freq, q)


def highpass(x, freq, q=0.707):
    return biquad(x, "highpass", freq, q)


def bandpass(x, freq, q=1.0):
    return biquad(x, "bandpass", freq, q)


def svf(x, cutoff, q=0.7, mode="low"):
    """State-variable filter whose cutoff may change every sample (cutoff: number or list)."""
    low = band = 0.0
    damp = 1.0 / q
    out = []
    const = not isinstance(cutoff, list)
    f = 2 * math.sin(math.pi * min(cutoff, SR / 6) / SR) if const else 0.0
    for i, v in enumerate(x):
        if not const:
            f = 2 * math.sin(math.pi * min(cutoff[i], SR / 6) / SR)
        low += f * band
        high = v - low - damp * band
        band += f * high
        out.append(low if mode == "low" else band if mode == "band" else high)
    return out


def glide(n, f0, f1, curve="exp"):
    """A frequency path from f0 to f1 over n samples."""
    if n <= 1:
        return [f0] * n
    if curve == "exp":
        r = math.log(f1 / f0)
        return [f0 * math.exp(r * i / (n - 1)) for i in range(n)]
    return [f0 + (f1 - f0) * i / (n - 1) for i in range(n)]


def _blep(t, dt):
    """Polynomial band-limited step: rounds off a jump so it does not alias at 22 kHz."""
    if t < dt:
        t /= dt
        return t + t - t * t - 1.0
    if t > 1.0 - dt:
        t = (t - 1.0) / dt
        return t * t + t + t + 1.0
    return 0.0


def osc(freq, n, shape="sine", phase=0.0):
    """Oscillator at a fixed frequency or along a list of frequencies; saw and square are
    band-limited."""
    out = []
    p = phase
    fixed = not isinstance(freq, list)
    step = freq / SR if fixed else 0.0
    for i in range(n):
        if not fixed:
            step = freq[i] / SR
        if shape == "sine":
            v = math.sin(TAU * p)
        elif shape == "tri":
            v = 4 * abs(p - math.floor(p + 0.5)) - 1
        elif shape == "saw":
            t = p + 0.5 - math.floor(p + 0.5)
            v = 2 * t - 1 - _blep(t, step)
        elif shape == "square":
            t = p - math.floor(p)
            u = t + 0.5 - math.floor(t + 0.5)
            v = (1.0 if t < 0.5 else -1.0) + _blep(t, step) - _blep(u, step)
        else:
            raise ValueError(shape)
        out.append(v)
        p += step
    return out


def soft_clip(x, drive):
    k = math.tanh(drive)
    return [math.tanh(v * drive) / k for v in x]


def normalise(x, peak):
    m = max((abs(v) for v in x), default=0.0)
    return scale(x, peak / m) if m > 0 else x


# --------------------------------------------------------------------------------------------
# Sound kinds used by many sounds.

def thump(rng, length, f0, f1, tau, noise_amt=0.3, noise_hz=400):
    """A low hit: a falling sine plus a little low noise."""
    n = ns(length)
    body = multiply(osc(glide(n, f0, f1), n), decay(n, tau, 0.001))
    grit = multiply(lowpass(noise(rng, n), noise_hz), decay(n, tau * 0.6))
    return mix(body, grit, 0, noise_amt)


def clack(rng, freq, tau=0.012, q=6.0, length=0.08, ring=0.4):
    """A short metallic contact: a resonant noise burst with a ringing partial."""
    n = ns(length)
    burst = multiply(bandpass(noise(rng, n), freq, q), decay(n, tau, 0.0005))
    tone = multiply(osc(freq * 1.5, n, phase=rng.random()), decay(n, tau * 1.5))
    return mix(burst, tone, 0, ring)


def scrape(rng, length, freq, q=2.0, wobble=0.3):
    """Metal sliding on metal: band noise with an uneven level."""
    n = ns(length)
    lfo = osc(7 + rng.random() * 6, n, phase=rng.random())
    env = [(1 - wobble + wobble * v) for v in lfo]
    env = multiply(env, adsr(n, length * 0.2, 0.0, 1.0, length * 0.4))
    return multiply(bandpass(noise(rng, n), freq, q), env)


def whoosh(rng, length, f_from, f_to, q=1.5):
    n = ns(length)
    cut = glide(n, f_from, f_to)
    body = svf(noise(rng, n), cut, q, "band")
    return multiply(body, adsr(n, length * 0.45, 0.0, 1.0, length * 0.5))


def knock(rng, freq, length=0.25, tau=0.05, q=4.0):
    """Wood struck: a resonant low body and a bright onset."""
    n = ns(length)
    body = multiply(bandpass(noise(rng, n), freq, q), decay(n, tau, 0.001))
    low = multiply(osc(glide(n, freq * 0.9, freq * 0.6), n), decay(n, tau * 0.8))
    onset = multiply(highpass(noise(rng, n), 2500), decay(n, 0.004))
    return mix(mix(scale(body, 3.0), low, 0, 0.8), onset, 0, 0.4)


def splinter(rng, length, count, lo=800, hi=4000):
    """Debris: many small clacks scattered over the length, thinning out."""
    out = silence(length)
    for _ in range(count):
        t = (rng.random() ** 2) * (length - 0.1)
        f = lo * (hi / lo) ** rng.random()
        mix(out, clack(rng, f, tau=0.006 + rng.random() * 0.01, q=3.0, ring=0.2), t,
            0.2 + 0.6 * rng.random() * (1 - t / length))
    return out


def gunshot(rng, crack_hz, body_hz, body_tau, boom_f, boom_tau, tail_tau, length,
            crack=1.0, body=1.0, boom=1.0, tail=0.4, echo_delay=0.0):
    n = ns(length)
    out = [0.0] * n
    mix(out, multiply(highpass(noise(rng, n), crack_hz), decay(n, 0.006)), 0, crack)
    mix(out, multiply(lowpass(noise(rng, n), body_hz, 0.9), decay(n, body_tau, 0.0008)), 0, body)
    mix(out, thump(rng, length, boom_f * 2.2, boom_f, boom_tau, 0.2), 0, boom)
    mix(out, multiply(lowpass(noise(rng, n), body_hz * 0.35), decay(n, tail_tau, 0.01)), 0, tail)
    if echo_delay:
        late = multiply(lowpass(noise(rng, n), 700), decay(n, tail_tau * 1.5, 0.05))
        mix(out, late, echo_delay, tail * 0.6)
        out = out[:n]
    return soft_clip(out, 1.6)


def formant_voice(rng, length, f0, vowels, breath=0.15, tremolo=0.0, trem_hz=6.0, tilt_hz=1800):
    """A vocal sound: a pulse train along the pitch path f0 (list), through three formant
    filters that glide through `vowels` (list of (F1, F2, F3), spread evenly over the length)."""
    n = ns(length)
    src = osc(f0, n, "saw", rng.random())
    src = [s + breath * (2 * rng.random() - 1) for s in src]
    src = lowpass(src, tilt_hz)
    out = [0.0] * n
    for k, gain, q in ((0, 1.0, 5.0), (1, 0.6, 8.0), (2, 0.3, 10.0)):
        path = []
        segs = len(vowels) - 1
        for i in range(n):
            pos = (i / max(1, n - 1)) * segs if segs else 0.0
            j = min(int(pos), max(0, segs - 1))
            frac = pos - j if segs else 0.0
            a = vowels[j][k]
            b = vowels[min(j + 1, segs)][k]
            path.append(a + (b - a) * frac)
        mix(out, svf(src, path, q, "band"), 0, gain)
    if tremolo:
        lfo = osc(trem_hz, n)
        out = [v * (1 - tremolo + tremolo * (0.5 + 0.5 * l)) for v, l in zip(out, lfo)]
    return out


VOWEL_AH = (750, 1150, 2600)
VOWEL_UH = (600, 1000, 2450)
VOWEL_EH = (550, 1750, 2500)
VOWEL_OO = (350, 800, 2300)
VOWEL_MM = (280, 900, 2200)


def pitch_path(n, points):
    """Piecewise-linear pitch through (fraction, Hz) points."""
    out = []
    for i in range(n):
        t = i / max(1, n - 1)
        for (t0, f0), (t1, f1) in zip(points, points[1:]):
            if t <= t1:
                u = (t - t0) / (t1 - t0) if t1 > t0 else 0.0
                out.append(f0 + (f1 - f0) * u)
                break
        else:
            out.append(points[-1][1])
    return out


# --------------------------------------------------------------------------------------------
# Music: chords as MIDI note numbers, rendered into a loop buffer with wrap-around.

def midi(note):
    return 440.0 * 2 ** ((note - 69) / 12)


def pad_note(rng, freq, length, attack, release):
    n = ns(length)
    out = [0.0] * n
    for detune in (-0.004, 0.0, 0.0045):
        mix(out, osc(freq * (1 + detune), n, "tri", rng.random()), 0, 0.33)
    mix(out, osc(freq * 2, n, "sine", rng.random()), 0, 0.12)
    return multiply(lowpass(out, 1800), adsr(n, attack, 0.0, 1.0, release))


def pluck(rng, freq, length, tau, bright=2500):
    n = ns(length)
    body = mix(osc(freq, n, "saw", rng.random()), osc(freq * 2, n, "sine"), 0, 0.3)
    return multiply(lowpass(body, bright), decay(n, tau, 0.003))


def bass_note(rng, freq, length, tau):
    n = ns(length)
    body = mix(osc(freq, n, "sine"), osc(freq * 2, n, "tri", rng.random()), 0, 0.25)
    return multiply(body, multiply(decay(n, tau, 0.005), adsr(n, 0.0, 0.0, 1.0, 0.03)))


def kick(rng):
    return thump(rng, 0.3, 140, 45, 0.09, 0.15, 300)


def hat(rng, tau=0.02):
    n = ns(0.08)
    return multiply(highpass(noise(rng, n), 7000), decay(n, tau))


def snare(rng):
    n = ns(0.25)
    body = multiply(bandpass(noise(rng, n), 1800, 0.8), decay(n, 0.06))
    tone = multiply(osc(glide(n, 220, 160), n), decay(n, 0.04))
    return mix(body, tone, 0, 0.6)


def render_song(rng, bpm, chords, beats_per_chord, layers):
    beat = 60.0 / bpm
    total = beat * beats_per_chord * len(chords)
    out = silence(total)
    for ci, chord in enumerate(chords):
        t0 = ci * beats_per_chord * beat
        for layer in layers:
            layer(rng, out, t0, beat, beats_per_chord, chord)
    return out


def layer_pad(level, attack=0.4):
    def f(rng, out, t0, beat, bpc, chord):
        length = beat * bpc
        for note in chord:
            mix(out, pad_note(rng, midi(note), length + 0.6, attack, 0.7), t0, level, wrap=True)
    return f


def layer_bass(level, pattern, tau=0.35):
    """pattern: beat offsets within the chord at which the root sounds."""
    def f(rng, out, t0, beat, bpc, chord):
        root = midi(chord[0] - 12)
        for off in pattern:
            mix(out, bass_note(rng, root, beat * 0.95, tau), t0 + off * beat, level, wrap=True)
    return f


def layer_arp(level, step, order, octave=12, tau=0.25):
    def f(rng, out, t0, beat, bpc, chord):
        count = int(round(bpc / step))
        for k in range(count):
            note = chord[order[k % len(order)] % len(chord)] + octave
            mix(out, pluck(rng, midi(note), step * beat * 2.5, tau), t0 + k * step * beat,
                level, wrap=True)
    return f


def layer_drums(level, kicks, snares, hats, hat_level=0.5):
    def f(rng, out, t0, beat, bpc, chord):
        for b in kicks:
            mix(out, kick(rng), t0 + b * beat, level, wrap=True)
        for b in snares:
            mix(out, lowpass(snare(rng), 5000), t0 + b * beat, level * 0.35, wrap=True)
        for b in hats:
            mix(out, hat(rng), t0 + b * beat, level * hat_level, wrap=True)
    return f


# --------------------------------------------------------------------------------------------
# The sounds. Each function takes its own rng and returns samples (before normalisation).

def s_main_menu_music(rng):
    # A minor: Am F C G, calm and a little heroic.
    chords = [[57, 60, 64], [53, 57, 60], [55, 60, 64], [55, 59, 62]]
    return render_song(rng, 100, chords, 4, [
        layer_pad(0.35, 0.6),
        layer_bass(0.55, [0, 2.5]),
        layer_arp(0.18, 0.5, [0, 1, 2, 1, 0, 2, 1, 2]),
    ])


def s_selection_music(rng):
    # D minor: Dm Bb Gm A, a steady pulse while choosing a gun.
    chords = [[62, 65, 69], [58, 62, 65], [55, 58, 62], [57, 61, 64]]
    return render_song(rng, 120, chords, 4, [
        layer_pad(0.25, 0.3),
        layer_bass(0.5, [0, 0.5, 1, 1.5, 2, 2.5, 3, 3.5], tau=0.15),
        layer_drums(0.35, [0, 2], [1, 3], [0.5, 1.5, 2.5, 3.5]),
    ])


def s_gameplay_music(rng):
    # E minor: Em C Am B, low and tense under the gunfire.
    chords = [[52, 55, 59], [48, 52, 55], [45, 48, 52], [47, 51, 54]]
    return render_song(rng, 96, chords, 4, [
        layer_pad(0.22, 0.8),
        layer_bass(0.5, [k * 0.25 for k in range(16)], tau=0.09),
        layer_drums(0.4, [0, 2.5], [], [1, 3], 0.35),
        layer_arp(0.08, 1.0, [2, 1], octave=24, tau=0.5),
    ])


def s_cutscene_music(rng):
    # C minor drone with a boom at the top: the intro starts on it, and the blast restarts it.
    chords = [[60, 63, 67], [56, 60, 63], [53, 56, 60], [55, 59, 62]]
    out = render_song(rng, 80, chords, 4, [
        layer_pad(0.3, 1.2),
        layer_bass(0.45, [0], tau=1.5),
    ])
    boom = thump(rng, 3.0, 90, 30, 0.7, 0.6, 250)
    mix(out, boom, 0.0, 1.2)
    return out


def s_button_click(rng):
    out = silence(0.08)
    mix(out, clack(rng, 3200, tau=0.004, q=3.0, length=0.05, ring=0.2), 0)
    n = ns(0.05)
    mix(out, multiply(osc(1250, n), decay(n, 0.012)), 0.002, 0.6)
    return out


def s_dialogue_box(rng):
    out = silence(0.5)
    mix(out, whoosh(rng, 0.18, 500, 4000, 1.2), 0, 0.5)
    for t, f in ((0.1, 659.3), (0.18, 987.8)):
        n = ns(0.3)
        tone = mix(osc(f, n), osc(f * 2, n), 0, 0.2)
        mix(out, multiply(tone, decay(n, 0.09, 0.003)), t, 0.6)
    return out


def s_letter_typing(rng):
    out = silence(0.045)
    mix(out, clack(rng, 2400 + 400 * rng.random(), tau=0.003, q=4.0, length=0.04, ring=0.3), 0)
    mix(out, clack(rng, 900, tau=0.004, q=2.0, length=0.03, ring=0.0), 0.006, 0.4)
    return out


def s_coin_count(rng):
    n = ns(0.12)
    out = [0.0] * n
    for f, g in ((1975.5, 1.0), (2637.0, 0.6), (3951.1, 0.3)):
        mix(out, multiply(osc(f, n), decay(n, 0.035, 0.001)), 0, g)
    return out


def jingle(rng, notes, step, tail):
    length = step * len(notes) + tail
    out = silence(length)
    for k, chord in enumerate(notes):
        last = k == len(notes) - 1
        dur = tail if last else step * 2.5
        for note in chord:
            f = midi(note)
            n = ns(dur)
            tone = mix(osc(f, n, "tri"), osc(f * 2, n), 0, 0.3)
            env = decay(n, dur * (0.35 if last else 0.3), 0.004)
            mix(out, multiply(lowpass(tone, 4000), env), k * step, 0.5)
    return out


def s_level_complete(rng):
    # C E G C' then a bright major chord.
    return jingle(rng, [[72], [76], [79], [84], [72, 76, 79, 84]], 0.13, 1.4)


def s_level_fail(rng):
    # A falling minor line to a low, dull chord.
    return jingle(rng, [[67], [63], [60], [59], [48, 51, 55]], 0.22, 1.5)


def s_kick_door(rng):
    out = silence(3.0)
    for t, f, g in ((0.03, 150, 0.8), (0.83, 140, 0.9)):
        mix(out, knock(rng, f, 0.4, 0.08, 3.0), t, g)
        mix(out, thump(rng, 0.4, 110, 50, 0.08, 0.3), t, 0.8)
        mix(out, splinter(rng, 0.3, 4, 1500, 5000), t + 0.01, 0.3)
    # Third kick: the frame gives, the door swings and slams into the wall.
    mix(out, knock(rng, 130, 0.5, 0.12, 2.0), 1.63, 1.0)
    mix(out, thump(rng, 0.6, 120, 40, 0.15, 0.5), 1.63, 1.0)
    mix(out, splinter(rng, 0.9, 22, 600, 5000), 1.64, 0.6)
    mix(out, whoosh(rng, 0.35, 300, 1200, 1.0), 1.73, 0.25)
    mix(out, knock(rng, 95, 0.7, 0.2, 2.0), 2.08, 0.9)
    mix(out, thump(rng, 0.7, 80, 35, 0.25, 0.4), 2.08, 0.7)
    return out


def creak(rng, length, f_lo, f_hi):
    n = ns(length)
    drift = osc(1.3 + rng.random(), n, "sine", rng.random())
    path = [f_lo + (f_hi - f_lo) * (0.5 + 0.5 * d) + 15 * (rng.random() - 0.5) for d in drift]
    # Stick-slip: the pulse train catches irregularly.
    rough = [v * (0.6 + 0.4 * rng.random()) for v in osc(path, n, "saw")]
    body = mix(bandpass(rough, f_hi * 2.2, 3.0), bandpass(rough, f_lo * 4, 4.0), 0, 0.7)
    return multiply(body, adsr(n, 0.15, 0.0, 1.0, 0.3))


def s_locker_open(rng):
    out = silence(3.2)
    for _ in range(10):
        t = rng.random() * 0.6
        mix(out, clack(rng, 3000 + 3000 * rng.random(), tau=0.02, q=12, length=0.12, ring=0.8),
            t, 0.3)
    mix(out, scrape(rng, 0.25, 2200, 3.0), 0.75, 0.4)
    mix(out, clack(rng, 1400, tau=0.015, q=5, length=0.1), 0.95, 0.8)
    mix(out, clack(rng, 900, tau=0.03, q=4, length=0.15), 1.2, 1.0)
    mix(out, thump(rng, 0.25, 200, 90, 0.04, 0.4), 1.2, 0.5)
    mix(out, creak(rng, 1.2, 170, 260), 1.35, 0.9)
    mix(out, clack(rng, 600, tau=0.05, q=3, length=0.3), 2.65, 1.0)
    mix(out, thump(rng, 0.4, 160, 60, 0.07, 0.5), 2.65, 0.8)
    return out


def s_neck_grab(rng):
    out = silence(2.6)
    for _ in range(9):
        t = rng.random() * 0.9
        mix(out, whoosh(rng, 0.12 + 0.1 * rng.random(), 600, 2500, 1.0), t, 0.5)
    n = ns(0.35)
    grunt = formant_voice(rng, 0.35, pitch_path(n, [(0, 140), (1, 110)]), [VOWEL_UH, VOWEL_UH],
                          breath=0.3)
    mix(out, multiply(grunt, adsr(n, 0.02, 0.1, 0.6, 0.15)), 0.25, 0.8)
    n = ns(1.0)
    choke = formant_voice(rng, 1.0, pitch_path(n, [(0, 170), (0.5, 190), (1, 120)]),
                          [VOWEL_EH, VOWEL_UH, VOWEL_MM], breath=0.6, tremolo=0.7, trem_hz=11)
    mix(out, multiply(choke, adsr(n, 0.05, 0.2, 0.7, 0.4)), 0.8, 0.7)
    mix(out, thump(rng, 0.5, 100, 45, 0.12, 0.6, 500), 2.0, 1.0)
    mix(out, whoosh(rng, 0.2, 400, 1500, 1.0), 1.92, 0.3)
    return out


def s_active_alarm(rng):
    # A two-tone bank siren with a bell hammering under it; 4 s, the period of both.
    length = 4.0
    n = ns(length)
    # One extra period in front lets the filter settle; it is cut off so the loop starts warm.
    path = [900 + 350 * math.sin(TAU * i / (n / 2)) for i in range(2 * n)]
    siren = lowpass(osc(path, 2 * n, "square"), 3000)[n:]
    out = scale(siren, 0.5)
    bell = [0.0] * n
    hammer = 1 / 18.0
    for k in range(int(length / hammer)):
        m = ns(0.2)
        strike = [0.0] * m
        for ratio, g in ((1.0, 1.0), (2.76, 0.5), (5.4, 0.25)):
            mix(strike, multiply(osc(1450 * ratio, m), decay(m, 0.06 / ratio ** 0.5)), 0, g)
        mix(bell, strike, k * hammer, 1.0, wrap=True)
    return mix(out, bell, 0, 0.25)


def s_search_light_switch(rng):
    out = silence(2.2)
    mix(out, clack(rng, 700, tau=0.03, q=3, length=0.25), 0.02, 1.0)
    mix(out, thump(rng, 0.3, 180, 70, 0.05, 0.5), 0.02, 0.6)
    n = ns(2.0)
    f = glide(n, 120, 35)
    hum = mix(osc(f, n, "saw"), osc([v * 3 for v in f], n, "sine"), 0, 0.3)
    hum = multiply(lowpass(hum, 900), decay(n, 0.6, 0.01))
    mix(out, hum, 0.06, 0.5)
    mix(out, multiply(highpass(noise(rng, ns(0.4)), 3000), decay(ns(0.4), 0.08)), 0.03, 0.25)
    return out


def s_door_blast(rng):
    out = s_explosion(rng)
    out += [0.0] * ns(0.6)
    mix(out, splinter(rng, 2.0, 40, 500, 4500), 0.05, 0.5)
    return out


def s_explosion(rng):
    length = 2.6
    n = ns(length)
    out = [0.0] * n
    mix(out, thump(rng, length, 70, 25, 0.5, 0.0), 0, 1.0)
    roar = multiply(lowpass(noise(rng, n), 900), decay(n, 0.45, 0.005))
    mix(out, roar, 0, 1.4)
    rumble = multiply(lowpass(noise(rng, n), 180), decay(n, 0.9, 0.05))
    mix(out, rumble, 0, 1.5)
    mix(out, multiply(highpass(noise(rng, n), 2000), decay(n, 0.03)), 0, 0.6)
    return soft_clip(out, 2.0)


def s_silenced_shot(rng):
    out = gunshot(rng, 4000, 1600, 0.025, 160, 0.02, 0.05, 0.35,
                  crack=0.25, body=0.9, boom=0.3, tail=0.1)
    mix(out, clack(rng, 2600, tau=0.006, q=5, length=0.05), 0.035, 0.35)
    mix(out, clack(rng, 1900, tau=0.008, q=5, length=0.05), 0.075, 0.3)
    return out


def s_pistol_shot(rng):
    out = gunshot(rng, 3000, 2800, 0.04, 110, 0.05, 0.18, 0.7, tail=0.5)
    mix(out, clack(rng, 2300, tau=0.006, q=5, length=0.05), 0.06, 0.15)
    return out


def s_rifle_shot(rng):
    return gunshot(rng, 3500, 3200, 0.03, 95, 0.045, 0.12, 0.45, crack=1.2, tail=0.45)


def s_battle_rifle_shot(rng):
    return gunshot(rng, 2800, 2400, 0.05, 75, 0.08, 0.25, 0.9, crack=1.0, boom=1.3, tail=0.6)


def s_sniper_shot(rng):
    return gunshot(rng, 2500, 2600, 0.06, 60, 0.12, 0.45, 1.8, crack=1.4, boom=1.5, tail=0.7,
                   echo_delay=0.35)


def s_npc_shot(rng):
    out = gunshot(rng, 3000, 2500, 0.04, 100, 0.05, 0.16, 0.55, crack=0.8, tail=0.5)
    return lowpass(out, 4500)


def s_reload(rng):
    out = silence(1.5)
    mix(out, clack(rng, 1800, tau=0.01, q=5), 0.05, 0.8)             # release button
    mix(out, scrape(rng, 0.18, 1400, 2.0), 0.1, 0.5)                  # magazine out
    mix(out, clack(rng, 1100, tau=0.015, q=4), 0.28, 0.5)
    mix(out, scrape(rng, 0.12, 1600, 2.0), 0.62, 0.4)                 # new magazine in
    mix(out, clack(rng, 850, tau=0.02, q=4, length=0.12), 0.74, 1.0)
    mix(out, thump(rng, 0.15, 220, 120, 0.02, 0.3), 0.74, 0.4)
    mix(out, scrape(rng, 0.15, 2200, 2.5), 1.05, 0.5)                 # charging handle back
    mix(out, clack(rng, 1500, tau=0.012, q=5), 1.18, 0.9)             # and forward
    mix(out, clack(rng, 1000, tau=0.02, q=4, length=0.12), 1.23, 0.7)
    return out


def s_reload_shell(rng):
    out = silence(0.35)
    mix(out, scrape(rng, 0.1, 1900, 2.5), 0.02, 0.5)
    mix(out, clack(rng, 1300, tau=0.012, q=5), 0.11, 1.0)
    mix(out, clack(rng, 2400, tau=0.006, q=6), 0.14, 0.4)
    return out


def s_reload_last(rng):
    out = silence(0.7)
    mix(out, clack(rng, 1200, tau=0.015, q=5), 0.02, 0.9)              # bolt up
    mix(out, scrape(rng, 0.15, 1700, 2.0), 0.07, 0.5)                  # back
    mix(out, clack(rng, 900, tau=0.02, q=4, length=0.12), 0.24, 0.8)
    mix(out, scrape(rng, 0.12, 1900, 2.0), 0.34, 0.5)                  # forward
    mix(out, clack(rng, 1400, tau=0.015, q=5), 0.47, 1.0)              # and down
    return out


def s_dry_fire(rng):
    out = silence(0.15)
    mix(out, clack(rng, 2100, tau=0.006, q=6, length=0.06), 0, 1.0)
    mix(out, clack(rng, 3400, tau=0.003, q=6, length=0.04), 0.004, 0.5)
    return out


def s_weapon_ready(rng):
    out = silence(0.7)
    mix(out, whoosh(rng, 0.3, 300, 1800, 1.0), 0, 0.45)
    mix(out, scrape(rng, 0.14, 2000, 2.0), 0.3, 0.5)
    mix(out, clack(rng, 1300, tau=0.015, q=5), 0.43, 1.0)
    mix(out, clack(rng, 900, tau=0.02, q=4), 0.47, 0.6)
    return out


def s_weapon_change(rng):
    out = silence(0.5)
    mix(out, whoosh(rng, 0.25, 250, 1500, 1.0), 0, 0.6)
    mix(out, clack(rng, 1100, tau=0.015, q=4), 0.22, 0.8)
    mix(out, clack(rng, 1700, tau=0.01, q=5), 0.27, 0.5)
    return out


def s_impact_concrete(rng):
    n = ns(0.35)
    out = multiply(bandpass(noise(rng, n), 2800, 1.2), decay(n, 0.012, 0.0005))
    mix(out, thump(rng, 0.2, 400, 180, 0.02, 0.5, 1200), 0, 0.5)
    mix(out, splinter(rng, 0.3, 6, 2000, 6000), 0.01, 0.4)
    return out


def s_impact_flesh(rng):
    n = ns(0.25)
    out = multiply(lowpass(noise(rng, n), 600), decay(n, 0.03, 0.001))
    mix(out, thump(rng, 0.2, 160, 70, 0.04, 0.3), 0, 0.8)
    wet = multiply(svf(noise(rng, n), glide(n, 1400, 500), 3.0, "band"), decay(n, 0.05, 0.01))
    return mix(out, wet, 0.01, 0.6)


def s_impact_water(rng):
    length = 0.6
    n = ns(length)
    out = multiply(bandpass(noise(rng, n), 1800, 0.8), decay(n, 0.06, 0.002))
    for _ in range(12):
        t = 0.02 + rng.random() * 0.35
        m = ns(0.06)
        f0 = 600 + 1400 * rng.random()
        bubble = multiply(osc(glide(m, f0, f0 * 1.8), m), decay(m, 0.015))
        mix(out, bubble, t, 0.3 * (1 - t / length))
    return out


def s_prop_break(rng):
    out = silence(1.0)
    n = ns(0.3)
    mix(out, multiply(highpass(noise(rng, n), 2500), decay(n, 0.04)), 0, 0.8)
    for _ in range(30):
        t = (rng.random() ** 1.5) * 0.7
        f = 2500 + 5000 * rng.random()
        m = ns(0.15)
        shard = multiply(osc(f, m, phase=rng.random()), decay(m, 0.02 + 0.03 * rng.random()))
        mix(out, shard, t, 0.25 * (1 - t))
    mix(out, thump(rng, 0.3, 250, 120, 0.04, 0.4, 900), 0, 0.4)
    return out


def chime(freqs, step, tau, length):
    out = silence(length)
    for k, f in enumerate(freqs):
        n = ns(length - k * step)
        tone = mix(osc(f, n), osc(f * 2, n), 0, 0.25)
        mix(out, multiply(tone, decay(n, tau, 0.003)), k * step, 0.6)
    return out


def s_ammo_pickup(rng):
    out = silence(0.45)
    mix(out, clack(rng, 1500, tau=0.015, q=4), 0, 0.8)
    mix(out, clack(rng, 2300, tau=0.01, q=5), 0.05, 0.6)
    mix(out, chime([880.0, 1318.5], 0.06, 0.08, 0.35), 0.08, 0.6)
    return out


def s_weapon_pickup(rng):
    out = silence(0.8)
    mix(out, whoosh(rng, 0.2, 300, 1500, 1.0), 0, 0.4)
    mix(out, clack(rng, 900, tau=0.025, q=4, length=0.15), 0.15, 1.0)
    mix(out, clack(rng, 1400, tau=0.015, q=5), 0.22, 0.7)
    mix(out, chime([659.3, 987.8], 0.07, 0.1, 0.55), 0.25, 0.5)
    return out


def s_health_pickup(rng):
    return chime([523.3, 659.3, 784.0, 1046.5], 0.07, 0.18, 0.8)


def s_health_full(rng):
    out = silence(0.45)
    for t in (0.0, 0.17):
        n = ns(0.13)
        tone = lowpass(osc(180, n, "square"), 1500)
        mix(out, multiply(tone, adsr(n, 0.005, 0.0, 1.0, 0.03)), t, 0.5)
    return out


def s_player_hurt(rng):
    n = ns(0.3)
    v = formant_voice(rng, 0.3, pitch_path(n, [(0, 150), (0.3, 165), (1, 115)]),
                      [VOWEL_UH, VOWEL_UH, VOWEL_MM], breath=0.35)
    return multiply(v, adsr(n, 0.01, 0.08, 0.7, 0.12))


def s_player_hurt_big(rng):
    n = ns(0.6)
    v = formant_voice(rng, 0.6, pitch_path(n, [(0, 190), (0.2, 230), (1, 130)]),
                      [VOWEL_AH, VOWEL_AH, VOWEL_UH], breath=0.4, tremolo=0.2, trem_hz=9)
    v = soft_clip(v, 1.5)
    mix(v, thump(rng, 0.3, 120, 60, 0.05, 0.3), 0, 0.3)
    return multiply(v, adsr(n, 0.01, 0.1, 0.8, 0.25))


def bubbles(rng, length, count, lo=300, hi=1200):
    out = silence(length)
    for _ in range(count):
        t = rng.random() * (length - 0.08)
        m = ns(0.07)
        f0 = lo + (hi - lo) * rng.random()
        mix(out, multiply(osc(glide(m, f0, f0 * 2), m), decay(m, 0.02)), t, 0.25)
    return out


def s_player_hurt_drown(rng):
    n = ns(0.7)
    v = formant_voice(rng, 0.7, pitch_path(n, [(0, 140), (1, 110)]), [VOWEL_OO, VOWEL_MM],
                      breath=0.5, tremolo=0.5, trem_hz=14)
    v = lowpass(v, 700)
    return mix(multiply(v, adsr(n, 0.02, 0.1, 0.7, 0.3)), bubbles(rng, 0.7, 14), 0, 1.0)


def s_player_die(rng):
    n = ns(1.3)
    v = formant_voice(rng, 1.3, pitch_path(n, [(0, 200), (0.15, 215), (0.6, 140), (1, 85)]),
                      [VOWEL_AH, VOWEL_AH, VOWEL_UH, VOWEL_MM], breath=0.4, tremolo=0.15)
    v = multiply(v, adsr(n, 0.02, 0.2, 0.8, 0.6))
    out = v + [0.0] * ns(0.5)
    mix(out, thump(rng, 0.5, 110, 45, 0.12, 0.6, 500), 1.15, 0.9)
    return out


def s_player_die_drown(rng):
    n = ns(1.4)
    v = formant_voice(rng, 1.4, pitch_path(n, [(0, 160), (0.5, 130), (1, 80)]),
                      [VOWEL_OO, VOWEL_UH, VOWEL_MM], breath=0.6, tremolo=0.6, trem_hz=12)
    v = multiply(lowpass(v, 600), adsr(n, 0.02, 0.2, 0.7, 0.6))
    out = v + [0.0] * ns(0.4)
    mix(out, bubbles(rng, 1.7, 40, 200, 900), 0.1, 1.0)
    return out


def s_bullet_time_on(rng):
    length = 1.0
    n = ns(length)
    out = svf(noise(rng, n), glide(n, 3000, 200), 2.0, "band")
    out = multiply(out, adsr(n, 0.05, 0.0, 1.0, 0.5))
    tone = multiply(osc(glide(n, 500, 70), n), adsr(n, 0.02, 0.0, 1.0, 0.6))
    mix(out, tone, 0, 0.5)
    mix(out, thump(rng, 0.8, 90, 40, 0.3, 0.0), 0.05, 0.6)
    return out


def s_bullet_time_off(rng):
    length = 0.8
    n = ns(length)
    out = svf(noise(rng, n), glide(n, 200, 3500), 2.0, "band")
    out = multiply(out, adsr(n, 0.4, 0.0, 1.0, 0.15))
    tone = multiply(osc(glide(n, 70, 450), n), adsr(n, 0.3, 0.0, 1.0, 0.15))
    return mix(out, tone, 0, 0.5)


def npc_step(rng):
    out = silence(0.25)
    mix(out, thump(rng, 0.12, 130 + 40 * rng.random(), 70, 0.02, 0.8, 300), 0, 1.0)
    n = ns(0.07)
    grit = multiply(bandpass(noise(rng, n), 1800 + 1200 * rng.random(), 1.5), decay(n, 0.015))
    mix(out, grit, 0.012 + 0.01 * rng.random(), 0.4)
    return out


def s_npc_die(rng):
    n = ns(0.9)
    v = formant_voice(rng, 0.9, pitch_path(n, [(0, 135), (0.15, 150), (1, 75)]),
                      [VOWEL_AH, VOWEL_UH, VOWEL_MM], breath=0.35, tilt_hz=1500)
    v = multiply(v, adsr(n, 0.02, 0.15, 0.8, 0.4))
    out = v + [0.0] * ns(0.4)
    mix(out, thump(rng, 0.5, 100, 40, 0.1, 0.6, 500), 0.75, 0.9)
    return out


def s_squish(rng):
    out = silence(1.0)
    mix(out, thump(rng, 0.6, 90, 35, 0.12, 0.7, 400), 0, 1.0)
    mix(out, splinter(rng, 0.4, 12, 800, 3500), 0.01, 0.5)
    n = ns(0.6)
    wet = svf(noise(rng, n), glide(n, 1600, 300), 4.0, "band")
    mix(out, multiply(wet, decay(n, 0.12, 0.01)), 0.02, 1.0)
    mix(out, clack(rng, 500, tau=0.06, q=3, length=0.4), 0.0, 0.6)
    return out


# --------------------------------------------------------------------------------------------
# Voice lines.

VOICES = {
    # name: (espeak voice, words per minute, pitch 0-99, colour)
    "agent": ("en-us+m3", 160, 45, "radio"),
    "robberA": ("en+m7", 150, 25, "shout"),
    "robberB": ("en+m2", 140, 35, "shout"),
    "hostageM": ("en+m1", 175, 70, "plain"),
    "hostageF": ("en+f3", 170, 70, "plain"),
}

LINES = {
    "HeyStop": ("robberA", "Hey! Stop right there!"),
    "PutYourGunDown": ("robberB", "Put your gun down!"),
    "IWillKillHim": ("robberB", "One more step and I will kill him!"),
    "PutGunDownOrIWillKill": ("robberB", "Put the gun down, or I will kill him!"),
    "HelpMe1": ("hostageM", "Help me! Please, somebody help me!"),
    "HelpMe2": ("hostageF", "Help! Is anyone there? Help me!"),
    "AreaCovered": ("agent", "Area covered. Moving in."),
    "GrabTheCash": ("robberA", "Grab the cash! Move, move!"),
    "EveryOneFreeze": ("robberA", "Everyone freeze! Nobody move!"),
}


# Who speaks, as the subtitles name them.
SPEAKERS = {"agent": "Agent", "robberA": "Robber", "robberB": "Robber", "hostageM": "Hostage", "hostageF": "Hostage"}


def subtitles_text():
    lines = {name: {"speaker": SPEAKERS[voice], "text": words} for name, (voice, words) in LINES.items()}
    return json.dumps({"lines": lines}, indent=2, ensure_ascii=False) + "\n"


def espeak_version():
    exe = shutil.which("espeak-ng")
    if not exe:
        return None
    try:
        text = subprocess.run([exe, "--version"], capture_output=True, text=True, timeout=30).stdout
    except (OSError, subprocess.SubprocessError):
        return None
    m = re.search(r"text-to-speech:\s*([0-9][0-9.]*)", text)
    return m.group(1) if m else "unknown"


def read_wav_mono(path):
    with wave.open(path, "rb") as w:
        ch, width, rate, frames = w.getnchannels(), w.getsampwidth(), w.getframerate(), w.getnframes()
        raw = w.readframes(frames)
    if width != 2:
        raise RuntimeError(f"{path}: espeak-ng wrote {8 * width}-bit samples; expected 16-bit")
    vals = struct.unpack("<%dh" % (len(raw) // 2), raw)
    mono = [sum(vals[i:i + ch]) / (ch * 32768.0) for i in range(0, len(vals), ch)]
    return mono, rate


def resample(x, rate):
    if rate == SR or not x:
        return x
    # Band-limit first when going down, then read off with linear interpolation.
    if rate > SR:
        x = lowpass(lowpass(x, SR * 0.45), SR * 0.45)
    n = int(len(x) * SR / rate)
    out = []
    for i in range(n):
        pos = i * rate / SR
        j = int(pos)
        f = pos - j
        a = x[j]
        b = x[j + 1] if j + 1 < len(x) else a
        out.append(a + (b - a) * f)
    return out


def trim(x, threshold=0.01, pad=0.04):
    idx = [i for i, v in enumerate(x) if abs(v) > threshold]
    if not idx:
        return x
    a = max(0, idx[0] - ns(pad))
    b = min(len(x), idx[-1] + ns(pad * 2))
    return x[a:b]


def speak(rng, voice_key, words, workdir):
    voice, speed, pitch, colour = VOICES[voice_key]
    out_path = os.path.join(workdir, "line.wav")
    cmd = ["espeak-ng", "-v", voice, "-s", str(speed), "-p", str(pitch), "-w", out_path, words]
    result = subprocess.run(cmd, capture_output=True, text=True, timeout=60)
    if result.returncode != 0 or not os.path.exists(out_path):
        raise RuntimeError(f"espeak-ng failed for {words!r}: {result.stderr.strip()}")
    x, rate = read_wav_mono(out_path)
    os.remove(out_path)
    x = trim(resample(x, rate))
    x = highpass(x, 90)
    if colour == "radio":
        # A handheld radio: narrow band, a little grit, squelch clicks either side.
        x = bandpass(highpass(x, 400), 1500, 0.6)
        x = soft_clip(normalise(x, 1.0), 2.5)
        hiss = scale(bandpass(noise(rng, len(x)), 2500, 0.8), 0.015)
        x = mix(x, hiss)
        head = multiply(highpass(noise(rng, ns(0.08)), 2000), decay(ns(0.08), 0.02))
        x = head + [0.0] * ns(0.02) + x + [0.0] * ns(0.03) + scale(head, 0.7)
    elif colour == "shout":
        x = soft_clip(normalise(x, 1.0), 1.8)
    else:
        x = soft_clip(normalise(x, 1.0), 1.2)
    return fade_edges(x, 0.005, 0.03)


# --------------------------------------------------------------------------------------------
# The list: name -> (kind, maker). Kind "music" is quieter and not edge-faded (it loops).

def voice_maker(name):
    def make(rng, workdir):
        voice_key, words = LINES[name]
        return speak(rng, voice_key, words, workdir)
    return make


SOUNDS = {
    "MainMenuMusic": ("music", s_main_menu_music),
    "SelectionScreenMusic": ("music", s_selection_music),
    "GamePlayMusic": ("music", s_gameplay_music),
    "CutSceneMusic": ("music", s_cutscene_music),
    "ButtonClick": ("effect", s_button_click),
    "DialogueBox": ("effect", s_dialogue_box),
    "LetterTyping": ("effect", s_letter_typing),
    "CoinCount": ("effect", s_coin_count),
    "LevelComplete": ("effect", s_level_complete),
    "LevelFail": ("effect", s_level_fail),
    "KickDoor": ("effect", s_kick_door),
    "LockerOpen": ("effect", s_locker_open),
    "NeckGrab": ("effect", s_neck_grab),
    "ActiveAlarm": ("loop", s_active_alarm),  # peak lowered in PEAK_DB
    "SilencedShot": ("effect", s_silenced_shot),
    "PistolShot": ("effect", s_pistol_shot),
    "SniperShot": ("effect", s_sniper_shot),
    "RifleShot": ("effect", s_rifle_shot),
    "BattleRifleShot": ("effect", s_battle_rifle_shot),
    "NpcShot": ("effect", s_npc_shot),
    "Reload": ("effect", s_reload),
    "ReloadShell": ("effect", s_reload_shell),
    "ReloadLast": ("effect", s_reload_last),
    "DryFire": ("effect", s_dry_fire),
    "WeaponReady": ("effect", s_weapon_ready),
    "WeaponChange": ("effect", s_weapon_change),
    "ImpactConcrete": ("effect", s_impact_concrete),
    "ImpactFlesh": ("effect", s_impact_flesh),
    "ImpactWater": ("effect", s_impact_water),
    "Explosion": ("effect", s_explosion),
    "PropBreak": ("effect", s_prop_break),
    "AmmoPickup": ("effect", s_ammo_pickup),
    "WeaponPickup": ("effect", s_weapon_pickup),
    "HealthPickup": ("effect", s_health_pickup),
    "HealthFull": ("effect", s_health_full),
    "PlayerHurt": ("effect", s_player_hurt),
    "PlayerHurtBig": ("effect", s_player_hurt_big),
    "PlayerHurtDrown": ("effect", s_player_hurt_drown),
    "PlayerDie": ("effect", s_player_die),
    "PlayerDieDrown": ("effect", s_player_die_drown),
    "BulletTimeOn": ("effect", s_bullet_time_on),
    "BulletTimeOff": ("effect", s_bullet_time_off),
    "NpcStep1": ("effect", npc_step),
    "NpcStep2": ("effect", npc_step),
    "NpcStep3": ("effect", npc_step),
    "NpcDie": ("effect", s_npc_die),
    "Squish": ("effect", s_squish),
    "DoorBlast": ("effect", s_door_blast),
    "SearchLightSwitch": ("effect", s_search_light_switch),
}
for _name in LINES:
    SOUNDS[_name] = ("voice", voice_maker(_name))

# Peaks other than the default, in dBFS: a square buzz or a siren has almost no crest, so at
# -3 dBFS it would sound far louder than a gunshot.
PEAK_DB = {"ActiveAlarm": -6.0, "HealthFull": -10.0}


def render(name, workdir):
    kind, maker = SOUNDS[name]
    rng = random.Random(f"{SEED}:{name}")
    x = maker(rng, workdir) if kind == "voice" else maker(rng)
    peak = 10 ** (PEAK_DB[name] / 20) if name in PEAK_DB else (
        MUSIC_PEAK if kind == "music" else EFFECT_PEAK)
    if kind not in ("music", "loop"):
        # Falling sine sweeps leave a little offset; a one-shot also must not start or end on a step.
        x = fade_edges(highpass(x, 25))
    return wav_bytes(normalise(x, peak))


def wav_bytes(x):
    pcm = struct.pack("<%dh" % len(x), *(max(-32768, min(32767, int(round(v * 32767)))) for v in x))
    buf = io.BytesIO()
    with wave.open(buf, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(SR)
        w.writeframes(pcm)
    return buf.getvalue()


def format_problems(path):
    """What is wrong with a file the generator cannot rebuild here (empty when nothing)."""
    try:
        with wave.open(path, "rb") as w:
            got = (w.getnchannels(), w.getsampwidth(), w.getframerate(), w.getcomptype())
            frames = w.getnframes()
    except FileNotFoundError:
        return [f"{path}: missing"]
    except (OSError, wave.Error, EOFError) as e:
        return [f"{path}: not a readable WAV file ({e})"]
    if got != (1, 2, SR, "NONE"):
        return [f"{path}: {got[0]} channel(s), {8 * got[1]}-bit, {got[2]} Hz; "
                f"expected mono 16-bit PCM at {SR} Hz"]
    if frames == 0:
        return [f"{path}: no samples"]
    return []


# --------------------------------------------------------------------------------------------

def main():
    here = os.path.dirname(os.path.abspath(__file__))
    default_out = os.path.normpath(os.path.join(here, "..", "..", "content", "sounds"))
    ap = argparse.ArgumentParser(description="Generate (or check) the game's sounds.")
    ap.add_argument("--check", action="store_true",
                    help="compare the files in the output folder with what would be written")
    ap.add_argument("--out", default=default_out, help="output folder (default: content/sounds)")
    ap.add_argument("--only", default="", help="comma-separated names to write or check")
    ap.add_argument("--subtitles-dir", default="",
                    help="folder of subtitles.json (default: the output folder's parent, the content folder)")
    args = ap.parse_args()

    started = time.monotonic()
    names = list(SOUNDS)
    if args.only:
        wanted = [s.strip() for s in args.only.split(",") if s.strip()]
        unknown = [s for s in wanted if s not in SOUNDS]
        if unknown:
            print(f"gen_sounds: unknown sound name(s): {', '.join(unknown)}", file=sys.stderr)
            return 2
        names = wanted

    version = espeak_version()
    voices_ok = version == ESPEAK_VERSION
    if not voices_ok:
        why = "espeak-ng not found" if version is None else f"espeak-ng {version} found"
        print(f"gen_sounds: {why}, voice lines need espeak-ng {ESPEAK_VERSION}: "
              f"{'skipping' if args.check else 'leaving'} the voice lines", file=sys.stderr)

    problems = []
    skipped = 0
    os.makedirs(args.out, exist_ok=True)
    if not args.only:
        subtitles = os.path.join(args.subtitles_dir or os.path.dirname(os.path.normpath(args.out)), "subtitles.json")
        text = subtitles_text()
        if args.check:
            try:
                with open(subtitles, encoding="utf-8") as f:
                    if f.read() != text:
                        problems.append(f"{subtitles}: differs from what the generator writes")
            except OSError:
                problems.append(f"{subtitles}: missing")
        else:
            with open(subtitles, "w", encoding="utf-8") as f:
                f.write(text)
    with tempfile.TemporaryDirectory(prefix="gen_sounds-") as workdir:
        for name in names:
            path = os.path.join(args.out, name + ".wav")
            if SOUNDS[name][0] == "voice" and not voices_ok:
                skipped += 1
                if args.check:
                    problems.extend(format_problems(path))
                continue
            data = render(name, workdir)
            if args.check:
                try:
                    with open(path, "rb") as f:
                        have = f.read()
                except OSError:
                    problems.append(f"{path}: missing")
                    continue
                if have != data:
                    problems.append(f"{path}: differs from what the generator writes "
                                    f"({len(have)} bytes on disk, {len(data)} generated)")
            else:
                with open(path, "wb") as f:
                    f.write(data)

    if not args.only:
        expected = {n + ".wav" for n in SOUNDS}
        for entry in sorted(os.listdir(args.out)):
            if entry.endswith(".wav") and entry not in expected:
                problems.append(f"{os.path.join(args.out, entry)}: not a sound the generator "
                                f"writes (remove it or add it to the generator)")
        total = sum(os.path.getsize(os.path.join(args.out, e))
                    for e in os.listdir(args.out) if e.endswith(".wav"))
        if total > MAX_FOLDER_BYTES:
            problems.append(f"{args.out}: {total} bytes of sounds, over the "
                            f"{MAX_FOLDER_BYTES} byte budget")

    for p in problems:
        print(p, file=sys.stderr)
    done = len(names) - skipped
    verb = "checked" if args.check else "wrote"
    print(f"gen_sounds: {verb} {done} sound(s)"
          + (f", skipped {skipped} voice line(s)" if skipped else "")
          + f", {len(problems)} problem(s), {time.monotonic() - started:.1f} s")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
