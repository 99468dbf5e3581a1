#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Checks a recording of one of the signals --signal adds against a model of
them written from their definitions, sharing no code with the program: the
noises' generator, the pink noises' lines and their inverse FFT, the sweeps'
phase laws, the two-tones and the J-test, each step the same IEEE double
operation the definition names, in its order (Python's floats and numpy's
float64 arrays are those doubles).

    check_signals.py <wav file> "<argument text>" [--signal=... and its options]

--mute, --invert and --walk among the options are check_samples.py's, as
words of the argument text.

Checks every frame of the data (with check_samples.py's reading of the
argument text and its frame encoder); with --analyse also what an analyser
shows (numpy's FFT): for pink noise its RMS level, its spread, its period,
its band edges and its third-octave bands or, periodic, its lines; for a sweep its instantaneous frequency against its
law. Exit status 0 when all agree; 1, with the first difference, when not.
"""
import math
import struct
import sys

import numpy as np

import check_samples

FULL = 2147483647.0
MASK64 = (1 << 64) - 1
SIGNALS = ("sine", "square", "triangle", "sawtooth", "pink", "white", "sweep", "smpte-imd",
           "ccif-imd", "jtest", "pink-pn")

# --- The definitions' functions -----------------------------------------------

SINE = [float.fromhex(h) for h in (
    "0x1.921fb54442d18p+0", "-0x1.4abbce625be53p-1", "0x1.466bc6775aae2p-4",
    "-0x1.32d2cce62bd86p-8", "0x1.50783487ee782p-13", "-0x1.e3074fde8871fp-19",
    "0x1.e8f434d018d63p-25", "-0x1.6fadb9f155744p-31", "0x1.aaec32af93359p-38",
    "-0x1.8a404211f9547p-45")]
COSINE = [float.fromhex(h) for h in (
    "0x1.0000000000000p+0", "-0x1.3bd3cc9be45dep+0", "0x1.03c1f081b5ac4p-2",
    "-0x1.55d3c7e3cbffap-6", "0x1.e1f506891babbp-11", "-0x1.a6d1f2a204a8cp-16",
    "0x1.f9d38a3763cc3p-22", "-0x1.b6e24f44b128fp-28", "0x1.20c62c2f2d7f5p-34",
    "-0x1.2a0c591af8314p-41")]
EXP = [1.0 / math.factorial(k) for k in range(14)]  # each the nearest double
LOG2E = float.fromhex("0x1.71547652b82fep+0")
LN2_HIGH = float.fromhex("0x1.62e4200000000p-1")
LN2_LOW = float.fromhex("0x1.fdf473de6af28p-22")
LN2 = float.fromhex("0x1.62e42fefa39efp-1")
SQRT_HALF = float.fromhex("0x1.6a09e667f3bcdp-1")
SQRT_THREE_HALVES = float.fromhex("0x1.3988e1409212ep+0")
DB_DOWN = float.fromhex("0x1.ff692f4303d67p-1")
DB_UP = float.fromhex("0x1.004b7e9b5ce5dp+0")


def horner(c, z):
    p = c[-1]
    for k in range(len(c) - 2, -1, -1):
        p = p * z + c[k]
    return p


def sine(phase):
    """sin(2 pi phase / 2^64)."""
    quadrant = phase >> 62
    inner = phase & ((1 << 62) - 1)
    if quadrant & 1:
        inner = (1 << 62) - inner
    x = float(inner >> 9) * 2.0 ** -53
    s = x * horner(SINE, x * x) if x <= 0.5 else horner(COSINE, (1.0 - x) * (1.0 - x))
    return -s if quadrant >= 2 else s


def exp(x):
    k = round(x * LOG2E)  # ties to even, as nearbyint
    r = (x - k * LN2_HIGH) - k * LN2_LOW
    return math.ldexp(horner(EXP, r), k)


def log(x):
    m, e = math.frexp(x)
    if m < SQRT_HALF:
        m, e = m * 2.0, e - 1
    s = (m - 1.0) / (m + 1.0)
    z = s * s
    p = 1.0 / 23.0
    for k in range(21, 0, -2):
        p = p * z + 1.0 / k
    return 2.0 * (s * p) + e * LN2


def phase_of_turns(t):
    f = t - math.floor(t)
    return 0 if f >= 1.0 else int(f * 2.0 ** 64)


def sample(d):
    n = round(d)
    return max(-2147483647, min(2147483647, n))


def decibel_ratio(hundredths):
    steps, result = abs(hundredths), 1.0
    base = DB_DOWN if hundredths < 0 else DB_UP
    while steps:
        if steps & 1:
            result *= base
        base *= base
        steps >>= 1
    return result


def noise_bits(seed, n):
    z = (seed + (n + 1) * 0x9E3779B97F4A7C15) & MASK64
    z = ((z ^ (z >> 30)) * 0xBF58476D1CE4E5B9) & MASK64
    z = ((z ^ (z >> 27)) * 0x94D049BB133111EB) & MASK64
    return z ^ (z >> 31)


def signed32(u):
    return u - (1 << 32) if u & 0x80000000 else u


def phase_step(frequency, rate):
    return (frequency << 64) // rate & MASK64


# --- The signals ----------------------------------------------------------------

def channel_seed(seed, channel):
    """A decorrelated channel's own seed: the seed for the first, else the
    generator's bits for frame 2^64 - channel."""
    return seed if channel == 0 else noise_bits(seed, (1 << 64) - channel)


def white(o, seed=None):
    peak = sample((FULL * decibel_ratio(o["rms"])) * SQRT_THREE_HALVES)
    seed = o["seed"] if seed is None else seed
    return lambda n: (signed32(noise_bits(seed, n) >> 32) * peak) >> 31


def pink_period(rate):
    frames = 1 << 12
    while frames < 1 << 20 and frames * 48000 < rate << 19:
        frames *= 2
    return frames


def sines(phases):
    """sine() of an array of 64-bit phases: the same operations, elementwise."""
    quadrant = phases >> np.uint64(62)
    inner = phases & np.uint64((1 << 62) - 1)
    inner = np.where(quadrant & np.uint64(1), np.uint64(1 << 62) - inner, inner)
    x = (inner >> np.uint64(9)).astype(np.float64) * 2.0 ** -53

    def horners(c, z):
        p = np.full_like(z, c[-1])
        for k in range(len(c) - 2, -1, -1):
            p = p * z + c[k]
        return p

    s = np.where(x <= 0.5, x * horners(SINE, x * x), horners(COSINE, (1.0 - x) * (1.0 - x)))
    return np.where(quadrant >= np.uint64(2), -s, s)


def noise_bits_of(seed, n):
    with np.errstate(over="ignore"):
        z = np.uint64(seed) + (n + np.uint64(1)) * np.uint64(0x9E3779B97F4A7C15)
        z = (z ^ (z >> np.uint64(30))) * np.uint64(0xBF58476D1CE4E5B9)
        z = (z ^ (z >> np.uint64(27))) * np.uint64(0x94D049BB133111EB)
    return z ^ (z >> np.uint64(31))


def pink_lines(rate, frames):
    return max(1, -(-10 * frames // rate)), min(22400 * frames // rate, frames // 2 - 1)


def turned_phases(seed, first, last, earlier):
    """A decorrelated channel's phases: its seed's, each line from the
    strongest down turned by the quarter turns (0 to 3) that leave the sum of
    the squares of its running correlation sums with the earlier channels
    (magnitude^2 times the cosine of the phase difference) lowest."""
    k = np.arange(first, last + 1, dtype=np.uint64)
    phases = noise_bits_of(seed, k)
    if not earlier:
        return phases
    quarter = np.uint64(1 << 62)
    with np.errstate(over="ignore"):
        differences = [phases - e for e in earlier]
        cosines = [sines(d + quarter).tolist() for d in differences]
        sines_ = [sines(d).tolist() for d in differences]
    sums = [0.0] * len(earlier)
    turns = []
    for j in range(len(phases)):
        weight = 1.0 / float(first + j)
        crosses = [(c[j], -s_[j], -c[j], s_[j]) for c, s_ in zip(cosines, sines_)]
        best, best_cost = 0, 0.0
        for q in range(4):
            cost = 0.0
            for d in range(len(earlier)):
                total = sums[d] + weight * crosses[d][q]
                cost += total * total
            if q == 0 or cost < best_cost:
                best, best_cost = q, cost
        for d in range(len(earlier)):
            sums[d] += weight * crosses[d][best]
        turns.append(best)
    with np.errstate(over="ignore"):
        return phases + np.array(turns, dtype=np.uint64) * quarter


def pink_signal(rate, frames, line_phases):
    """One period from its lines: 1 / sqrt(k) from 10 Hz to 22.4 kHz (below
    half the rate), each in its phase of 2^64, summed by a radix-2 inverse FFT
    of the even and odd frames together, each step the program's double
    operation in its order."""
    m = frames // 2
    k = np.arange(m, dtype=np.uint64)
    quarter = np.uint64(1 << 62)
    with np.errstate(over="ignore"):
        turn = k * np.uint64((1 << 64) // frames)
        t_re, t_im = sines(turn + quarter), sines(turn)
    first, last = pink_lines(rate, frames)
    line = (k >= first) & (k <= last)
    magnitude = np.where(line, 1.0 / np.sqrt(np.maximum(k, 1).astype(np.float64)), 0.0)
    phase = np.zeros(m, dtype=np.uint64)
    phase[first:last + 1] = line_phases
    with np.errstate(over="ignore"):
        x_re = np.append(magnitude * sines(phase + quarter), 0.0)
    x_im = np.append(magnitude * sines(phase), 0.0)
    x_im[0] = 0.0
    a_re, a_im = x_re[:m], x_im[:m]
    b_re, b_im = x_re[m:0:-1], -x_im[m:0:-1]
    e_re, e_im = a_re + b_re, a_im + b_im
    d_re, d_im = a_re - b_re, a_im - b_im
    o_re, o_im = d_re * t_re - d_im * t_im, d_re * t_im + d_im * t_re
    z_re, z_im = e_re - o_im, e_im + o_re
    bits = m.bit_length() - 1
    reverse = np.zeros(m, dtype=np.int64)
    for b in range(bits):
        reverse |= ((np.arange(m) >> b) & 1) << (bits - 1 - b)
    z_re, z_im = z_re[reverse], z_im[reverse]
    size = 2
    while size <= m:
        half = size // 2
        w = np.arange(half) * (frames // size)
        w_re, w_im = t_re[w], t_im[w]
        r_re, r_im = z_re.reshape(-1, size), z_im.reshape(-1, size)
        u_re, u_im = r_re[:, :half].copy(), r_im[:, :half].copy()
        v_re = r_re[:, half:] * w_re - r_im[:, half:] * w_im
        v_im = r_re[:, half:] * w_im + r_im[:, half:] * w_re
        z_re = np.concatenate((u_re + v_re, u_re - v_re), axis=1).reshape(-1)
        z_im = np.concatenate((u_im + v_im, u_im - v_im), axis=1).reshape(-1)
        size *= 2
    out = np.empty(frames)
    out[0::2], out[1::2] = z_re, z_im
    return out


def pink_tables(seed, rate, rms, frames, streams):
    """Each stream's period, all at the first one's scale for the RMS asked
    for, or, when any stream's peak would pass full scale, at the largest
    scale that fits them all."""
    first, last = pink_lines(rate, frames)
    phases, outs, fits, clamped = [], [], [], False
    for stream in range(streams):
        phases.append(turned_phases(channel_seed(seed, stream), first, last, phases))
        out = pink_signal(rate, frames, phases[-1])
        squares = 0.0
        for y in out.tolist():  # in order, as the program adds them
            squares += y * y
        highest = float(np.max(np.abs(out)))
        asked = ((FULL * decibel_ratio(rms)) * SQRT_HALF) / math.sqrt(squares / frames)
        scale = asked if stream == 0 else scale
        fits.append(FULL / highest)
        clamped = clamped or highest * asked > FULL
        outs.append(out)
    if clamped:
        scale = min(fits)
    return [[sample(y) for y in (out * scale).tolist()] for out in outs]


def streams(o, s):
    return check_samples.frame_layout(s)[1] if o["decorrelate"] else 1


def pink(o, s):
    frames = o["period"] if o["signal"] == "pink-pn" else pink_period(s["rate"])
    tables = pink_tables(o["seed"], s["rate"], o["rms"], frames, streams(o, s))
    if len(tables) == 1:
        return lambda n: tables[0][n % frames]
    return lambda n: tuple(t[n % frames] for t in tables)


def sweep_law(o, s):
    """(frames of one sweep, turns(n))."""
    rate = float(s["rate"])
    f1, f2 = float(o["from"]), float(o["to"])
    if o["linear"]:
        frames = max(1, (o["ms"] * s["rate"] + 500) // 1000)
        a = f1 / rate
        b = (f2 - f1) / ((2.0 * frames) * rate)
        return frames, lambda n: a * float(n) + b * (float(n) * float(n))
    ratio = log(f2 / f1)
    k = float(round((f1 * (o["ms"] / 1000.0)) / ratio)) or (1.0 if ratio > 0 else -1.0)
    c = f1 / (k * rate)
    frames = max(1, int(round(((k / f1) * ratio) * rate)))
    turns = lambda n: k * exp(float(n) * c) - k
    turns.k = k
    return frames, turns


def sweep_fade(o, frames, turns_at_one):
    """Frames of the last 1/24 octave, from 1 to the sweep's."""
    f1, f2 = float(o["from"]), float(o["to"])
    if o["linear"]:
        last = f2 * (1 - 2.0 ** (-1 / 24)) if f2 > f1 else f2 * (2.0 ** (1 / 24) - 1)
        fade = round(frames * (last / abs(f2 - f1)))
    else:
        fade = round(math.log(2) / (24 * abs(turns_at_one)))
    return min(max(fade, 1), frames)


def sweep(o, s, peak):
    frames, turns = sweep_law(o, s)
    rate = s["rate"]
    lead, gap = ((o[name] * rate + 500) // 1000 for name in ("lead", "gap"))
    c = 0.0 if o["linear"] else float(o["from"]) / (turns.k * rate)
    fade_frames = sweep_fade(o, frames, c)
    fade = check_samples.Fade(fade_frames, None)

    def value(n):
        if n < lead or (n - lead) % (frames + gap) >= frames:
            return 0
        m = (n - lead) % (frames + gap)
        x = sample(peak * sine(phase_of_turns(turns(m))))
        before_end = frames - 1 - m
        return fade.apply(x, fade.fade_in(before_end)) if before_end < fade_frames else x
    return value


def two_tone(o, s, peak):
    if o["signal"] == "smpte-imd":
        tones = ((60, peak * 0.8), (7000, peak * 0.2))
    else:
        tones = ((19000, peak * 0.5), (20000, peak * 0.5))
    (f1, a1), (f2, a2) = tones
    d1, d2 = phase_step(f1, s["rate"]), phase_step(f2, s["rate"])
    return lambda n: sample(a1 * sine(n * d1 & MASK64) + a2 * sine(n * d2 & MASK64))


def jtest(s):
    """Dunn's: half of full scale, -L -L +L +L, one LSB lower in the second 96 of 192."""
    width, _ = check_samples.frame_layout(s)
    lsb = 1 << (32 - 8 * width)
    half = 1 << 30
    return lambda n: (-half if n & 2 == 0 else half) - (0 if n % 192 < 96 else lsb)


# --- Reading the options --------------------------------------------------------

def options(words, s):
    o = {"signal": "sine", "seed": 1, "rms": -1850, "from": 20, "to": 20000, "ms": 10000,
         "linear": False, "period": 1 << 16, "analyse": False, "gap": 1000, "lead": 0,
         "decorrelate": False}
    for w in words:
        name, _, value = w[2:].partition("=")
        if name == "signal":
            assert value in SIGNALS, value
            o["signal"] = value
        elif name == "seed":
            o["seed"] = int(value)
        elif name == "rms":
            o["rms"] = int(round(float(value) * 100))
        elif name in ("from", "to"):
            o[name] = int(value)
        elif name == "sweep-seconds":
            o["ms"] = int(round(float(value) * 1000))
        elif name in ("gap", "lead"):
            o[name] = int(round(float(value) * 1000))
        elif name == "sweeps":
            o["sweeps"] = int(value)
        elif name == "sweep-law":
            o["linear"] = value == "linear"
        elif name == "period":
            o["period"] = int(value)
        elif name in ("analyse", "decorrelate"):
            o[name] = True
        else:
            sys.exit(f"check_signals.py: unknown option {w}")
    highest = max(1, s["rate"] // 2 - 1)
    o["from"], o["to"] = min(o["from"], highest), min(o["to"], highest)
    return o


def model(o, s):
    peak = float(check_samples.amplitude(s["attenuation"]))
    if o["signal"] == "white" and streams(o, s) > 1:
        channels = [white(o, channel_seed(o["seed"], c)) for c in range(streams(o, s))]
        return lambda n: tuple(value(n) for value in channels)
    if o["signal"] == "white":
        return white(o)
    if o["signal"] in ("pink", "pink-pn"):
        return pink(o, s)
    if o["signal"] == "sweep":
        return sweep(o, s, peak)
    if o["signal"] in ("smpte-imd", "ccif-imd"):
        return two_tone(o, s, peak)
    if o["signal"] == "jtest":
        return jtest(s)
    sys.exit("check_signals.py: the /w waveforms are check_samples.py's")


# --- What an analyser shows -------------------------------------------------------

def analyse_pink(values, o, s):
    """numpy's FFT of one period: the RMS asked for, the period seamless, for
    pink a Gaussian spread, nothing outside 10 Hz - 22.4 kHz; for pink each
    third-octave band from 20 Hz to 20 kHz, for pink-pn each line from 10 Hz
    to 22.4 kHz, on the -3.01 dB per octave line."""
    rate, name = s["rate"], o["signal"]
    frames = o["period"] if name == "pink-pn" else pink_period(rate)
    if len(values) <= frames:
        return f"{name}: the recording is not longer than its period of {frames} frames"
    if values[frames:] != values[:len(values) - frames]:
        return f"{name}: not periodic over {frames} frames"
    period = np.array(values[:frames], dtype=np.float64)
    rms = math.sqrt(float(np.mean(period * period)))
    rms_db = 20 * math.log10(rms * math.sqrt(2) / FULL)
    if abs(rms_db - o["rms"] / 100) > 0.05:
        return f"{name}: RMS {rms_db:.3f} dBFS, not {o['rms'] / 100}"
    # A short period's few low lines hold much of pink-pn's power: its spread is its own.
    crest = 20 * math.log10(float(np.max(np.abs(period))) / rms)
    kurtosis = float(np.mean(period ** 4)) / rms ** 4
    if name == "pink" and (not 12 <= crest <= 14.5 or abs(kurtosis - 3) > 0.05):
        return f"{name}: crest factor {crest:.2f} dB and kurtosis {kurtosis:.3f}, not Gaussian noise's"
    power = np.abs(np.fft.rfft(period)) ** 2
    hz = np.arange(len(power)) * rate / frames
    inside = (hz >= 10) & (hz <= 22400) & (hz < rate / 2)
    outside_db = 10 * math.log10(float(np.sum(power[~inside])) / float(np.sum(power)) + 1e-30)
    if outside_db > -90:
        return f"{name}: {outside_db:.1f} dB of its power outside 10 Hz - 22.4 kHz"
    if name == "pink-pn":
        level = 10 * np.log10(power[inside] * hz[inside])  # power times f: flat on the line
        off = level - np.mean(level)
        worst = int(np.argmax(np.abs(off)))
        if abs(off[worst]) > 0.01:
            return f"{name}: the line at {hz[inside][worst]:.2f} Hz is {off[worst]:.4f} dB off its line"
        return None
    # Third-octave bands (base 10) from 20 Hz to 20 kHz hold the same power.
    levels = []
    for n in range(13, 44):
        low, high = 10 ** ((n - 0.5) / 10), 10 ** ((n + 0.5) / 10)
        levels.append(10 * math.log10(float(np.sum(power[(hz >= low) & (hz < high)]))))
    mean = sum(levels) / len(levels)
    for n, level in zip(range(13, 44), levels):
        if abs(level - mean) > 0.3:
            return f"{name}: the third-octave band at {10 ** (n / 10):.0f} Hz is {level - mean:.3f} dB off its line"
    return None


def analyse_sweep(values, o, s):
    frames, turns = sweep_law(o, s)
    rate = s["rate"]
    # Zero crossings, each placed between its two frames.
    crossings = [i + values[i] / (values[i] - values[i + 1]) for i in range(min(frames, len(values)) - 1)
                 if values[i] < 0 <= values[i + 1] or values[i] >= 0 > values[i + 1]]
    if len(crossings) < 10:
        return "sweep: fewer than ten zero crossings"
    f1, f2 = o["from"], o["to"]
    length = frames / rate
    # Forty cycles at a time, the first (from the start frequency), the last
    # (to the end frequency) and more between: as many as the law's phase
    # goes through between their crossings, within 1 %.
    if len(crossings) < 81:
        return "sweep: fewer than forty cycles"
    if o["linear"]:
        law_turns = lambda t: f1 * t + (f2 - f1) * t * t / (2 * length)
    else:
        rise = length / math.log(f2 / f1)
        law_turns = lambda t: f1 * rise * (math.exp(t / rise) - 1)
    pairs = list(zip(crossings[::80], crossings[80::80])) + [(crossings[-81], crossings[-1])]
    for a, b in pairs:
        cycles = law_turns(b / rate) - law_turns(a / rate)
        if abs(cycles / 40 - 1) > 0.01:
            return f"sweep: 40 cycles from {a / rate:.4f} s to {b / rate:.4f} s, the law gives {cycles:.2f}"
    return None


def analyse_streams(values, o, s):
    """Decorrelated channels: each pink channel as analyse_pink sees it, and
    numpy's correlation of every pair of channels below 0.05 over a period
    (white noise: over the recording)."""
    channels = np.array(values, dtype=np.float64).T
    frames = len(values)
    if o["signal"] in ("pink", "pink-pn"):
        for c, channel in enumerate(channels):
            problem = analyse_pink([int(v) for v in channel], o, s)
            if problem:
                return f"channel {c + 1}: {problem}"
        frames = o["period"] if o["signal"] == "pink-pn" else pink_period(s["rate"])
    correlation = np.corrcoef(channels[:, :frames])
    for a in range(len(channels)):
        for b in range(a + 1, len(channels)):
            if abs(correlation[a, b]) >= 0.05:
                return f"channels {a + 1} and {b + 1} correlated {correlation[a, b]:.4f} over {frames} frames"
    return None


# --- The check --------------------------------------------------------------------

CHANNEL_OPTIONS = ("--mute=", "--invert=", "--walk")


def check(path, text, words):
    channel_words = [w for w in words if w.startswith(CHANNEL_OPTIONS)]
    s = check_samples.parse(" ".join([text] + channel_words).encode())
    o = options([w for w in words if w not in channel_words], s)
    with open(path, "rb") as f:
        wav = f.read()
    problem, start, data = check_samples.check_header(s, wav)
    if problem:
        return problem
    width, count = check_samples.frame_layout(s)
    frame_bytes = width * count
    frames = data // frame_bytes
    value = model(o, s)
    values = []
    for frame in range(frames):
        audible = check_samples.walk_audible(s, frame)
        v = value(frame)
        if isinstance(v, tuple):  # a value for each channel: each its channel's bytes
            want = b"".join(check_samples.encode(s, x & 0xFFFFFFFF, audible)[c * width:(c + 1) * width]
                            for c, x in enumerate(v))
            values.append(v)
        else:
            x = v & 0xFFFFFFFF
            values.append(signed32(x))
            want = check_samples.encode(s, x, audible)
        at = start + frame * frame_bytes
        got = wav[at:at + frame_bytes]
        if got != want:
            return f"frame {frame} of {frames}: {got.hex()}, expected {want.hex()}"
    if o["analyse"] and values and isinstance(values[0], tuple):
        return analyse_streams(values, o, s)
    if o["analyse"] and o["signal"] in ("pink", "pink-pn"):
        return analyse_pink(values, o, s)
    if o["analyse"] and o["signal"] == "sweep":
        return analyse_sweep(values, o, s)
    return None


def main():
    if len(sys.argv) < 3:
        sys.exit('usage: check_signals.py <wav file> "<argument text>" [--signal=NAME ...]')
    problem = check(sys.argv[1], sys.argv[2], sys.argv[3:])
    if problem:
        print(f"{sys.argv[1]}: {problem}", file=sys.stderr)
        sys.exit(1)


if __name__ == "__main__":
    main()
