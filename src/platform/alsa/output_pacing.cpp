// SPDX-License-Identifier: MIT
#include <alsa/asoundlib.h>

#include <string_view>

#include "platform/alsa/device_binding.h"
#include "platform/alsa/pcm_definitions.h"
#include "platform/audio_outputs.h"

std::optional<std::string> UnpacedRunOutput(const char* pszDeviceName) {
  const std::optional<DeviceBinding> bound = BindDevice(pszDeviceName);
  if (!bound) return std::nullopt;
  const DeviceBinding binding = BindForRun(*bound);
  if (binding.pcm.empty()) return std::nullopt;
  // The null plugin does not pace, nor a file plugin whose slave does not;
  // a name without a definition here is taken to pace: opening it will tell.
  bool paces = true;
  WalkPcmDefinitions(binding.pcm,
                     [&](snd_config_t* definition, std::string_view type) -> snd_config_t* {
                       if (type == "null") paces = false;
                       return type == "file" ? PcmField(definition, "slave.pcm") : nullptr;
                     });
  if (paces) return std::nullopt;
  return OutputLabel(binding);
}
