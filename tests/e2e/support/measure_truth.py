# SPDX-License-Identifier: MIT
"""Known changes of a path and the figures they must give, worked out from
each change's formula with numpy and scipy alone, sharing nothing with the
program: a change is applied to the sequence tonegen played, and its truth
is computed from the change's parameters and the sequence's documented
levels, never by measuring the changed samples.

Samples are float64 frames x channels, full scale 1.0; dBFS is the level of
a sine's peak relative to full scale (a full-scale sine is 0 dBFS, and so is
noise of the same RMS, 1/sqrt 2).
"""
import math

import numpy as np
import scipy.integrate
import scipy.optimize
import scipy.signal

# The sequence's parts as tonegen documents them: frequencies (Hz) and peak
# levels (dBFS).
THD_TONE = (997, -1.0)
SMPTE_TONES = ((60, 7000), 4.0, -1.0)  # frequencies, ratio of the low to the high, peak of the sum
CCIF_TONES = ((19000, 20000), -1.0)  # each at half the peak of the sum
CROSSTALK_FREQUENCIES = (100, 1000, 10000)
SWEEP_LEVEL = -6.0  # the response's sweep
# A stop band's depths below this (relative to 1 kHz) are beyond any
# capture's floor: the response is checked above it.
STOP_BAND_DB = -40.0
BAND = (20.0, 20000.0)


def db(ratio):
    return 20 * math.log10(ratio)


def amplitude(dbfs):
    return 10 ** (dbfs / 20)


def a_weighting(f):
    """The A-weighting's gain at f (IEC 61672-1, its analogue formula with
    the standard's pole frequencies), 1 at 1 kHz."""
    def r(f):
        f2 = f * f
        return (12194.217 ** 2 * f2 * f2 /
                ((f2 + 20.598997 ** 2) * math.sqrt((f2 + 107.65265 ** 2) * (f2 + 737.86223 ** 2)) *
                 (f2 + 12194.217 ** 2)))
    return r(f) / r(1000.0)


def band_edges(rate):
    return BAND[0], min(BAND[1], rate / 2)


def white_noise_dbfs(sigma, rate, weighted):
    """White noise of RMS sigma per sample, its power spread evenly up to
    rate/2, in the band (and A-weighted): dBFS."""
    low, high = band_edges(rate)
    density = sigma ** 2 / (rate / 2)
    if weighted:
        power = density * scipy.integrate.quad(lambda f: a_weighting(f) ** 2, low, high, limit=200)[0]
    else:
        power = density * (high - low)
    return 10 * math.log10(power * 2)


def trig_lines(polynomial, tones, degree):
    """The line amplitudes of polynomial(sum of A cos 2 pi f t) for whole
    frequencies f: the output is periodic in 1 s and band-limited to degree x
    the highest f, so a DFT over 1 s of enough points gives its Fourier
    series exactly. Returns a function of the frequency."""
    points = 1 << int(math.ceil(math.log2(2 * degree * max(f for f, _ in tones) + 2)))
    t = np.arange(points) / points
    x = sum(a * np.cos(2 * np.pi * f * t) for f, a in tones)
    spectrum = np.abs(np.fft.rfft(polynomial(x))) * 2 / points
    return lambda f: float(spectrum[int(round(f))]) if round(f) < len(spectrum) else 0.0


def add_rows(rows, figure, value, tolerance):
    rows.append({"figure": figure, "value": value, "tolerance": tolerance})


def curve_row(name, want, tolerance_db, floor_db=-math.inf):
    """A curve of the response test (response, h2, h3): at every point in
    the band where want(frequencies) stands above floor_db, within
    tolerance_db of it."""
    return {"figure": f"response.{name}", "curve": want, "tolerance": ("db", tolerance_db), "floor": floor_db}


def response_rows(formula, tolerance_db):
    """A linear path's response: its curve relative to 1 kHz, and its gain
    there."""
    reference = float(formula.gain_db(1000.0)[0])
    return [curve_row("response", lambda f: formula.gain_db(f) - reference, tolerance_db, STOP_BAND_DB),
            {"figure": "response.gain_1khz_db", "value": reference, "tolerance": ("db", tolerance_db)}]


