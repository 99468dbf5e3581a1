// SPDX-License-Identifier: MIT
#include "synth/waveform_levels.h"

#include <algorithm>
#include <numeric>
#include <vector>

#include "synth/oscillator.h"
#include "synth/phase_increment.h"
#include "synth/value_block.h"

// Computes one whole period of the tone and measures it, 441 frames for 1000 Hz at 44100. A rate
// of 0 counts as 1, which keeps the divisor from being 0, and a frequency of 0 gives a single
// frame.
SIGNAL_LEVELS WaveformLevels(const WAVEFORM_PARAMETERS& parameters, ULONG cbSample) {
  const ULONG ulRate = std::max<ULONG>(parameters.ulRate, 1);
  const ULONG cFrames = ulRate / std::gcd(ulRate, parameters.ulFrequency);
  const ULONGLONG ullStep = PhaseIncrement(parameters.ulFrequency, ulRate);
  std::vector<LONG> values(cFrames);
  ComputeValues(parameters.bWaveform, parameters.lPeak, StartingPhase(parameters.bWaveform),
                ullStep, values.data(), cFrames);
  return MeasuredLevels(values.data(), cFrames, cbSample, false);
}
