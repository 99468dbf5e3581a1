// SPDX-License-Identifier: MIT
#pragma once
// What --signal and its options asked for, as they were read; each is
// nullopt when it was not given.
#include <optional>
#include <string>

#include "platform/types.h"
#include "records/settings.h"

struct SignalOptionValues {
  std::optional<SIGNAL_ID> signal;
  std::optional<BYTE> waveform;  // with SIGNAL_ID::kWaveform: the /w shape it names
  std::optional<ULONGLONG> seed;
  std::optional<LONG> rmsHundredths;
  std::optional<ULONG> fromHz, toHz, sweepMs;
  std::optional<bool> linearSweep;
  // --sweeps, --gap and --lead (milliseconds), --inverse's file ("": none).
  std::optional<ULONG> sweeps, gapMs, leadMs;
  std::string inverseFile;
  std::optional<ULONG> periodFrames;
};
