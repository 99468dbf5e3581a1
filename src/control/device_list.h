// SPDX-License-Identifier: MIT
#pragma once
// The text of --list-devices: each device with what it plays on and where
// that binding comes from, then the outputs the system offers for binding.
// Names and descriptions from outside are shown escaped.
#include <string>
#include <vector>

#include "platform/audio_outputs.h"

// Lines end in LF. A failed output list gives only the devices.
std::string DeviceListText(const std::vector<DeviceBinding>& bindings,
                           const SystemOutputList& outputs);
