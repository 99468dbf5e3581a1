// SPDX-License-Identifier: MIT
#pragma once
// Which ALSA device an amplifier-mixer device plays on. The devices are
// Ampmix00 to Ampmix08, named in any case. The environment variable named
// like the device in upper case (AMPMIX05) binds it to the ALSA device it
// holds; set but empty, it unbinds it. Unset: Ampmix03 plays on ALSA
// "default" (the system's output), Ampmix00 on ALSA "null" (plays nothing,
// as fast as samples come), and the others are not bound. An output chosen
// for the run (ChooseOutput) holds over all of that.
#include <optional>

#include "platform/audio_outputs.h"

// nullopt when pszDeviceName is no amplifier-mixer device.
std::optional<DeviceBinding> BindDevice(const char* pszDeviceName);

// What the device plays on for this run: the chosen output when there is
// one, else its binding.
DeviceBinding BindForRun(const DeviceBinding& binding);

// The device and its output as the texts name them: "Ampmix03 (ALSA
// default)"; a chosen output is named by itself: "ALSA hw:1,0".
std::string OutputLabel(const DeviceBinding& binding);
