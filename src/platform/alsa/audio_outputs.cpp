// SPDX-License-Identifier: MIT
#include "platform/audio_outputs.h"

#include <alsa/asoundlib.h>

#include <cstdlib>
#include <memory>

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
  for (void** hint = hints; *hint != nullptr; ++hint) {
    SystemOutput output{HintField(*hint, "NAME"), HintField(*hint, "DESC")};
    // No direction given means the output both plays and records.
    const std::string direction = HintField(*hint, "IOID");
    if (!output.name.empty() && (direction.empty() || direction == "Output"))
      list.outputs.push_back(std::move(output));
  }
  snd_device_name_free_hint(hints);
  return list;
}
