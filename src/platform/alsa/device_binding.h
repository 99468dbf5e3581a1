// SPDX-License-Identifier: MIT
#pragma once
// Which ALSA device an amplifier-mixer device plays on. The devices are
// Ampmix00 to Ampmix08, named in any case. The environment variable named
// like the device in upper case (AMPMIX05) binds it to the ALSA device it
// holds; set but empty, it unbinds it. Unset: Ampmix03 plays on ALSA
// "default" (the system's output), Ampmix00 on ALSA "null" (plays nothing,
// as fast as samples come), and the others are not bound.
#include <optional>

#include "platform/audio_outputs.h"

// nullopt when pszDeviceName is no amplifier-mixer device.
std::optional<DeviceBinding> BindDevice(const char* pszDeviceName);
