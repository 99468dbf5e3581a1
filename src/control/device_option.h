// SPDX-License-Identifier: MIT
#pragma once
// -D NAME / --device=NAME: the run plays on the ALSA device NAME (a PCM name
// as aplay -D takes it: "hw:1,0", "plughw:CARD=USB", "pulse", "null"),
// whatever device /a names and whatever binds it.
#include <string>
#include <string_view>

#include "control/long_option.h"

// Takes NAME; an empty one, or one with control characters, is refused.
std::string TakeDevice(std::string_view value, LongOptionValues& values);

// Chooses the output for the run (none without -D), and tells on standard
// error when it holds over a device that /a named.
std::string ApplyDevice(const std::string& device);
