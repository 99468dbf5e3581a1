// SPDX-License-Identifier: MIT
#pragma once
// --signal and the options of its signals: --seed, --rms, --from, --to,
// --sweep-seconds and --sweep-law. Each is read into SignalOptionValues, and
// all of them are applied to Settings together, once the argument text is
// scanned (the sweep's bounds need its rate, a noise's level its /v).
#include <optional>
#include <string>
#include <string_view>

#include "platform/types.h"
#include "records/settings.h"

struct SignalOptionValues {
  std::optional<SIGNAL_ID> signal;
  std::optional<BYTE> waveform;  // with SIGNAL_ID::kWaveform: the /w shape it names
  std::optional<ULONGLONG> seed;
  std::optional<LONG> rmsHundredths;
  std::optional<ULONG> fromHz, toHz, sweepMs;
  std::optional<bool> linearSweep;
};

struct LongOptionValues;

std::string TakeSignal(std::string_view value, LongOptionValues& values);
std::string TakeSeed(std::string_view value, LongOptionValues& values);
std::string TakeRms(std::string_view value, LongOptionValues& values);
std::string TakeFrom(std::string_view value, LongOptionValues& values);
std::string TakeTo(std::string_view value, LongOptionValues& values);
std::string TakeSweepSeconds(std::string_view value, LongOptionValues& values);
std::string TakeSweepLaw(std::string_view value, LongOptionValues& values);

// Writes the signal and its options into Settings, tells on stderr what is
// not used or was bounded, refuses a signal the rate cannot carry, and works
// out the levels the console shows.
std::string ApplySignal(const LongOptionValues& values);