class Filter:
    """A known linear filter on every channel, stages of numerator and
    denominator coefficients in series: the truth is their transfer
    function."""

    def __init__(self, stages, rate):
        self.stages, self.rate = stages, rate

    @classmethod
    def band(cls, low_hz, high_hz, rate):
        """A second-order Butterworth high-pass and low-pass in series
        (scipy's bilinear designs, used as coefficients)."""
        return cls([scipy.signal.butter(2, low_hz, "highpass", fs=rate),
                    scipy.signal.butter(2, high_hz, "lowpass", fs=rate)], rate)

    @classmethod
    def peaking(cls, hz, gain_db, q, rate):
        """The peaking biquad of the audio EQ cookbook (R. Bristow-Johnson)."""
        big_a = 10 ** (gain_db / 40)
        w = 2 * math.pi * hz / rate
        alpha = math.sin(w) / (2 * q)
        b = [1 + alpha * big_a, -2 * math.cos(w), 1 - alpha * big_a]
        a = [1 + alpha / big_a, -2 * math.cos(w), 1 - alpha / big_a]
        return cls([(b, a)], rate)

    @classmethod
    def one_pole_lowpass(cls, hz, rate):
        """The one-pole low-pass y = (1 - p) x + p y[-1] whose pole p solves
        p + 1/p = 2 (2 - cos w) for the cut-off's w (the LADSPA SDK's
        example low-pass)."""
        c = 2 - math.cos(2 * math.pi * hz / rate)
        p = c - math.sqrt(c * c - 1)
        return cls([([1 - p], [1.0, -p])], rate)

    @classmethod
    def fir(cls, taps, rate):
        return cls([(taps, [1.0])], rate)

    def apply(self, x):
        for b, a in self.stages:
            x = scipy.signal.lfilter(b, a, x, axis=0)
        return x

    def gain_db(self, f):
        f = np.atleast_1d(np.asarray(f, dtype=float))
        return sum(20 * np.log10(np.abs(scipy.signal.freqz(b, a, worN=f, fs=self.rate)[1])) for b, a in self.stages)

    def truth(self):
        rows = response_rows(self, 0.02)
        reference = float(self.gain_db(1000.0)[0])
        # Where the response first falls 3 dB below its level at 1 kHz,
        # going down and going up from it; none where it does not in the
        # band.
        def below(f):
            return float(self.gain_db(f)[0]) - reference + 3.0
        for name, ends in (("low_3db_hz", (1000.0, BAND[0])), ("high_3db_hz", (1000.0, BAND[1]))):
            grid = np.geomspace(*ends, 2000)
            falls = np.nonzero(self.gain_db(grid) - reference + 3.0 < 0)[0]
            edge = scipy.optimize.brentq(below, grid[falls[0] - 1], grid[falls[0]], xtol=1e-9) if len(falls) else None
            add_rows(rows, f"response.{name}", edge, ("relative", 0.01))
        return rows


class Noise:
    """White Gaussian noise of a known RMS added to every channel, each its
    own (a fixed seed: the same capture each time)."""

    def __init__(self, dbfs, rate):
        self.sigma = amplitude(dbfs) / math.sqrt(2)
        self.rate = rate

    def apply(self, x):
        return x + np.random.default_rng(29).normal(0.0, self.sigma, x.shape)

    def truth(self):
        rows = []
        flat = white_noise_dbfs(self.sigma, self.rate, False)
        weighted = white_noise_dbfs(self.sigma, self.rate, True)
        add_rows(rows, "noise.noise_dbfs", flat, ("db", 0.5))
        add_rows(rows, "noise.noise_a_dbfs", weighted, ("db", 0.5))
        # AES17: THD+N of the -60 dBFS tone, which here is the noise alone,
        # plus 60 dB: the noise below full scale, unweighted and A-weighted.
        add_rows(rows, "noise.dynamic_range_db", -flat, ("db", 0.5))
        add_rows(rows, "noise.dynamic_range_a_db", -weighted, ("db", 0.5))
        # The -1 dBFS tone's THD+N: the band's noise relative to the tone.
        add_rows(rows, "thd.thd_n_db", flat - THD_TONE[1], ("db", 0.5))
        # The noise's own peaks are no jitter sidebands.
        add_rows(rows, "jitter.sidebands", 0, ("count", 0))
        return rows


