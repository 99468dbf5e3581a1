#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Checks that a recording holds the loopback check signal, from a model
written from its definition alone: on channel c, a frame f that is a multiple
of 32 holds extreme (f / 32 + c) % 4 of the width's lowest code, the one
above it, the highest and the one below it; any other frame the top `bits`
bits of the splitmix64 finaliser of mix(seed) + (c + 1) * 0x9E3779B97F4A7C15
+ f (mod 2^64), less half their range; 8-bit samples offset by 128, wider
ones signed little-endian.

    check_signal_file.py <wav file> <bits> <channels> <rate> <frames> <seed>

Exit status 0 when the header and every frame agree; 1, with the first
difference on stderr, when not.
"""
import struct
import sys

MASK = (1 << 64) - 1
STRIDE = 0x9E3779B97F4A7C15


def mix(z):
    z = ((z ^ (z >> 30)) * 0xBF58476D1CE4E5B9) & MASK
    z = ((z ^ (z >> 27)) * 0x94D049BB133111EB) & MASK
    return z ^ (z >> 31)


def main():
    path, bits, channels, rate, frames, seed = sys.argv[1], *map(int, sys.argv[2:7])
    key = mix(seed)
    half = 1 << (bits - 1)
    extremes = [-half, -half + 1, half - 1, half - 2]
    data = open(path, "rb").read()
    size = bits // 8
    header = struct.unpack("<4sI4s4sIHHIIHH4sI", data[:44])
    expected = (b"RIFF", 36 + frames * channels * size, b"WAVE", b"fmt ", 16, 1, channels, rate,
                rate * channels * size, channels * size, bits, b"data", frames * channels * size)
    if header != expected or len(data) != 44 + frames * channels * size:
        sys.exit(f"{path}: header {header}, {len(data)} bytes; expected {expected}")
    at = 44
    for f in range(frames):
        for c in range(channels):
            if f % 32 == 0:
                value = extremes[(f // 32 + c) % 4]
            else:
                value = (mix((key + (c + 1) * STRIDE + f) & MASK) >> (64 - bits)) - half
            if bits == 8:
                got = data[at] - 128
            else:
                got = int.from_bytes(data[at:at + size], "little", signed=True)
            if got != value:
                sys.exit(f"{path}: frame {f} channel {c} is {got}, the signal's is {value}")
            at += size


main()
