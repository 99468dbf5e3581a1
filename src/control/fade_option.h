// SPDX-License-Identifier: MIT
#pragma once
// --fade=MS: a raised-cosine fade-in over MS milliseconds at the start and a
// fade-out over MS at the end (the recording's, or a break key's).
#include <string>
#include <string_view>

#include "control/long_option.h"
#include "control/seconds_option.h"

inline constexpr unsigned long kMaxFadeMs = 60000;

// Reads MS (decimal_value.h), whole milliseconds from 0 to kMaxFadeMs.
std::string TakeFade(std::string_view value, LongOptionValues& values);
// The fade stage, after the length stage: Settings.ulFadeFrames is MS at the
// rate, in whole frames (rounded down); a run shorter than two fades gets
// fades of half its length, with a line on standard error.
std::string ApplyFade(ULONG ulFadeMs, const RunLength& length);
