#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Which channels of a raw capture sound, and in which order: reads
interleaved 16-bit little-endian frames of <channels> channels, takes 20 ms
windows, and prints the channel (from 0) loudest in each window that holds
sound, one line per turn: a run of windows led by the same channel, shorter
runs (a turn's edges, a server's latency) left out.

    sounding_channels.py <capture.raw> <channels> <rate>
"""
import array
import sys


def main():
    path, channels, rate = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
    samples = array.array("h")
    with open(path, "rb") as raw:
        samples.frombytes(raw.read())
    if sys.byteorder != "little":
        samples.byteswap()
    window = rate // 50 * channels
    runs = []  # [channel, windows]
    for start in range(0, len(samples) - window + 1, window):
        block = samples[start:start + window]
        peaks = [max(abs(v) for v in block[c::channels]) for c in range(channels)]
        loudest = max(range(channels), key=peaks.__getitem__)
        if peaks[loudest] < 1000:  # silence, or a fade's last steps
            continue
        if runs and runs[-1][0] == loudest:
            runs[-1][1] += 1
        else:
            runs.append([loudest, 1])
    turns = []
    for channel, windows in runs:
        if windows >= 5 and (not turns or turns[-1] != channel):
            turns.append(channel)
    print("\n".join(str(channel) for channel in turns))


if __name__ == "__main__":
    main()
