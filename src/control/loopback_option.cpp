// SPDX-License-Identifier: MIT
#include "control/loopback_option.h"

#include <random>
#include <string>

#include "control/unheeded_options.h"
#include "records/settings.h"

// Turns --loopback into settings for the check in two steps. TakeLoopback only stores the capture
// device's name while the words are read; ApplyLoopback later checks the run's length, reports the
// options the check ignores, and sets the device and the seed. Each refusal returns before
// Settings is changed, and an empty name means no check, leaving Settings alone.
std::string UnusedToneOptions(const LongOptionValues& values) {
  const SignalOptionValues& signal = values.signal;
  const std::pair<bool, const char*> options[] = {
      {signal.signal || signal.waveform, "--signal"},
      {signal.rmsHundredths.has_value(), "--rms"},
      {signal.fromHz || signal.toHz || signal.sweepMs || signal.linearSweep || signal.sweeps ||
           signal.gapMs || signal.leadMs || !signal.inverseFile.empty(),
       "--from, --to and the sweep's options"},
      {values.ulFadeMs != 0, "--fade"},
      {values.muteChannels.has_value(), "--mute"},
      {values.invertChannels.has_value(), "--invert"},
      {values.soloChannel.has_value(), "--solo"},
      {values.walkMs.has_value(), "--walk"},
  };
  std::string names;
  for (const auto& [bGiven, pszName] : options) {
    if (!bGiven) continue;
    if (!names.empty()) names += ", ";
    names += pszName;
  }
  return names;
}

std::string TakeLoopback(std::string_view value, LongOptionValues& values) {
  if (value.empty()) return "name the ALSA capture device to compare with, as arecord -L shows it";
  values.loopbackCapture = value;
  return "";
}

std::string ApplyLoopback(const LongOptionValues& values, const RunLength& length) {
  if (values.loopbackCapture.empty()) return "";
  const ULONGLONG ullLength = length.ullBytes;
  // No length at all also gives 0 bytes, so the flag is what tells /r0 from a run that falls back
  // to 5 s.
  if (Settings.bRecordLimitGiven && ullLength == 0) {
    return "the loopback check compares /r seconds and /r0 gives none: write /r1 to /r300, or "
           "leave /r out for 5 s";
  }
  // What the check holds in memory, several times over, stays within reason.
  if (Settings.usBlockAlign != 0 &&
      ullLength / Settings.usBlockAlign > ULONGLONG{kLongestCheckSeconds} * Settings.ulSamplesPerSec) {
    // Exactly 300 s still passes: at 48000 Hz the limit is 14400000 frames, and one more is
    // refused.
    return "the loopback check compares at most " + std::to_string(kLongestCheckSeconds) +
           " s: give its length with /r or --seconds";
  }
  // Told after the refusals, so that a refused check gives only its reason. --seed is not among
  // the names because it is used below.
  if (const std::string unused = UnusedToneOptions(values); !unused.empty()) {
    ReportUnheeded("--loopback plays its own check signal: " + unused + " not used");
  }
  Settings.pszLoopbackCapture = values.loopbackCapture.c_str();
  // A fresh signal on each run, so that no other run's can pass for it;
  // --seed plays one again, to replay a capture.
  Settings.ullCheckSeed = values.signal.seed ? *values.signal.seed : std::random_device{}();
  return "";
}
