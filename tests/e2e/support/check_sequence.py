#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""The measurement sequence that tonegen writes with --measure and -o, against
its documented layout, worked out with numpy alone and sharing nothing with
the program:

  check_sequence.py <wav> <tests, a comma between each, or all>

Each part lies where the lengths before it put it (milliseconds rounded to
frames, halves up), the file ends with the last one, and each holds what it
should: digital silence; the marker (the loopback check's signal at 1/8 of
its range, a different sequence on each channel, its extreme codes at
-18 dBFS); sines from phase 0 at their level, within one step of the width
of A sin(2 pi f n / rate), A = 10^(dB/20) of full scale, truncated to the
width, the phase a word of 2^64 a cycle (a tone's read by its top 32 bits); the synchronised log sweep by its closed form, faded over its last
1/24 octave; the SMPTE and CCIF pairs; the J-test's exact codes; each
crosstalk tone on its channel alone.
"""
import math
import sys

import numpy as np
import scipy.io.wavfile

MARKER_FRAMES = 16384


def frames_of_ms(ms, rate):
    return (ms * rate + 500) // 1000


def layout(rate, channels, tests):
    """The parts in order: (kind, frames, details)."""
    parts = [("marker", MARKER_FRAMES, {}), ("silence", frames_of_ms(250, rate), {}),
             ("tone", frames_of_ms(1000, rate), {"hz": 997, "db": -1})]
    if "response" in tests:
        top = min(22000, max(rate // 2, 2) - 1)
        k = round(10 * 6.0 / math.log(top / 10))
        length = round(k / 10 * math.log(top / 10) * rate)
        lead, gap = frames_of_ms(250, rate), frames_of_ms(1000, rate)
        parts.append(("sweep", lead + length + gap,
                      {"k": k, "top": top, "n": length, "lead": lead, "db": -6}))
    if "noise" in tests:
        parts.append(("silence", frames_of_ms(3000, rate), {}))
        parts.append(("tone", frames_of_ms(2000, rate), {"hz": 997, "db": -60}))
    if "thd" in tests:
        parts.append(("tone", frames_of_ms(2000, rate), {"hz": 997, "db": -1}))
    if "imd" in tests:
        if rate > 14000:
            parts.append(("pair", frames_of_ms(2000, rate), {"tones": [(60, 0.8), (7000, 0.2)]}))
        if rate > 40000:
            parts.append(("pair", frames_of_ms(2000, rate), {"tones": [(19000, 0.5), (20000, 0.5)]}))
    if "crosstalk" in tests and channels > 1:
        for channel in range(channels):
            for hz in (100, 1000, 10000):
                if 2 * hz < rate:
                    parts.append(("tone", frames_of_ms(500, rate),
                                  {"hz": hz, "db": -1, "channel": channel}))
    if "jitter" in tests:
        parts.append(("jtest", frames_of_ms(2000, rate), {}))
    parts.append(("silence", frames_of_ms(500, rate), {}))
    return parts


def read(path):
    """Rate, bits and the samples as integers of the width, frames by channels."""
    rate, data = scipy.io.wavfile.read(path)
    if data.ndim == 1:
        data = data[:, None]
    if data.dtype == np.uint8:
        return rate, 8, data.astype(np.int64) - 128
    if data.dtype == np.int16:
        return rate, 16, data.astype(np.int64)
    # scipy gives 24-bit samples in the top of 32-bit integers.
    with open(path, "rb") as file:
        bits = int.from_bytes(file.read(36)[34:36], "little")
    return rate, bits, data.astype(np.int64) >> (32 - bits)


def sine(hz, rate, count, top_word):
    """sin 2 pi f n / rate as the phase of 2^64 a cycle gives it: read by its
    top 32 bits (a tone) or whole (the pairs)."""
    step = np.uint64((hz << 64) // rate)
    with np.errstate(over="ignore"):
        phase = np.arange(count, dtype=np.uint64) * step
    if not top_word:
        return np.sin(2 * np.pi * (phase.astype(np.float64) / 2.0 ** 64))
    word = (phase >> np.uint64(32)).astype(np.int64)
    word = np.where(word >= 2 ** 31, word - 2 ** 32, word)
    return np.sin(np.pi * word / 2147483647.0)


def truncated(values, bits):
    """A value of full scale 1.0 as the width's code: the top bits of its 32-bit value."""
    return np.floor(np.round(values * 2147483647.0) / 2.0 ** (32 - bits))


def expect_close(name, got, want, steps):
    worst = np.max(np.abs(got - want)) if len(got) else 0
    assert worst <= steps, f"{name}: {worst} steps from the formula"


def check_part(kind, details, block, rate, bits, where):
    full = 2.0 ** (bits - 1)
    n = np.arange(block.shape[0], dtype=np.float64)
    channels = block.shape[1]
    if kind == "silence":
        assert not block.any(), f"{where}: not silent"
    elif kind == "marker":
        peak = np.max(np.abs(block))
        assert peak == full / 8, f"{where}: the marker's peak is {peak}, not {full / 8}"
        # Uniform codes, and an extreme one every 32nd frame.
        want = math.sqrt((31 / 32 / 3 + 1 / 32) / 64)
        rms = np.sqrt(np.mean((block / full) ** 2))
        assert abs(20 * math.log10(rms / want)) < 0.1, f"{where}: its RMS is {rms}, not {want}"
        for a in range(channels):
            for b in range(a):
                assert not np.array_equal(block[:, a], block[:, b]), f"{where}: channels {a}, {b} alike"
    elif kind == "tone":
        want = truncated(10 ** (details["db"] / 20) * sine(details["hz"], rate, len(n), True), bits)
        for c in range(channels):
            if details.get("channel", c) == c:
                expect_close(f"{where} channel {c + 1}", block[:, c], want, 1)
            else:
                assert not block[:, c].any(), f"{where}: channel {c + 1} not silent"
    elif kind == "pair":
        a = 10 ** (-1 / 20)
        value = sum(share * a * sine(hz, rate, len(n), False) for hz, share in details["tones"])
        for c in range(channels):
            expect_close(f"{where} channel {c + 1}", block[:, c], truncated(value, bits), 1)
    elif kind == "jtest":
        level = full / 2
        want = np.array([-level, -level, level, level])[np.arange(len(n)) % 4]
        want -= (np.arange(len(n)) % 192 >= 96)
        for c in range(channels):
            assert np.array_equal(block[:, c], want), f"{where}: not the J-test's codes"
    elif kind == "sweep":
        lead, length, k = details["lead"], details["n"], details["k"]
        assert not block[:lead].any(), f"{where}: the lead is not silent"
        assert not block[lead + length:].any(), f"{where}: the tail is not silent"
        m = np.arange(length, dtype=np.float64)
        c_rate = 10.0 / (k * rate)
        turns = k * np.expm1(m * c_rate)
        value = 10 ** (details["db"] / 20) * np.sin(2 * np.pi * (turns - np.floor(turns)))
        fade = round(math.log(2) / (24 * c_rate))
        want = truncated(value, bits)
        sweep = block[lead:lead + length]
        for c in range(channels):
            expect_close(f"{where} channel {c + 1}", sweep[:length - fade, c], want[:length - fade], 2)
            tail = np.abs(sweep[length - fade:, c])
            assert np.all(tail <= np.abs(want[length - fade:]) + 2), f"{where}: the fade rises"
            assert sweep[-1, c] == 0 or abs(sweep[-1, c]) <= 1, f"{where}: the fade does not end at 0"


def main():
    path, tests = sys.argv[1], sys.argv[2]
    tests = {"response", "noise", "thd", "imd", "crosstalk", "jitter"} if tests == "all" else set(tests.split(","))
    rate, bits, samples = read(path)
    parts = layout(rate, samples.shape[1], tests)
    total = sum(frames for _, frames, _ in parts)
    assert samples.shape[0] == total, f"{path}: {samples.shape[0]} frames, not {total}"
    first = 0
    for i, (kind, frames, details) in enumerate(parts):
        check_part(kind, details, samples[first:first + frames], rate, bits,
                   f"{path} part {i + 1} ({kind} at frame {first})")
        first += frames
    print(f"{path}: {len(parts)} parts, {total} frames as documented")


main()
