// SPDX-License-Identifier: MIT
#pragma once
// --signal and the options of its signals: --seed, --rms, --from, --to,
// --sweep-seconds, --sweep-law and --period. Each is read into
// SignalOptionValues, and all of them are applied to Settings together, once
// the argument text is scanned (the sweep's bounds need its rate, a noise's level its /v).
#include <string>
#include <string_view>

#include "control/signal_option_values.h"
#include "platform/types.h"

struct LongOptionValues;

std::string TakeSignal(std::string_view value, LongOptionValues& values);
std::string TakeSeed(std::string_view value, LongOptionValues& values);
std::string TakeRms(std::string_view value, LongOptionValues& values);
std::string TakeFrom(std::string_view value, LongOptionValues& values);
std::string TakeTo(std::string_view value, LongOptionValues& values);
std::string TakeSweepSeconds(std::string_view value, LongOptionValues& values);
std::string TakeSweepLaw(std::string_view value, LongOptionValues& values);
std::string TakePeriod(std::string_view value, LongOptionValues& values);

// The sweep's highest frequency at ulRate: the slash options' highest
// (option_table.h), but never below 1 Hz.
ULONG HighestSweepHz(ULONG ulRate);

// Writes the signal and its options into Settings, tells on stderr what is
// not used or was bounded, refuses a signal the rate cannot carry, and works
// out the levels the console shows.
std::string ApplySignal(const LongOptionValues& values);
