// SPDX-License-Identifier: MIT
#pragma once
// --loopback=CAPTURE: the run becomes the loopback check (loopback_run.h),
// comparing what the capture device CAPTURE records with the check signal.
#include <string>
#include <string_view>

#include "control/long_option_table.h"

std::string TakeLoopback(std::string_view value, LongOptionValues& values);
// Refuses /r0 with the check: it compares /r seconds, 5 without /r.
std::string ApplyLoopback(const LongOptionValues& values);
