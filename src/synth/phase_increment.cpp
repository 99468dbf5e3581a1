// SPDX-License-Identifier: MIT
#include "synth/phase_increment.h"

// Long division in base 2^32; ulRate must not be 0. For 1 at 3, both words are 0x55555555.
ULONGLONG PhaseIncrement(ULONG ulFrequency, ULONG ulRate) {
  const ULONGLONG ullHighDividend = static_cast<ULONGLONG>(ulFrequency) << 32;
  const ULONGLONG ullHigh = ullHighDividend / ulRate;
  const ULONGLONG ullRemainder = ullHighDividend % ulRate;
  const ULONGLONG ullLow = (ullRemainder << 32) / ulRate;
  return (ullHigh << 32) | ullLow;
}
