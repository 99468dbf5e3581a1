// SPDX-License-Identifier: MIT
#pragma once
// The sweep's measuring options: --sweeps=N (N sweeps, then the run ends),
// --gap=S (the silence after each sweep, 1 s unless given), --lead=S (the
// silence before the first, none unless given) and --inverse=FILE (the
// sweep's inverse filter as a 32-bit float WAV file, synth/sweep_inverse.h).
#include <string>
#include <string_view>

#include "control/long_option.h"
#include "control/seconds_option.h"

std::string TakeSweeps(std::string_view value, LongOptionValues& values);
std::string TakeGap(std::string_view value, LongOptionValues& values);
std::string TakeLead(std::string_view value, LongOptionValues& values);
std::string TakeInverse(std::string_view value, LongOptionValues& values);

// The length --seconds and --sweeps ask for, for the length stage: the
// frames of lead + N x (sweep + gap) when a sweep plays.
LENGTH_ASKED LengthAsked(const LongOptionValues& values);

// After the signal stage: writes --inverse's file for the sweep that plays (none plays
// in the loopback check or the measurement).
std::string ApplyInverse(const LongOptionValues& values);
