// SPDX-License-Identifier: MIT
#pragma once
// --mute=LIST and --invert=LIST: the channels, numbered from 1 ("3,4"), that
// are silent or inverted, for every channel of the frame; each holds over
// what /m or /i set.
#include <string>
#include <string_view>

#include "control/long_option_table.h"

std::string TakeMuteList(std::string_view value, LongOptionValues& values);
std::string TakeInvertList(std::string_view value, LongOptionValues& values);
std::string ApplyMuteList(const LongOptionValues& values);
std::string ApplyInvertList(const LongOptionValues& values);
