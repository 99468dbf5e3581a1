#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Checks a recording against a model of tonegen written from its definition
alone, sharing no code with the program: its own reading of the argument
text, its own oscillator with every step rounded to a 64-bit mantissa
(mpmath), its own frame encoder.

    check_samples.py <wav file> "<argument text>" [--fade=MS] [--seconds=S]
    check_samples.py --fade-gains <frames>

Checks the header's format fields (with more than two channels the
WAVE_FORMAT_EXTENSIBLE header and its channel mask); with --seconds=S (a
decimal number, as tonegen's --seconds takes it), that the data holds
exactly round(seconds x rate) frames, half a frame rounded up; then the
samples of the data the header
counts: every frame of a short recording, and for a long one its first and
last frames, every frame of its fades and blocks spread over it, each
frame's phase computed in integers. With --fade the recording starts with
the fade-in and ends with the fade-out (at the recording's end, or where a
break key's fade-out ended it). Exit status 0 when all agree; 1, with the
first difference on stderr, when not. --fade-gains prints the fade-in gains
of a fade over that many frames, one a line, for the unit tests.

The argument text may hold the words --mute=LIST and --invert=LIST (channels
numbered from 1), which take the place of /m and /i, and --walk[=SECONDS]:
one channel at a time, each turn opening with as many pips as its channel's
number.
"""
import fractions
import random
import struct
import sys

import mpmath

FULL_SCALE = 2147483647
# Recordings up to this many frames are checked whole.
ALL_FRAMES_UP_TO = 400_000
# Longer ones: this many frames at each end and this many blocks between.
END_FRAMES = 4096
BLOCKS = 64
BLOCK_FRAMES = 256


# --- Argument text -----------------------------------------------------------

def read_number(text, pos):
    """Decimal digits from pos, wrapping at 32 bits; returns (value, next)."""
    value = 0
    while pos < len(text) and text[pos] in b"0123456789":
        value = (value * 10 + text[pos] - ord("0")) & 0xFFFFFFFF
        pos += 1
    return value, pos


def take_long_options(text):
    """The --mute and --invert words out of the text: (masks, the rest)."""
    masks, rest = {}, []
    for word in text.split(b" "):
        name, _, value = word.partition(b"=")
        if name == b"--walk":
            masks["walk_ms"] = int(fractions.Fraction(value.decode() or "2") * 1000)
        elif name in (b"--mute", b"--invert"):
            channels = [int(n) for n in value.split(b",")] if value else []
            masks[name[2:].decode()] = sum(1 << (n - 1) for n in set(channels))
        else:
            rest.append(word)
    return masks, b" ".join(rest)


def parse(text):
    masks, text = take_long_options(text)
    s = {"bits": 32, "channels": 2, "rate": 192000, "frequency": 1000, "waveform": 0,
         "attenuation": 0, "mute": 0, "invert": 0, "seconds": 0, "walk_ms": 0}
    pos = 0
    while pos < len(text) and text[pos] != 0:
        if text[pos] != ord("/"):
            pos += 1
            continue
        pos += 1
        if pos >= len(text):
            break
        letter = chr(text[pos])
        if letter not in "abcfimrsvw":
            continue  # the scan goes on at this byte itself
        n, pos = read_number(text, pos + 1)
        if letter == "b":
            s["bits"] = n
        elif letter == "c":
            s["channels"] = n
        elif letter == "f":
            s["frequency"] = n
        elif letter == "i" and n <= 3:
            s["invert"] = n
        elif letter == "m" and n <= 3:
            s["mute"] = n
        elif letter == "r":
            s["seconds"] = min(n, 300)
        elif letter == "s" and n != 0:
            s["rate"] = n
        elif letter == "v":
            s["attenuation"] = min(n, 192)
        elif letter == "w" and n <= 4:
            s["waveform"] = n
        # /a picks the device only.
    s.update(masks)
    bound = s["rate"] // 2 - 1 if s["rate"] >= 2 else 0
    s["frequency"] = min(s["frequency"], bound)
    align = (s["bits"] // 8 * s["channels"]) & 0xFFFFFFFF
    s["block_align"] = align & 0xFFFF
    s["byte_rate"] = (align * s["rate"]) & 0xFFFFFFFF
    s["limit"] = (s["byte_rate"] * s["seconds"]) & 0xFFFFFFFF
    return s


# --- Oscillator ----------------------------------------------------------------

def amplitude(attenuation):
    """round(F^a * 2147483647) with F^a by square-and-multiply in double."""
    factor = struct.unpack("<d", (0x3FEC8520AFFA08B0).to_bytes(8, "little"))[0]
    result, base, a = 1.0, factor, attenuation
    while True:
        if a & 1:
            result *= base
        base *= base
        a >>= 1
        if a == 0:
            break
    return round(result * 2147483647.0)  # Python rounds floats half to even


START_WORD = {0: 0, 1: 0, 2: 0x7FFFFFFF, 3: 0x40000000, 4: 0x80000000}


def signed32(u):
    return u - (1 << 32) if u & 0x80000000 else u


def nearest_even(x):
    """An mpf rounded to an integer, ties to even, exactly."""
    man, exp = x.man_exp  # of the magnitude
    magnitude = fractions.Fraction(int(man)) * fractions.Fraction(2) ** int(exp)
    return round(-magnitude if x < 0 else magnitude)


class Oscillator:
    def __init__(self, s):
        mpmath.mp.prec = 64  # every operation rounds to nearest, ties to even
        self.waveform = s["waveform"]
        self.increment = (s["frequency"] << 64) // s["rate"] & (2**64 - 1)
        self.start = START_WORD[self.waveform] << 32
        self.peak = mpmath.mpf(amplitude(s["attenuation"]))
        self.pi = +mpmath.pi  # pi rounded to 64 bits
        self.full_scale = mpmath.mpf(FULL_SCALE)
        self.cache = {}

    def phase(self, frame):
        return (self.start + frame * self.increment) & (2**64 - 1)

    def value(self, phase):
        word = phase >> 32
        if self.waveform in (0, 1):
            key = ("sine", word)
        else:
            if self.waveform == 2:
                u = 0xFFFFFFFF if word & 0x80000000 else 0
            elif self.waveform == 3:
                t = (phase >> 31) & 0xFFFFFFFF
                u = t ^ 0xFFFFFFFF if word & 0x80000000 else t
            else:
                u = word
            key = ("ramp", signed32(u ^ 0x80000000))
        if key not in self.cache:
            self.cache[key] = self.compute(*key)
        return self.cache[key]

    def compute(self, shape, n):
        if shape == "sine":
            angle = self.pi * signed32(n) / self.full_scale  # product first
            return nearest_even(self.peak * mpmath.sin(angle))
        return nearest_even(mpmath.mpf(n) / self.full_scale * self.peak)  # quotient first


# --- Fades ----------------------------------------------------------------------

FADE_STEPS = 4096
FADE_UNITY = 1 << 30
MAX_FADE_MS = 60000


def fade_table():
    """round(2^30 (1 - cos(pi k / 4096)) / 2): no tie can occur (Niven)."""
    with mpmath.workprec(256):
        return [int(mpmath.nint(FADE_UNITY * (1 - mpmath.cos(mpmath.pi * k / FADE_STEPS)) / 2))
                for k in range(FADE_STEPS + 1)]


class Fade:
    """Gains of a fade-in over n frames and of a fade-out ending at frame end."""

    def __init__(self, n, end):
        self.n, self.end = n, end
        self.table = fade_table() if n else None

    def fade_in(self, i):
        """The table at i * 4096 / n, read between its entries, halves rounded up."""
        position = fractions.Fraction(i * FADE_STEPS, self.n)
        k = position.numerator // position.denominator
        below, above = self.table[k], self.table[k + 1]
        step = (above - below) * (position - k)
        return below + int(step + fractions.Fraction(1, 2)) if step else below

    def gain(self, frame):
        if not self.n:
            return FADE_UNITY
        if frame >= self.end:
            return 0
        gain = self.fade_in(frame) if frame < self.n else FADE_UNITY
        if self.end - frame <= self.n:
            gain = min(gain, self.fade_in(self.end - 1 - frame))
        return gain

    def apply(self, x, gain):
        """round(x * gain / 2^30), halves away from zero."""
        exact = fractions.Fraction(x * gain, FADE_UNITY)
        magnitude = int(abs(exact) + fractions.Fraction(1, 2))
        return -magnitude if exact < 0 else magnitude


def fade_frames(s, ms, seconds=None):
    """MS at the rate in whole frames, at most half a timed recording: of
    --seconds=S, which holds over /r, or of /r."""
    n = ms * s["rate"] // 1000
    if seconds is not None:
        n = min(n, frames_of(seconds, s["rate"]) // 2)
    elif s["limit"] and s["block_align"]:
        n = min(n, s["limit"] // s["block_align"] // 2)
    return n


# --- Frame encoder -------------------------------------------------------------

def frame_layout(s):
    low = s["bits"] & 0xFF
    width = 4 if low > 24 else 3 if low == 24 else 2 if low == 16 else 1
    low = s["channels"] & 0xFF
    return width, min(max(low, 1), 8)


# --- The walk ------------------------------------------------------------------

# A turn: pips of 50 ms, each followed by 100 ms of silence, as many as the
# channel's number; 200 ms more of silence; then the tone to the turn's end.
PIP_MS, PIP_PERIOD_MS, GAP_MS = 50, 150, 200


def walk_audible(s, frame):
    """The channels (a mask) that sound at this frame of the stream."""
    if not s["walk_ms"]:
        return 0xFF
    count = frame_layout(s)[1]
    turn = max(s["walk_ms"] * s["rate"] // 1000, 1)
    channel = frame // turn % count
    at = frame % turn
    pip = PIP_MS * s["rate"] // 1000
    period = PIP_PERIOD_MS * s["rate"] // 1000
    pips_end = period * (channel + 1)
    sounding = (pip == 0 or at >= pips_end + GAP_MS * s["rate"] // 1000 or
                (at < pips_end and at % period < pip))
    return 1 << channel if sounding else 0


def encode(s, x, audible=0xFF):
    width, count = frame_layout(s)
    out = b""
    for channel in range(count):
        bit = 1 << channel
        if s["mute"] & bit or not audible & bit:
            sample = 0x80 if width == 1 else 0
        else:
            sample = {4: x, 3: x >> 8, 2: x >> 16, 1: (x >> 24) + 0x80}[width]
            sample &= (1 << 8 * width) - 1
            if s["invert"] & bit:
                sample ^= (1 << 8 * width) - 1
        out += sample.to_bytes(width, "little")
    return out


# --- The check -----------------------------------------------------------------

def frames_to_check(count, fade):
    if count <= ALL_FRAMES_UP_TO:
        return range(count)
    ends = max(END_FRAMES, fade)
    picked = set(range(ends)) | set(range(count - ends, count))
    spread = random.Random(count)
    for _ in range(BLOCKS):
        first = spread.randrange(END_FRAMES, count - END_FRAMES - BLOCK_FRAMES)
        picked.update(range(first, first + BLOCK_FRAMES))
    return sorted(picked)


# --- Header --------------------------------------------------------------------

# The speakers of the WAVE channel mask, by bit.
FL, FR, FC, LFE, BL, BR, FLC, FRC, BC, SL, SR = (1 << bit for bit in range(11))
# The layout a file of each count states: 3.0, quad, 5.0, 5.1, 6.1, 7.1.
CHANNEL_MASKS = {3: FL | FR | FC, 4: FL | FR | BL | BR, 5: FL | FR | FC | BL | BR,
                 6: FL | FR | FC | LFE | BL | BR, 7: FL | FR | FC | LFE | BC | SL | SR,
                 8: FL | FR | FC | LFE | BL | BR | SL | SR}
PCM_SUBFORMAT = bytes.fromhex("0100000000001000800000aa00389b71")


def check_header(s, wav):
    """The header's problem, or None; and the data's offset and size."""
    fields = (s["channels"] & 0xFFFF, s["rate"], s["byte_rate"], s["block_align"],
              s["bits"] & 0xFFFF)
    if s["channels"] <= 2:
        header = struct.unpack("<4sI4s4sIHHIIHH4sI", wav[:44])
        expected = (b"RIFF", header[1], b"WAVE", b"fmt ", 16, 1) + fields + (b"data",
                                                                                   header[12])
        return (None if header == expected else f"header {header}, expected {expected}"), 44, \
            header[12]
    header = struct.unpack("<4sI4s4sIHHIIHHHHI16s4sI", wav[:68])
    expected = (b"RIFF", header[1], b"WAVE", b"fmt ", 40, 0xFFFE) + fields + (
        22, s["bits"] & 0xFFFF, CHANNEL_MASKS[s["channels"]], PCM_SUBFORMAT, b"data", header[16])
    return (None if header == expected else f"header {header}, expected {expected}"), 68, \
        header[16]


def frames_of(seconds, rate):
    """round(seconds x rate), half up, from the decimal text, exactly."""
    exact = fractions.Fraction(seconds) * rate
    return (exact + fractions.Fraction(1, 2)).__floor__()


def check(path, text, fade_ms=0, seconds=None):
    s = parse(text.encode())
    with open(path, "rb") as f:
        wav = f.read()
    problem, start, data = check_header(s, wav)
    if problem:
        return problem
    if len(wav) < start + data:
        return f"data size {data}, but only {len(wav) - start} bytes behind the header"
    width, count = frame_layout(s)
    frame_bytes = width * count
    if data % frame_bytes:
        return f"data size {data} is not whole frames of {frame_bytes} bytes"
    frames = data // frame_bytes
    if seconds is not None and frames != frames_of(seconds, s["rate"]):
        return f"{frames} frames, but {seconds} s at {s['rate']} Hz are {frames_of(seconds, s['rate'])}"
    oscillator = Oscillator(s)
    fade = Fade(fade_frames(s, fade_ms, seconds), frames)
    for frame in frames_to_check(frames, fade.n):
        value = oscillator.value(oscillator.phase(frame))
        want = encode(s, fade.apply(value, fade.gain(frame)), walk_audible(s, frame))
        at = start + frame * frame_bytes
        got = wav[at:at + frame_bytes]
        if got != want:
            return f"frame {frame} of {frames}: {got.hex()}, expected {want.hex()}"
    return None


def main():
    usage = 'usage: check_samples.py <wav file> "<argument text>" [--fade=MS] [--seconds=S]'
    if len(sys.argv) == 3 and sys.argv[1] == "--fade-gains":
        fade = Fade(int(sys.argv[2]), None)
        print("\n".join(str(fade.fade_in(i)) for i in range(fade.n)))
        return
    fade_ms = 0
    seconds = None
    for option in sys.argv[3:]:
        if option.startswith("--fade="):
            fade_ms = int(option[len("--fade="):])
        elif option.startswith("--seconds="):
            seconds = option[len("--seconds="):]
        else:
            sys.exit(usage)
    if len(sys.argv) < 3:
        sys.exit(usage)
    problem = check(sys.argv[1], sys.argv[2], fade_ms, seconds)
    if problem:
        print(f"{sys.argv[1]}: {problem}", file=sys.stderr)
        sys.exit(1)


if __name__ == "__main__":
    main()
