// SPDX-License-Identifier: MIT
#pragma once
// The text of --list-devices: each device with what it plays on, where that
// binding comes from and whether its output opens, then the outputs the
// system offers for binding. Names, descriptions and reasons from outside are
// shown escaped.
#include <string>
#include <vector>

#include "platform/audio_outputs.h"

// `openFailures` has one entry per binding: "" when its output opens, else
// why not (as TryBindings gives them). Lines end in LF. A failed output list
// gives only the devices.
std::string DeviceListText(const std::vector<DeviceBinding>& bindings,
                           const std::vector<std::string>& openFailures,
                           const SystemOutputList& outputs);
