// SPDX-License-Identifier: MIT
#include "platform/alsa/device_binding.h"

#include <strings.h>

#include <cstdlib>

namespace {

// Texts show this much of an ALSA name, so that they stay within their 80 bytes.
constexpr std::size_t kShownPcmBytes = 24;

// Empty means nothing was chosen, so choosing "" brings the devices' own bindings back.
std::string chosenOutput;

}  // namespace

std::string BindingVariable(char digit) { return std::string("AMPMIX0") + digit; }

void ChooseOutput(const std::string& pcm) { chosenOutput = pcm; }

std::string ChosenOutput() { return chosenOutput; }

std::optional<DeviceBinding> BindDevice(const char* pszDeviceName) {
  // The prefix first: a shorter name ends before the digit's place.
  if (pszDeviceName == nullptr || strncasecmp(pszDeviceName, "ampmix0", 7) != 0)
    return std::nullopt;
  const char digit = pszDeviceName[7];
  // The digit test comes first, so a name that ends early is not read past its zero; "Ampmix031"
  // fails on its ninth character.
  if (digit < '0' || digit > '8' || pszDeviceName[8] != '\0') return std::nullopt;
  DeviceBinding binding{std::string("Ampmix0") + digit, ""};
  // The variable is looked at before the built-in bindings, so an empty AMPMIX03 silences even
  // "default" and leaves pcm empty.
  if (const char* bound = std::getenv(BindingVariable(digit).c_str())) {
    binding.pcm = bound;
    binding.source = *bound != '\0' ? BindingSource::kVariable : BindingSource::kUnboundByVariable;
  } else if (digit == '3') {
    binding.pcm = "default";
    binding.source = BindingSource::kBuiltIn;
  } else if (digit == '0') {
    binding.pcm = "null";
    binding.source = BindingSource::kBuiltIn;
  }
  return binding;
}

DeviceBinding BindForRun(const DeviceBinding& binding) {
  if (chosenOutput.empty()) return binding;
  // Only the shown name is cut; pcm keeps the full text, because ALSA opens the device by it.
  return {"ALSA " + chosenOutput.substr(0, kShownPcmBytes), chosenOutput, BindingSource::kChosen};
}

std::string OutputLabel(const DeviceBinding& binding) {
  // BindForRun already put "ALSA" and the output into this name.
  if (binding.source == BindingSource::kChosen) return binding.name;
  return binding.name + " (ALSA " + binding.pcm.substr(0, kShownPcmBytes) + ")";
}
