// SPDX-License-Identifier: MIT
#pragma once
// The mean square of what a spectrum holds in a band: its bins' power
// summed, over the window's noise bandwidth, optionally weighted and with
// tones notched out (their lobes, spectrum.h's ToneLobe, left out of the
// sum). Bins within a lobe half-width of 0 Hz are always left out: they hold
// the capture's DC offset, not noise.
#include <span>

#include "measure/band.h"
#include "measure/spectrum.h"

enum class Weighting { kNone, kA };

double BandMeanSquare(const Spectrum& spectrum, Band band, Weighting weighting,
                      std::span<const BinRange> notches = {});
