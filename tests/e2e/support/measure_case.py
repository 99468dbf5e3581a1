#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Replayed captures of a known path, and the check of what tonegen measured
on them against the path's truth (measure_truth.py):

  make <sequence.wav> <capture.raw> <delay frames> <change> [parameters]
      the sequence tonegen played (-o), changed by the known change, delayed
      by the frames given (silence before it), written as the raw
      interleaved samples ALSA's file plugin serves as a capture: 16 bits
      for a 16-bit sequence, else 24, in 32-bit containers; rounded to
      the width's step and limited to its range, as a converter does.
  check <report.json> <rate> <groups> <change> [parameters]
      each figure the change fixes in the groups named (response, noise,
      thd, ...: the report's tests, comma-separated, or all), in the report,
      within its tolerance of the truth; one line per figure out of it,
      status 1.
  agree <report.json> <report.json> <dB>
      two runs through a real path: their response curves within so many
      dB of each other at every point.

Changes: exact <bits> (the capture unchanged, or an exact digital loop at
so many bits); filter <low Hz> <high Hz>; noise <dBFS>; polynomial
<k:c,...> (y = x + sum c x^k); crosstalk <dBFS>; jitter <seconds> <Hz>;
for real paths, peaking <Hz> <dB> <Q>, one-pole <Hz>, fir <WAV of its
taps> and mix <gain> <leak> (see measure_truth.py); and bad captures:
silent, clipped <dB of gain>, other (noise in place of the sequence),
halfway (the capture stops half way through).
"""
import json
import math
import sys

import numpy as np
import scipy.io.wavfile

import measure_truth as truth


def read_sequence(path):
    """The rate, the frames (full scale 1.0) and whether they are 16-bit."""
    rate, data = scipy.io.wavfile.read(path)
    if data.ndim == 1:
        data = data[:, None]
    if data.dtype.kind == "f":
        return rate, data.astype(np.float64), False
    return rate, data.astype(np.float64) / float(-np.iinfo(data.dtype).min), data.dtype == np.int16


def change_of(words, rate):
    name, args = words[0], words[1:]
    if name == "filter":
        return truth.Filter.band(float(args[0]), float(args[1]), rate)
    if name == "peaking":
        return truth.Filter.peaking(float(args[0]), float(args[1]), float(args[2]), rate)
    if name == "one-pole":
        return truth.Filter.one_pole_lowpass(float(args[0]), rate)
    if name == "fir":
        return truth.Filter.fir(read_sequence(args[0])[1][:, 0], rate)
    if name == "exact":
        return truth.Floor(int(args[0]), rate)
    if name == "mix":
        return truth.Mix(float(args[0]), float(args[1]), rate)
    if name == "noise":
        return truth.Noise(float(args[0]), rate)
    if name == "polynomial":
        return truth.Polynomial([(int(k), float(c)) for k, c in (p.split(":") for p in args[0].split(","))], rate)
    if name == "crosstalk":
        return truth.Crosstalk(float(args[0]), rate)
    if name == "jitter":
        return truth.Jitter(float(args[0]), float(args[1]), rate)
    return None


def changed(x, rate, words):
    name = words[0]
    if name == "silent":
        return np.zeros_like(x)
    if name == "clipped":
        return np.clip(x * truth.amplitude(float(words[1])), -1.0, 1.0)
    if name == "other":
        return np.random.default_rng(7).normal(0.0, 0.1, x.shape)
    if name == "halfway":
        y = x.copy()
        y[len(y) // 2:] = 0.0
        return y
    if name == "exact":
        return x
    return change_of(words, rate).apply(x)


def write_capture(path, x, bits):
    steps = 2.0 ** (bits - 1)
    codes = np.clip(np.round(x * steps), -steps, steps - 1).astype(np.int64)
    (codes << (32 - bits)).astype("<i4").tofile(path)


def make(sequence, capture, delay, words):
    rate, x, sixteen = read_sequence(sequence)
    y = changed(x, rate, words)
    write_capture(capture, np.concatenate([np.zeros((int(delay), y.shape[1])), y]), 16 if sixteen else 24)


def figure_of(report, figure):
    """A figure of the report, <test>.<key>: its value in each of the test's
    entries that has it (a channel's, or a pair of channels'); None when the
    report has none."""
    test, key = figure.split(".")
    entries = report.get("tests", {}).get(test, {}).get("entries", [])
    values = [entry[key] for entry in entries if key in entry]
    return values or None


def off_by(value, want, tolerance, percent):
    kind, limit = tolerance[:2]
    if kind == "hz_from":
        error = abs(value - tolerance[2]) - want
        return abs(error) > limit, f"{error:+.3f} Hz from {want:g} Hz off the tone (at most {limit:g})"
    if kind == "count":
        return value != want, f"not {want}"
    if kind == "at_most":
        return value > want + limit, f"{value - want:+.4f} dB above it (at most {limit:g})"
    if kind == "relative":
        return abs(value / want - 1) > limit, f"{100 * (value / want - 1):+.3f}% (at most {100 * limit:g}%)"
    # A ratio in percent is within so many dB of the truth.
    error = truth.db(value / want) if percent else value - want
    unit = {"db": "dB", "hz": "Hz"}[kind]
    return abs(error) > limit, f"{error:+.4f} {unit} (at most {limit:g})"


def check_curve(report, row):
    """A curve of each channel, every point in the band within its
    tolerance of the truth's."""
    name, limit = row["figure"].split(".")[1], row["tolerance"][1]
    entries = report.get("tests", {}).get("response", {}).get("entries", [])
    curves = [entry["curves"][name] for entry in entries if name in entry.get("curves", {})]
    if not curves:
        return [f"the {name} curve: not in the report"]
    problems = []
    for channel, curve in enumerate(curves, 1):
        hz, got = np.array(curve["frequency_hz"], dtype=float), np.array(curve["level_db"], dtype=float)
        band = (hz >= truth.BAND[0]) & (hz <= truth.BAND[1]) & (row["curve"](hz) > row["floor"])
        want = row["curve"](hz[band])
        error = got[band] - want
        worst = int(np.argmax(np.abs(error)))
        if abs(error[worst]) > limit:
            problems.append(f"the {name} curve, channel {channel}: {got[band][worst]:.4f} dB at "
                            f"{hz[band][worst]:.1f} Hz, the truth {want[worst]:.4f} dB "
                            f"({error[worst]:+.4f}, at most {limit:g})")
    return problems


def check(report_path, rate, groups, words):
    with open(report_path) as f:
        report = json.load(f)
    rows = [row for row in change_of(words, rate).truth()
            if groups == "all" or row["figure"].split(".")[0] in groups.split(",")]
    problems = []
    for row in rows:
        if "curve" in row:
            problems += check_curve(report, row)
            continue
        values = figure_of(report, row["figure"])
        if row["value"] is None:
            if values is None or any(v is not None for v in values):
                problems.append(f"{row['figure']}: {values!r} in the report, where there is none")
            continue
        if values is None:
            problems.append(f"{row['figure']}: not in the report, the truth {row['value']:.6g}")
            continue
        # Checked in every entry; none (-inf, in JSON's terms) is below any
        # bound.
        for i, one in enumerate(values, 1):
            name = f"{row['figure']} (entry {i})"
            if one is None and row["tolerance"][0] == "at_most":
                continue
            if not isinstance(one, (int, float)) or isinstance(one, bool) or not math.isfinite(one):
                problems.append(f"{name}: {one!r} in the report, the truth {row['value']:.6g}")
                continue
            bad, how = off_by(one, row["value"], row["tolerance"], row["figure"].endswith("percent"))
            if bad:
                problems.append(f"{name}: {one:.6g}, the truth {row['value']:.6g}: {how}")
    return problems


def agree(first_path, second_path, response_db):
    reports = []
    for path in (first_path, second_path):
        with open(path) as f:
            reports.append(json.load(f))
    problems = []
    entries = [r["tests"]["response"]["entries"] for r in reports]
    for channel, (a, b) in enumerate(zip(*entries), 1):
        a, b = a["curves"]["response"], b["curves"]["response"]
        if a["frequency_hz"] != b["frequency_hz"]:
            problems.append(f"channel {channel}: the response curves are not at the same frequencies")
            continue
        error = np.abs(np.array(a["level_db"]) - np.array(b["level_db"]))
        worst = int(np.argmax(error))
        if error[worst] > response_db:
            problems.append(f"channel {channel}: the responses differ by {error[worst]:.4f} dB at "
                            f"{a['frequency_hz'][worst]:.1f} Hz")
    return problems


def main():
    command, args = sys.argv[1], sys.argv[2:]
    if command == "make":
        make(args[0], args[1], args[2], args[3:])
        return
    if command == "agree":
        problems = agree(args[0], args[1], float(args[2]))
    else:
        problems = [f"{' '.join(args[3:])}: {p}" for p in check(args[0], int(args[1]), args[2], args[3:])]
    for problem in problems:
        print(problem, file=sys.stderr)
    sys.exit(1 if problems else 0)


main()
