// SPDX-License-Identifier: MIT
#pragma once
// --loopback=CAPTURE: the run becomes the loopback check (loopback_run.h),
// comparing what the capture device CAPTURE records with the check signal.
#include <string>
#include <string_view>

#include "control/long_option_table.h"

// The longest check: what /r takes.
inline constexpr unsigned kLongestCheckSeconds = 300;

std::string TakeLoopback(std::string_view value, LongOptionValues& values);
// Refuses /r0 with the check, which compares the run's length (/r or
// --seconds; 5 s without either), and a length over kLongestCheckSeconds.
std::string ApplyLoopback(const LongOptionValues& values);
