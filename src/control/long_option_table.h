// SPDX-License-Identifier: MIT
#pragma once
// The long options, one row each: the command line's words are matched
// against them and --help lists them. A row either answers on standard output
// and ends the run, opening no device and starting no tone; or is a flag; or
// takes a value. Flags and values are read into LongOptionValues first and
// applied to Settings in stages once the argument text is scanned
// (option_stages.h), so that they hold over what the slash options set.
#include <span>

#include "control/long_option.h"

// In the order --help lists them; the order has no bearing on how they apply.
std::span<const LongOption> LongOptions();
