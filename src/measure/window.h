// SPDX-License-Identifier: MIT
#pragma once
// The 7-term Blackman-Harris window, a cosine sum with the least sidelobes
// for its main lobe's width: w[n] = sum over k of (-1)^k a_k cos(2 pi k n / N),
// periodic (DFT-even) over N values, the coefficients of H.-H. Albrecht,
// "A family of cosine-sum windows for high-resolution measurements", ICASSP
// 2001. Its highest sidelobe is -180 dB below the main lobe, so a harmonic
// at -120 dB is seen beside its fundamental with room to spare (a 4-term
// window's -92 dB would hide it); the main lobe spans 7 bins either side of
// the tone, beyond which a tone leaves nothing measurable.
#include <cstddef>
#include <vector>

struct Window {
  std::vector<double> values;
  // The mean of the values: a sine of peak a, windowed, has a spectral
  // peak of a N coherent_gain / 2 at its bin.
  double coherent_gain;
  // The equivalent noise bandwidth in bins, N sum w^2 / (sum w)^2: white
  // noise's power in one bin of the windowed spectrum is this many bins'
  // worth of what a rectangular window would give.
  double noise_bandwidth_bins;
  // Half the main lobe's width in bins: a tone's power lies within this
  // many bins of its frequency.
  std::size_t lobe_half_width_bins;
};

// The window over `size` values.
Window BlackmanHarris7(std::size_t size);