class Polynomial:
    """A memoryless nonlinearity y = x + sum c_k x^k on every channel."""

    def __init__(self, coefficients, rate):
        self.coefficients = dict(coefficients)
        self.rate = rate
        self.degree = max(self.coefficients)

    def curve(self, x):
        return x + sum(c * x ** k for k, c in self.coefficients.items())

    def apply(self, x):
        # At four times the rate, as an analogue stage before a converter's
        # anti-alias filter: the harmonics above half the rate are filtered
        # out, not folded back into the band (where they would arrive at no
        # harmonic's time). Both filters are flat to 1e-6 dB up to 21 kHz
        # from 44.1 kHz up.
        h = scipy.signal.firwin(1201, self.rate / 2, window=("kaiser", 14), fs=4 * self.rate)
        high = scipy.signal.resample_poly(x, 4, 1, axis=0, window=h)
        return scipy.signal.resample_poly(self.curve(high), 1, 4, axis=0, window=h)

    def truth(self):
        rows, rate = [], self.rate
        f, level = THD_TONE
        lines = trig_lines(self.curve, [(f, amplitude(level))], self.degree)
        fundamental = lines(f)
        harmonics = {h: lines(h * f) for h in range(2, 11) if h * f < rate / 2}
        for h, a in harmonics.items():
            if a > fundamental * 1e-12:
                add_rows(rows, f"thd.h{h}_db", db(a / fundamental), ("db", 0.5))
        total = math.sqrt(sum(a * a for a in harmonics.values())) / fundamental
        add_rows(rows, "thd.thd_db", db(total), ("db", 0.5))
        add_rows(rows, "thd.thd_percent", 100 * total, ("db", 0.5))
        in_band = math.sqrt(sum(a * a for h, a in harmonics.items() if h * f <= band_edges(rate)[1]))
        add_rows(rows, "thd.thd_n_db", db(in_band / fundamental), ("db", 0.5))
        # The sweep's harmonic responses: the harmonics a sine of the sweep's
        # level makes, the same at every frequency.
        lines = trig_lines(self.curve, [(f, amplitude(SWEEP_LEVEL))], self.degree)
        for h in (2, 3):
            level = db(lines(h * f) / lines(f)) if lines(h * f) > 0 else None
            if level is not None and level > -100:
                rows.append(curve_row(f"h{h}", lambda hz, level=level: np.full(np.shape(hz), level), 0.5))
        # SMPTE (DIN IEC 60268-3): each order's sideband pair summed
        # relative to the high tone, the second and third orders' RSS.
        (low_f, high_f), ratio, peak = SMPTE_TONES
        high_a = amplitude(peak) / (ratio + 1)
        lines = trig_lines(self.curve, [(low_f, ratio * high_a), (high_f, high_a)], self.degree)
        orders = [(lines(high_f - k * low_f) + lines(high_f + k * low_f)) / lines(high_f) for k in (1, 2)]
        smpte = math.hypot(*orders)
        add_rows(rows, "imd.smpte_percent", 100 * smpte, ("db", 0.5))
        add_rows(rows, "imd.smpte_db", db(smpte), ("db", 0.5))
        # CCIF (IEC 60268-3): the difference tone and the third-order
        # products, each relative to the two tones' peak sum.
        (f1, f2), peak = CCIF_TONES
        lines = trig_lines(self.curve, [(f1, amplitude(peak) / 2), (f2, amplitude(peak) / 2)], self.degree)
        both = 2 * lines(f2)
        products = {at: lines(at) for at in (f2 - f1, 2 * f1 - f2, 2 * f2 - f1)}
        for at, a in products.items():
            if a > both * 1e-12:
                add_rows(rows, f"imd.ccif_{at // 1000}khz_db", db(a / both), ("db", 0.5))
        ccif = math.hypot(products[f2 - f1], products[2 * f1 - f2] + products[2 * f2 - f1]) / both
        add_rows(rows, "imd.ccif_percent", 100 * ccif, ("db", 0.5))
        return rows


