#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Makes a capture for ALSA's file plugin to serve: the check signal of a WAV
file (16 or 24-bit PCM), changed in one known way, after a second of silence
and followed by silence, raw in the file's own sample format. Prints what
was done, as the figures the check's answer must give: one line of
"name=value" words.

    faulty_capture.py <signal wav> <capture raw> <fault> <at seconds> <tail seconds>

Faults, at the given time:
  none        the signal as sent
  dropout     0.1 s of frames zeroed in place
  dropped     100 frames left out
  inserted    100 frames of silence put in
  skew        channel 2 one frame late from the start
  clipped     a gain of 1.5 on the whole signal, clipped at full scale
  gain        a gain of 0.9999 on the whole signal
  lowpass     a resampler's low-pass on the whole signal (a windowed sinc,
              63 taps, its edge at 20 kHz at 48 kHz)
  fullscale   the first lowest code on channel 1 from then on moved up by one
  halfway     a gain of 0.5 from then on
  mixed       a 1 kHz tone 40 dB below the signal's level mixed in from then
              on, for 0.5 s, clipped at full scale
"""
import sys
import wave

import numpy as np

LEAD_SECONDS = 1


def read_wav(path):
    with wave.open(path) as wav:
        width, channels, rate = wav.getsampwidth(), wav.getnchannels(), wav.getframerate()
        raw = np.frombuffer(wav.readframes(wav.getnframes()), dtype=np.uint8)
    if width == 2:
        samples = raw.view("<i2").astype(np.int64)
    else:
        triples = raw.reshape(-1, 3).astype(np.int64)
        samples = triples[:, 0] | triples[:, 1] << 8 | triples[:, 2] << 16
        samples -= (samples >> 23) << 24
    return samples.reshape(-1, channels), width, rate


def write_raw(path, samples, width):
    values = samples.astype(np.int64).reshape(-1) & ((1 << (8 * width)) - 1)
    data = np.stack([(values >> (8 * i)) & 0xFF for i in range(width)], axis=1).astype(np.uint8)
    data.tofile(path)


def clip(samples, width):
    top = (1 << (8 * width - 1)) - 1
    return np.clip(samples, -top - 1, top)


def lowpass_response(taps, rate):
    """Gain in dB of `taps` at each FFT bin, and the bins' frequencies."""
    spectrum = np.fft.rfft(taps, 1 << 16)
    return 20 * np.log10(np.abs(spectrum)), np.fft.rfftfreq(1 << 16, 1 / rate)


def main():
    wav, out, fault, at_seconds, tail_seconds = sys.argv[1:6]
    sent, width, rate = read_wav(wav)
    at = round(float(at_seconds) * rate)
    got = sent.copy()
    told = {"at_frame": at, "at_s": at / rate}
    if fault == "dropout":
        count = rate // 10
        got[at:at + count] = 0
        told["frames"] = count
    elif fault == "dropped":
        got = np.concatenate([sent[:at], sent[at + 100:]])
        told["frames"] = 100
    elif fault == "inserted":
        got = np.concatenate([sent[:at], np.zeros((100, sent.shape[1]), np.int64), sent[at:]])
        told["frames"] = 100
    elif fault == "skew":
        got[1:, 1] = sent[:-1, 1]
        got[0, 1] = 0
        told.update(at_frame=0, at_s=0.0, channel=2, frames=1)
    elif fault == "clipped":
        got = clip(np.round(sent * 1.5), width)
        over = np.abs(sent * 1.5) > (1 << (8 * width - 1)) - 1
        for channel in range(sent.shape[1]):
            told[f"clipped{channel + 1}"] = int(np.count_nonzero(over[:, channel]))
        told["gain_db"] = 20 * np.log10(1.5)
    elif fault == "gain":
        got = np.round(sent * 0.9999)
        told["gain_db"] = 20 * np.log10(0.9999)
    elif fault == "lowpass":
        n = np.arange(63) - 31
        taps = np.sinc(2 * 20000 / rate * n) * 2 * 20000 / rate * np.blackman(63)
        taps /= taps.sum()
        got = clip(np.round(np.stack(
            [np.convolve(sent[:, c], taps)[31:31 + len(sent)] for c in range(sent.shape[1])],
            axis=1)), width)
        gain, freqs = lowpass_response(taps, rate)
        told["minus3db_hz"] = float(freqs[np.argmax(gain < -3)])
    elif fault == "fullscale":
        lowest = -(1 << (8 * width - 1))
        frame = at + int(np.argmax(sent[at:, 0] == lowest))
        got[frame, 0] = lowest + 1
        told.update(at_frame=frame, at_s=frame / rate)
    elif fault == "halfway":
        got[at:] = np.round(sent[at:] * 0.5)
        told["gain_db"] = 20 * np.log10(0.5)
    elif fault == "mixed":
        count = rate // 2
        level = np.sqrt(np.mean(sent.astype(np.float64) ** 2)) * 10 ** (-40 / 20) * np.sqrt(2)
        tone = np.round(level * np.sin(2 * np.pi * 1000 * np.arange(count) / rate))
        got[at:at + count] = clip(sent[at:at + count] + tone[:, None], width)
        told["below_db"] = 40.0
    elif fault != "none":
        sys.exit(f"no fault {fault}")
    silence = np.zeros((LEAD_SECONDS * rate, sent.shape[1]), np.int64)
    tail = np.zeros((round(float(tail_seconds) * rate), sent.shape[1]), np.int64)
    write_raw(out, np.concatenate([silence, got, tail]), width)
    print(" ".join(f"{key}={value:.6g}" if isinstance(value, float) else f"{key}={value}"
                   for key, value in told.items()))


if __name__ == "__main__":
    main()
