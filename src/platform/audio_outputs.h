// SPDX-License-Identifier: MIT
#pragma once
// Where sound can go: what each amplifier-mixer device is bound to and why,
// the output the command line chose for the run, and the outputs the
// system's sound layer offers. Only TryBindings opens a device.
#include <optional>
#include <string>
#include <vector>

// Where a device's binding comes from.
enum class BindingSource {
  kVariable,          // its environment variable names the output
  kUnboundByVariable, // its environment variable is set but empty
  kBuiltIn,           // no variable: the built-in output
  kNone,              // no variable and no built-in output
  kChosen,            // the command line chose the output for the run
};

struct DeviceBinding {
  std::string name;  // as the texts write it: "Ampmix05"; "ALSA hw:1,0" when chosen
  std::string pcm;   // the ALSA device; "" when not bound
  BindingSource source = BindingSource::kNone;
};

// Ampmix00 to Ampmix08, in order.
std::vector<DeviceBinding> ListDeviceBindings();

// The environment variable that binds the device with this digit: "AMPMIX05"
// for '5'; 'n' gives the form the texts use for any of them, "AMPMIX0n".
std::string BindingVariable(char digit);

// Makes every device play on the ALSA device `pcm` (a PCM name such as
// "hw:1,0"), whatever binds it; "" leaves each device to its binding.
void ChooseOutput(const std::string& pcm);
// The output chosen so; "" when none was.
std::string ChosenOutput();

// The run's output for the device named ("Ampmix00"), with the output the
// command line chose, as texts name it ("Ampmix00 (ALSA null)") when it
// takes samples as fast as they come: the null output, or the file plugin
// writing to one, as their definitions' types say, without opening them.
// nullopt when it plays at its rate (or is not bound, or is not defined).
std::optional<std::string> UnpacedRunOutput(const char* pszDeviceName);

// Whether each binding's output opens for playback here now: one entry per
// binding, "" when it opens (or is not bound), else why not. Each output is
// opened without waiting for it and closed again at once; one that does not
// answer within a second is given up, and the reason says so.
std::vector<std::string> TryBindings(const std::vector<DeviceBinding>& bindings);

struct SystemOutput {
  std::string name;         // what a binding may hold: "default", "hw:CARD=PCH,DEV=0"
  std::string description;  // as the sound layer gives it, lines separated by "\n"; may be ""
};

struct SystemOutputList {
  // Those that play, in the sound layer's order: not the capture-only ones,
  // nor the converters that only pass samples on to another output changed
  // (rate converters, channel up and down mixers, sound processors).
  std::vector<SystemOutput> outputs;
  std::string failure;                // why nothing could be listed; "" on success
};

SystemOutputList ListSystemOutputs();
