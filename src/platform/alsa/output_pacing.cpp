// SPDX-License-Identifier: MIT
#include <alsa/asoundlib.h>

#include <string_view>

#include "platform/alsa/alsa_messages.h"
#include "platform/alsa/device_binding.h"
#include "platform/audio_outputs.h"

namespace {

// Whether the definition `pcm` (a name or a compound) in `top` paces:
// not the null plugin, nor a file plugin whose slave does not pace. A name
// that has no definition here is taken to pace: opening it will tell.
bool DefinitionPaces(snd_config_t* top, snd_config_t* pcm, int depth) {
  if (depth > 8) return true;
  const char* name = nullptr;
  if (snd_config_get_string(pcm, &name) >= 0) {
    snd_config_t* definition = nullptr;
    if (snd_config_search_definition(top, "pcm", name, &definition) < 0) return true;
    const bool paces = DefinitionPaces(top, definition, depth + 1);
    snd_config_delete(definition);
    return paces;
  }
  snd_config_t* typeNode = nullptr;
  const char* type = nullptr;
  if (snd_config_search(pcm, "type", &typeNode) < 0 || snd_config_get_string(typeNode, &type) < 0) {
    return true;
  }
  const std::string_view kind = type;
  if (kind == "null") return false;
  snd_config_t* slave = nullptr;
  if (kind != "file" || snd_config_search(pcm, "slave.pcm", &slave) < 0) return true;
  return DefinitionPaces(top, slave, depth + 1);
}

}  // namespace

std::optional<std::string> UnpacedRunOutput(const char* pszDeviceName) {
  const std::optional<DeviceBinding> bound = BindDevice(pszDeviceName);
  if (!bound) return std::nullopt;
  const DeviceBinding binding = BindForRun(*bound);
  if (binding.pcm.empty()) return std::nullopt;
  CaptureAlsaMessages();
  snd_config_t* top = nullptr;
  if (snd_config_update_ref(&top) < 0) return std::nullopt;
  snd_config_t* name = nullptr;
  bool paces = true;
  if (snd_config_imake_string(&name, nullptr, binding.pcm.c_str()) >= 0) {
    paces = DefinitionPaces(top, name, 0);
    snd_config_delete(name);
  }
  snd_config_unref(top);
  ForgetAlsaMessages();  // a definition's complaints are no reason for anything
  if (paces) return std::nullopt;
  return OutputLabel(binding);
}
