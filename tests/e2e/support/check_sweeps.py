#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""What a measurement makes of tonegen's sweeps, worked out from the sweep's
theory alone with numpy and scipy, sharing nothing with the program:

  length <wav> <rate> <from> <to> <seconds> <log|linear> <sweeps> <gap> <lead> <dB>
      the recording holds exactly lead + N x (sweep + gap) frames, with the
      synchronised sweep's length for log (L = round(f1 T / ln(f2/f1)) / f1,
      the sweep L ln(f2/f1)); silence exactly where the lead and the gaps
      are; each value of each sweep the law's at the level /v gives (dB
      below full scale), within 2 steps of the width, faded on the raised
      cosine over the last 1/24 octave to 0 on its last frame. The log law,
      f1 L (e^(t/L) - 1) turns with f1 L whole, is at phase 0 at every
      harmonic point L ln h.
  deconvolve <wav> <inverse wav> <from> <to> <log|linear> <lead>
      passes the recording through a known filter and a known distortion,
      convolves it with the inverse: the filter's response comes back within
      0.05 dB from 5 f1 to f2 / 2 (the sweep starts at full level: its
      spectrum ripples near f1), relative to the sweep's level, with its
      impulse at N - 1, and
      (log) each harmonic's response L ln h earlier, within a sample.