class Crosstalk:
    """Each channel leaks into every other through a known filter: gain g
    times the first difference (1 - z^-1) / 2, whose gain is g sin(pi f / rate)."""

    def __init__(self, dbfs, rate):
        self.gain = amplitude(dbfs)
        self.rate = rate

    def apply(self, x):
        leak = self.gain * scipy.signal.lfilter([0.5, -0.5], [1.0], x, axis=0)
        total = leak.sum(axis=1, keepdims=True)
        return x + (total - leak)

    def truth(self):
        rows = []
        for f in CROSSTALK_FREQUENCIES:
            add_rows(rows, f"crosstalk.crosstalk_{f}hz_db", db(self.gain * math.sin(math.pi * f / self.rate)), ("db", 0.5))
        return rows


class Mix:
    """Each channel at a flat gain, with a flat share of every other channel
    leaking in: the response is the gain at every frequency, the crosstalk
    the share relative to the gain."""

    def __init__(self, gain, leak, rate):
        self.gain, self.leak, self.rate = gain, leak, rate

    def apply(self, x):
        return (self.gain - self.leak) * x + self.leak * x.sum(axis=1, keepdims=True)

    def gain_db(self, f):
        return np.full(np.shape(np.atleast_1d(f)), db(self.gain))

    def truth(self):
        rows = response_rows(self, 0.02)
        for f in CROSSTALK_FREQUENCIES:
            add_rows(rows, f"crosstalk.crosstalk_{f}hz_db", db(self.leak / self.gain), ("db", 0.5))
        return rows


class Floor:
    """An exact digital loop at a format of so many bits: what comes back is
    what was played, flat, at a gain of 0 dB; the sequence's rounding to the
    format's step q, noise of power q^2 / 12 spread evenly up to rate/2, is
    all the THD+N of the -1 dBFS tone and of the -60 dBFS one (the dynamic
    range), and the noise is at most that."""

    def __init__(self, bits, rate):
        self.sigma = 2.0 ** (1 - bits) / math.sqrt(12)
        self.rate = rate

    def gain_db(self, f):
        return np.zeros(np.shape(np.atleast_1d(f)))

    def truth(self):
        rows = response_rows(self, 0.001)
        floor = white_noise_dbfs(self.sigma, self.rate, False)
        add_rows(rows, "thd.thd_n_db", floor - THD_TONE[1], ("db", 1.5))
        add_rows(rows, "noise.noise_dbfs", floor, ("at_most", 0.5))
        # The -60 dBFS tone's rounding is the dynamic range's noise.
        add_rows(rows, "noise.dynamic_range_db", -floor, ("db", 1.5))
        add_rows(rows, "noise.dynamic_range_a_db", -white_noise_dbfs(self.sigma, self.rate, True), ("db", 1.5))
        add_rows(rows, "level.gain_db", 0.0, ("db", 0.001))
        add_rows(rows, "level.clipped_samples", 0, ("count", 0))
        # Nothing beyond the J-test came back: its rounding is no sideband.
        add_rows(rows, "jitter.sidebands", 0, ("count", 0))
        return rows


class Jitter:
    """Sinusoidal jitter: each sample taken tau(t) = J sin(2 pi f_j t) late,
    to first order x(t) + tau(t) x'(t), the derivative exact in the
    frequency domain. A tone f0 gets two sidebands at f0 +- f_j, each pi f0 J
    of the tone (the phase modulation's first order, exact for this model)."""

    def __init__(self, seconds, hz, rate):
        self.seconds, self.hz, self.rate = seconds, hz, rate

    def apply(self, x):
        n = x.shape[0]
        spectrum = np.fft.rfft(x, axis=0) * (2j * np.pi * np.fft.rfftfreq(n, 1 / self.rate))[:, None]
        derivative = np.fft.irfft(spectrum, n, axis=0)
        tau = self.seconds * np.sin(2 * np.pi * self.hz * np.arange(n) / self.rate)
        return x + tau[:, None] * derivative

    def truth(self):
        f0 = self.rate / 4
        rows = []
        add_rows(rows, "jitter.highest_sideband_dbc", db(math.pi * f0 * self.seconds), ("db", 1.0))
        # Either sideband may be the higher: each is as far from the tone.
        add_rows(rows, "jitter.highest_sideband_hz", self.hz, ("hz_from", 2.0, f0))
        # A jitter of one frequency spreads nothing around the tone.
        add_rows(rows, "jitter.skirt_spread_hz", 0, ("count", 0))
        return rows
