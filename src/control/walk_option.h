// SPDX-License-Identifier: MIT
#pragma once
// --walk[=SECONDS]: the tone on one channel at a time, SECONDS each (2 when
// not given; up to three decimals, read as decimal_value.h reads numbers),
// each turn opening with as many pips as the channel's number.
#include <optional>
#include <string>
#include <string_view>

#include "control/long_option.h"

std::string TakeWalkSeconds(std::string_view value, LongOptionValues& values);
// The walk stage: each turn in frames at the scanned rate; refuses a turn too
// short for the last channel's pips.
std::string ApplyWalk(std::optional<ULONG> walkMs);
