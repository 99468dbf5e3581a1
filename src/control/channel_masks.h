// SPDX-License-Identifier: MIT
#pragma once
// --mute=LIST and --invert=LIST: the channels, numbered from 1 ("3,4"), that
// are silent or inverted, for every channel of the frame; each holds over
// what /m or /i set.
#include <optional>
#include <string>
#include <string_view>

#include "control/long_option.h"

std::string TakeMuteList(std::string_view value, LongOptionValues& values);
std::string TakeInvertList(std::string_view value, LongOptionValues& values);
// The levels stage: each list's mask in place of the slash option's.
std::string ApplyMuteList(const std::optional<BYTE>& mask);
std::string ApplyInvertList(const std::optional<BYTE>& mask);
