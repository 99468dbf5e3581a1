#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Checks a recording of one of the signals --signal adds against a model of
them written from their definitions, sharing no code with the program: the
noises' generator, the pink noise's filters, the sweeps' phase laws, the
two-tones and the J-test, each step the same IEEE double operation the
definition names, in its order (Python's floats are those doubles).

    check_signals.py <wav file> "<argument text>" [--signal=... and its options]

--mute, --invert and --walk among the options are check_samples.py's, as
words of the argument text.

Checks every frame of the data (with check_samples.py's reading of the
argument text and its frame encoder); with --analyse also what an analyser
shows: for pink noise its RMS level, its slope of -3 dB per octave, its band
edges and its period; for a sweep its instantaneous frequency against its
law. Exit status 0 when all agree; 1, with the first difference, when not.
"""
import cmath
import math
import struct
import sys

import check_samples

FULL = 2147483647.0
MASK64 = (1 << 64) - 1
SIGNALS = ("sine", "square", "triangle", "sawtooth", "pink", "white", "sweep", "smpte-imd",
           "ccif-imd", "jtest")
PINK_PERIOD = 1 << 19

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
SQRT_TWO = float.fromhex("0x1.6a09e667f3bcdp+0")
SQRT_THREE_HALVES = float.fromhex("0x1.3988e1409212ep+0")
TWO_PI = float.fromhex("0x1.921fb54442d18p+2")
DB_DOWN = float.fromhex("0x1.ff692f4303d67p-1")
DB_UP = float.fromhex("0x1.004b7e9b5ce5dp+0")
HALF_INVERSE_Q = (float.fromhex("0x1.d906bcf328d46p-1"), float.fromhex("0x1.87de2a6aea963p-2"))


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

def white(o):
    peak = sample((FULL * decibel_ratio(o["rms"])) * SQRT_THREE_HALVES)
    return lambda n: (signed32(noise_bits(o["seed"], n) >> 32) * peak) >> 31


def pink_table(seed, rate, rms):
    first = []
    pole = 4.0
    while pole < rate / 2:
        first.append([exp(-(TWO_PI * (pole * SQRT_TWO)) / rate), exp(-(TWO_PI * pole) / rate), 0.0, 0.0])
        pole = pole * 2.0
    top = rate * (22400.0 / 48000.0) if rate < 48000.0 else 22400.0

    def biquad(low, hz, hiq):
        phase = phase_of_turns(hz / rate)
        c = sine((phase + (1 << 62)) & MASK64)
        alpha = sine(phase) * hiq
        a0 = 1.0 + alpha
        b1 = 1.0 - c if low else -(1.0 + c)
        b0 = b1 * 0.5 if low else -(b1 * 0.5)
        return [b0 / a0, b1 / a0, b0 / a0, (-2.0 * c) / a0, (1.0 - alpha) / a0, 0.0, 0.0, 0.0, 0.0]

    second = [biquad(False, 10.0, q) for q in HALF_INVERSE_Q] + [biquad(True, top, q) for q in HALF_INVERSE_Q]
    # The symmetric five-tap FIR between them: c0 x[n-2] + c1 (x[n-1] + x[n-3]) + c2 (x[n] + x[n-4]).
    c0, c1, c2 = 0.928, 0.043, -0.007
    taps = [0.0] * 4  # x[n-1] .. x[n-4]
    white_period = [signed32(noise_bits(seed, n) >> 32) * 2.0 ** -31 for n in range(PINK_PERIOD)]
    out = [0.0] * PINK_PERIOD
    for _ in range(2):
        for n, y in enumerate(white_period):
            for s in first:
                x = y
                y = (x - s[0] * s[2]) + s[1] * s[3]
                s[2], s[3] = x, y
            x = y
            y = (c0 * taps[1] + c1 * (taps[0] + taps[2])) + c2 * (x + taps[3])
            taps = [x] + taps[:3]
            for b in second:
                x = y
                y = (((b[0] * x + b[1] * b[5]) + b[2] * b[6]) - b[3] * b[7]) - b[4] * b[8]
                b[6], b[5], b[8], b[7] = b[5], x, b[7], y
            out[n] = y
    squares = 0.0
    highest = 0.0
    for y in out:
        squares += y * y
        highest = max(highest, abs(y))
    scale = ((FULL * decibel_ratio(rms)) * SQRT_HALF) / math.sqrt(squares / PINK_PERIOD)
    if highest * scale > FULL:
        scale = FULL / highest
    return [sample(y * scale) for y in out]


def pink(o, s):
    table = pink_table(o["seed"], float(s["rate"]), o["rms"])
    return lambda n: table[n % PINK_PERIOD]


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
    return frames, lambda n: k * exp(float(n) * c) - k


def sweep(o, s, peak):
    frames, turns = sweep_law(o, s)
    return lambda n: sample(peak * sine(phase_of_turns(turns(n % frames))))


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
         "linear": False, "analyse": False}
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
        elif name == "sweep-law":
            o["linear"] = value == "linear"
        elif name == "analyse":
            o["analyse"] = True
        else:
            sys.exit(f"check_signals.py: unknown option {w}")
    highest = max(1, s["rate"] // 2 - 1)
    o["from"], o["to"] = min(o["from"], highest), min(o["to"], highest)
    return o


def model(o, s):
    peak = float(check_samples.amplitude(s["attenuation"]))
    if o["signal"] == "white":
        return white(o)
    if o["signal"] == "pink":
        return pink(o, s)
    if o["signal"] == "sweep":
        return sweep(o, s, peak)
    if o["signal"] in ("smpte-imd", "ccif-imd"):
        return two_tone(o, s, peak)
    if o["signal"] == "jtest":
        return jtest(s)
    sys.exit("check_signals.py: the /w waveforms are check_samples.py's")


# --- What an analyser shows -------------------------------------------------------

def fft(values):
    """Iterative radix-2 transform of a power-of-two count of complex values."""
    n = len(values)
    a = list(values)
    j = 0
    for i in range(1, n):
        bit = n >> 1
        while j & bit:
            j ^= bit
            bit >>= 1
        j |= bit
        if i < j:
            a[i], a[j] = a[j], a[i]
    size = 2
    while size <= n:
        w = cmath.exp(-2j * math.pi / size)
        half = size // 2
        twiddles = [w ** k for k in range(half)]
        for start in range(0, n, size):
            for k in range(half):
                u = a[start + k]
                v = a[start + k + half] * twiddles[k]
                a[start + k] = u + v
                a[start + k + half] = u - v
        size *= 2
    return a


def analyse_pink(values, o, s):
    rate = s["rate"]
    if len(values) < 2 * PINK_PERIOD:
        return "pink: the recording is shorter than two periods"
    if values[:PINK_PERIOD] != values[PINK_PERIOD:2 * PINK_PERIOD]:
        return "pink: not periodic over 2^19 frames"
    period = values[:PINK_PERIOD]
    rms_db = 20 * math.log10(math.sqrt(sum(v * v for v in period) / PINK_PERIOD) * math.sqrt(2) / FULL)
    if abs(rms_db - o["rms"] / 100) > 0.05:
        return f"pink: RMS {rms_db:.3f} dBFS, not {o['rms'] / 100}"
    spectrum = fft([complex(v) for v in period])
    power = [abs(c) ** 2 for c in spectrum[:PINK_PERIOD // 2]]
    hz_per_bin = rate / PINK_PERIOD

    def band(low, high):
        return sum(power[int(math.ceil(low / hz_per_bin)):int(high / hz_per_bin) + 1])

    # Third-octave bands from 20 Hz to 20 kHz: pink has the same power in each.
    # Their line, fitted by least squares, falls 3 dB per octave; each octave
    # band from 250 Hz to 16 kHz lies within 0.5 dB of it (the lower ones hold
    # too few lines of the one period to be that close by chance).
    octaves = [math.log2(20 * 2 ** (k / 3) / 1000) for k in range(31)]
    def density(x, half_width):  # dB per Hz of the band around 1 kHz * 2^x
        low, high = 1000 * 2 ** (x - half_width), 1000 * 2 ** (x + half_width)
        return 10 * math.log10(band(low, high) / (high - low))

    levels = [density(x, 1 / 6) for x in octaves]
    mean_x, mean_y = sum(octaves) / len(octaves), sum(levels) / len(levels)
    slope = (sum((x - mean_x) * (y - mean_y) for x, y in zip(octaves, levels)) /
             sum((x - mean_x) ** 2 for x in octaves))
    if abs(slope + 3) > 0.1:
        return f"pink: {slope:.3f} dB per octave from 20 Hz to 20 kHz, not -3"
    for x in range(-2, 5):
        level = density(x, 0.5)
        if abs(level - (mean_y + slope * (x - mean_x))) > 0.5:
            return f"pink: the octave band at {1000 * 2 ** x:.0f} Hz is {level - mean_y:.2f} dB off its line"
    # The band edges: at 10 Hz and at 22.4 kHz (or the rate's share) half power
    # and less, and far down beyond them.
    # Near 10 Hz a third of an octave holds few lines: the bounds are wider.
    edge = lambda f: density(math.log2(f / 1000), 1 / 6) - (mean_y + slope * (math.log2(f / 1000) - mean_x))
    top = 22400 if rate >= 48000 else rate * 22400 / 48000
    for f, lowest, highest in ((10, -7, -1), (top, -4.5, -1.5), (4, -45, -22), (top * 1.4, -200, -10)):
        if f < rate / 2 and not lowest <= edge(f) <= highest:
            return f"pink: {edge(f):.2f} dB at {f} Hz, not between {lowest} and {highest} (band edges)"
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
        x = value(frame) & 0xFFFFFFFF
        values.append(signed32(x))
        want = check_samples.encode(s, x, check_samples.walk_audible(s, frame))
        at = start + frame * frame_bytes
        got = wav[at:at + frame_bytes]
        if got != want:
            return f"frame {frame} of {frames}: {got.hex()}, expected {want.hex()}"
    if o["analyse"] and o["signal"] == "pink":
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