"""
import math
import sys

import numpy as np
import scipy.io.wavfile
import scipy.signal


def read(path):
    """The rate and the first channel, which every other channel repeats."""
    rate, data = scipy.io.wavfile.read(path)
    if data.ndim == 2:
        assert all(np.array_equal(data[:, 0], data[:, i]) for i in range(data.shape[1])), path
        data = data[:, 0]
    step = 0.0
    if data.dtype == np.uint8:
        data, step = (data.astype(np.float64) - 128) / 128, 2.0 ** -7
    elif data.dtype != np.float32:
        # 24 bits come as int32, shifted to the top.
        bits = 16 if data.dtype == np.int16 else 24 if np.all(data & 0xFF == 0) else 32
        step = 2.0 ** (1 - bits)
        data = data / (2.0 ** 15 if bits == 16 else 2.0 ** 31)
    return rate, np.asarray(data, dtype=np.float64), step


def sweep_frames(rate, f1, f2, seconds, law):
    if law == "linear":
        return int(math.floor(seconds * rate + 0.5)), None
    ratio = math.log(f2 / f1)
    rise = round(f1 * seconds / ratio) / f1  # L, in seconds
    return int(round(rise * ratio * rate)), rise


def check_length(path, rate, f1, f2, seconds, law, sweeps, gap, lead, attenuation):
    got_rate, x, step = read(path)
    if got_rate != rate:
        return f"rate {got_rate}, not {rate}"
    frames, rise = sweep_frames(rate, f1, f2, seconds, law)
    gap_frames, lead_frames = (int(math.floor(s * rate + 0.5)) for s in (gap, lead))
    want = lead_frames + sweeps * (frames + gap_frames)
    if len(x) != want:
        return f"{len(x)} frames, not {lead_frames} + {sweeps} x ({frames} + {gap_frames}) = {want}"
    if np.any(x[:lead_frames] != 0):
        return "the lead is not silent"
    # The last 1/24 octave: how long the frequency takes to move through it.
    if law == "linear":
        last = f2 * (1 - 2 ** (-1 / 24)) if f2 > f1 else f2 * (2 ** (1 / 24) - 1)
        fade = frames * last / abs(f2 - f1)
    else:
        fade = abs(rise) * math.log(2) / 24 * rate
    # The law: turns at frame n of the sweep.
    n = np.arange(frames, dtype=np.float64)
    if law == "linear":
        length = frames / rate
        turns = f1 * (n / rate) + (f2 - f1) * (n / rate) ** 2 / (2 * length)
    else:
        turns = f1 * rise * (np.exp(n / rate / rise) - 1)
    # The raised cosine over the last F frames, 0 on the last.
    fade = min(max(round(fade), 1), frames)
    gain = np.ones(frames)
    before_end = np.arange(fade)[::-1]
    gain[frames - fade:] = (1 - np.cos(np.pi * before_end / fade)) / 2
    peak = 10 ** (-attenuation / 20)
    want = peak * gain * np.sin(2 * np.pi * turns)
    for i in range(sweeps):
        start = lead_frames + i * (frames + gap_frames)
        if np.any(x[start + frames:start + frames + gap_frames] != 0):
            return f"sweep {i + 1}: its gap is not silent"
        sweep = x[start:start + frames]
        if sweep[-1] != 0:
            return f"sweep {i + 1}: it ends on {sweep[-1]}, not on 0"
        # Each value within 2 steps of the width (and the fade table's
        # reading between its entries) of the law's.
        error = np.abs(sweep - want)
        if np.max(error) > 2 * step + 1e-6:
            worst = int(np.argmax(error))
            return (f"sweep {i + 1}: frame {worst} of {frames} (F {fade}) is {sweep[worst]:.9f}, "
                    f"the law gives {want[worst]:.9f}")
    return None


def peaking(f0, gain_db, q, rate):
    """A peaking biquad (the audio EQ cookbook's): b, a."""
    big_a = 10 ** (gain_db / 40)
    w = 2 * math.pi * f0 / rate
    alpha = math.sin(w) / (2 * q)
    b = [1 + alpha * big_a, -2 * math.cos(w), 1 - alpha * big_a]
    a = [1 + alpha / big_a, -2 * math.cos(w), 1 - alpha / big_a]
    return np.array(b) / a[0], np.array(a) / a[0]


def check_deconvolution(path, inverse_path, f1, f2, law, lead):
    rate, x, _ = read(path)
    inverse_rate, inverse, _ = read(inverse_path)
    if inverse_rate != rate:
        return f"the inverse's rate is {inverse_rate}, not {rate}"
    frames = len(inverse)
    start = int(math.floor(lead * rate + 0.5))
    x = x[start:start + frames]
    low, high = sorted((f1, f2))
    # The known system: a 6 dB loss, a +4 dB peak at 1 kHz, 3 frames late.
    b, a = peaking(1000, 4.0, 1.4, rate)
    y = 0.5 * scipy.signal.lfilter(b, a, x)
    y = np.concatenate([np.zeros(3), y])
    response = scipy.signal.fftconvolve(y, inverse)
    at = int(np.argmax(np.abs(response)))
    if at != frames - 1 + 3:
        return f"the impulse is at {at}, not at N - 1 + 3 = {frames + 2}"
    # The gate: half the way to the second harmonic's response on either
    # side (log), or 1/24 s (linear: its ripples near f1 are long).
    half = int(frames / abs(math.log(f2 / f1)) * math.log(2) / 2) if law == "log" else rate // 24
    window = response[at - half:at + half]
    size = 1 << int(math.ceil(math.log2(8 * half)))
    spectrum = np.fft.rfft(window, size)
    freqs = np.fft.rfftfreq(size, 1 / rate)
    _, want = scipy.signal.freqz(b, a, worN=freqs, fs=rate)
    band = (freqs >= 5 * low) & (freqs <= high / 2)
    error = np.abs(20 * np.log10(np.abs(spectrum[band])) - 20 * np.log10(0.5 * np.abs(want[band])))
    if np.max(error) > 0.05:
        worst = freqs[band][np.argmax(error)]
        return f"the response is {np.max(error):.3f} dB off the filter's at {worst:.0f} Hz"
    if law == "log":
        # A distortion of the sweep as played: x + 0.2 x^2 + 0.1 x^3.
        peak = np.max(np.abs(x))
        u = x / peak
        distorted = scipy.signal.fftconvolve(u + 0.2 * u ** 2 + 0.1 * u ** 3, inverse) * peak
        envelope = np.abs(scipy.signal.hilbert(distorted))
        # Up, harmonic h meets the inverse L ln h before the fundamental;
        # down, after it. Only the harmonics below half the rate.
        rise = frames / math.log(f2 / f1)
        for h in (h for h in (2, 3) if h * high < rate / 2):
            want_at = frames - 1 - rise * math.log(h)
            lo, hi = sorted((int(want_at - rise * 0.2), int(want_at + rise * 0.2)))
            got = lo + int(np.argmax(envelope[lo:hi]))
            if abs(got - want_at) > 1:
                return f"harmonic {h} at {got}, not at N - 1 - L ln {h} = {want_at:.1f}"
    return None


def main():
    command, args = sys.argv[1], sys.argv[2:]
    if command == "length":
        path, rate, f1, f2, seconds, law, sweeps, gap, lead, attenuation = args
        problem = check_length(path, int(rate), float(f1), float(f2), float(seconds), law,
                               int(sweeps), float(gap), float(lead), float(attenuation))
    else:
        path, inverse_path, f1, f2, law, lead = args
        problem = check_deconvolution(path, inverse_path, float(f1), float(f2), law, float(lead))
    if problem:
        print(f"{' '.join(sys.argv[1:])}: {problem}", file=sys.stderr)
        sys.exit(1)


main()
