// SPDX-License-Identifier: MIT
#include "platform/audio_outputs.h"

#include <alsa/asoundlib.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <string_view>

#include "platform/alsa/alsa_messages.h"
#include "platform/alsa/device_binding.h"

std::vector<DeviceBinding> ListDeviceBindings() {
  std::vector<DeviceBinding> bindings;
  for (char digit = '0'; digit <= '8'; ++digit) {
    const char name[] = {'A', 'm', 'p', 'm', 'i', 'x', '0', digit, '\0'};
    bindings.push_back(*BindDevice(name));
  }
  return bindings;
}

namespace {

// A hint's field, "" when the hint has none.
std::string HintField(const void* hint, const char* field) {
  const std::unique_ptr<char, decltype(&std::free)> value(snd_device_name_get_hint(hint, field),
                                                          &std::free);
  return value ? value.get() : "";
}

// The ALSA plugin types that only pass samples on to another output, changed:
// rate converters, channel up and down mixers, the speech processor.
constexpr std::string_view kConverterTypes[] = {"rate", "upmix", "vdownmix", "speex"};

// Whether the output `name` of the configuration `top` is one of those.
bool IsConverter(snd_config_t* top, const std::string& name) {
  snd_config_t* definition = nullptr;
  if (snd_config_search_definition(top, "pcm", name.c_str(), &definition) < 0) return false;
  snd_config_t* typeNode = nullptr;
  const char* type = nullptr;
  const bool converter = snd_config_search(definition, "type", &typeNode) >= 0 &&
                         snd_config_get_string(typeNode, &type) >= 0 &&
                         std::ranges::find(kConverterTypes, type) != std::end(kConverterTypes);
  snd_config_delete(definition);
  return converter;
}

}  // namespace

SystemOutputList ListSystemOutputs() {
  SystemOutputList list;
  CaptureAlsaMessages();
  ForgetAlsaMessages();
  void** hints = nullptr;
  if (const int error = snd_device_name_hint(-1, "pcm", &hints); error < 0) {
    list.failure = AlsaReason(error);
    return list;
  }
  // The configuration the hints came from, held while it is searched.
  snd_config_t* top = nullptr;
  if (snd_config_update_ref(&top) < 0) top = nullptr;
  for (void** hint = hints; *hint != nullptr; ++hint) {
    SystemOutput output{HintField(*hint, "NAME"), HintField(*hint, "DESC")};
    // No direction given means the output both plays and records.
    const std::string direction = HintField(*hint, "IOID");
    if (output.name.empty() || (!direction.empty() && direction != "Output")) continue;
    if (top != nullptr && IsConverter(top, output.name)) continue;
    list.outputs.push_back(std::move(output));
  }
  if (top != nullptr) snd_config_unref(top);
  snd_device_name_free_hint(hints);
  ForgetAlsaMessages();  // a definition's complaints are no reason for anything
  return list;
}
