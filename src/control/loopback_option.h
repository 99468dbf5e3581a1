// SPDX-License-Identifier: MIT
#pragma once
// --loopback=CAPTURE: the run becomes the loopback check (loopback_run.h),
// comparing what the capture device CAPTURE records with the check signal.
#include <string>
#include <string_view>

#include "control/long_option.h"
#include "control/seconds_option.h"

// The longest check: what /r takes.
inline constexpr unsigned kLongestCheckSeconds = 300;

// The long options given that shape the tone, which the check's and the
// measurement's own signals do not take: "--signal, --fade"; "" for none.
std::string UnusedToneOptions(const LongOptionValues& values);

std::string TakeLoopback(std::string_view value, LongOptionValues& values);
// The loopback stage: refuses /r0 with the check, which compares the
// run's length (/r or --seconds; 5 s without either), and a length over
// kLongestCheckSeconds; tells which of the other values the check leaves unused.
std::string ApplyLoopback(const LongOptionValues& values, const RunLength& length);
