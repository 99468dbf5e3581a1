// SPDX-License-Identifier: MIT
#pragma once
// --mute=LIST, --invert=LIST and --solo=CHANNEL: the channels, by number from
// 1, by range or by speaker ("3,4", "1-2,4-6", "FC,LFE"), that are silent or
// inverted, or the one that plays alone, for every channel of the frame; each
// holds over what /m or /i set.
#include <optional>
#include <string>
#include <string_view>

#include "control/long_option.h"

std::string TakeMuteList(std::string_view value, LongOptionValues& values);
std::string TakeInvertList(std::string_view value, LongOptionValues& values);
std::string TakeSoloChannel(std::string_view value, LongOptionValues& values);
// The channels stage: each list's mask in place of the slash option's; --solo
// mutes every channel but its own, and is refused beside --mute.
std::string ApplyMuteList(const std::optional<ChannelChoice>& mute,
                          const std::optional<ChannelChoice>& solo);
std::string ApplyInvertList(const std::optional<ChannelChoice>& invert);
