// SPDX-License-Identifier: MIT
#pragma once
// For showing the user where sound can go: what each amplifier-mixer device
// is bound to and why, and the outputs the system's sound layer offers.
// Nothing here opens a device.
#include <string>
#include <vector>

// Where a device's binding comes from.
enum class BindingSource {
  kVariable,          // its environment variable names the output
  kUnboundByVariable, // its environment variable is set but empty
  kBuiltIn,           // no variable: the built-in output
  kNone,              // no variable and no built-in output
};

struct DeviceBinding {
  std::string name;  // as the texts write it: "Ampmix05"
  std::string pcm;   // the ALSA device; "" when not bound
  BindingSource source = BindingSource::kNone;
};

// Ampmix00 to Ampmix08, in order.
std::vector<DeviceBinding> ListDeviceBindings();

// The environment variable that binds the device with this digit: "AMPMIX05"
// for '5'; 'n' gives the form the texts use for any of them, "AMPMIX0n".
std::string BindingVariable(char digit);

struct SystemOutput {
  std::string name;         // what a binding may hold: "default", "hw:CARD=PCH,DEV=0"
  std::string description;  // as the sound layer gives it, lines separated by "\n"; may be ""
};

struct SystemOutputList {
  std::vector<SystemOutput> outputs;  // those that can play, in the sound layer's order
  std::string failure;                // why nothing could be listed; "" on success
};

SystemOutputList ListSystemOutputs();
