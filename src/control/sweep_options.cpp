// SPDX-License-Identifier: MIT
#include "control/sweep_options.h"

#include <algorithm>
#include <optional>

#include "console/escaped_text.h"
#include "control/decimal_value.h"
#include "control/signal_options.h"
#include "output/float_wav.h"
#include "records/settings.h"
#include "synth/signal_table.h"
#include "synth/sweep_inverse.h"

namespace {

// Reads the sweep count, the silences and the inverse filter's file name, and turns them into a
// length in frames and a written file. LengthAsked works on a copy of Settings filled in by
// SweepSettings, because it needs the sweep before the signal stage has stored it. ApplyInverse
// reads Settings itself, so it must run after that stage.
constexpr DecimalForm<ULONG> kSweepsForm{.lowest = 1, .highest = 1000000, .unit = ""};
// Held in milliseconds: 1.5 becomes 1500. 0 is accepted and means no silence, which the optional
// keeps apart from an option not given.
constexpr DecimalForm<ULONG> kSilenceForm{
    .iPlaces = 3, .lowest = 0, .highest = 86400 * 1000, .unit = "seconds"};

// The sweep's settings as the signal stage will make them, without its lines.
SETTINGS SweepSettings(const LongOptionValues& values) {
  const SignalOptionValues& v = values.signal;
  SETTINGS s = Settings;
  // The same bound that ApplySignal applies. If the two differed, the length worked out here would
  // not fit the sweep that plays.
  const ULONG ulHighest = HighestSweepHz(s.ulSamplesPerSec);
  s.signal.ulFromHz = std::min(v.fromHz.value_or(s.signal.ulFromHz), ulHighest);
  s.signal.ulToHz = std::min(v.toHz.value_or(s.signal.ulToHz), ulHighest);
  s.signal.ulSweepMs = v.sweepMs.value_or(s.signal.ulSweepMs);
  s.signal.bLinearSweep = v.linearSweep.value_or(s.signal.bLinearSweep);
  s.signal.ulGapMs = v.gapMs.value_or(s.signal.ulGapMs);
  s.signal.ulLeadMs = v.leadMs.value_or(s.signal.ulLeadMs);
  return s;
}

}  // namespace

std::string TakeSweeps(std::string_view value, LongOptionValues& values) {
  return ReadDecimal(value, kSweepsForm, values.signal.sweeps);
}

std::string TakeGap(std::string_view value, LongOptionValues& values) {
  return ReadDecimal(value, kSilenceForm, values.signal.gapMs);
}

std::string TakeLead(std::string_view value, LongOptionValues& values) {
  return ReadDecimal(value, kSilenceForm, values.signal.leadMs);
}

std::string TakeInverse(std::string_view value, LongOptionValues& values) {
  // An empty name is refused because an empty inverseFile stands for no --inverse at all.
  if (value.empty()) return "a file name";
  values.signal.inverseFile = value;
  return "";
}

LENGTH_ASKED LengthAsked(const LongOptionValues& values) {
  // The remaining members keep their 0, which means that no sweeps set the length; the early
  // returns below rely on this.
  LENGTH_ASKED asked{values.ullSecondsTimes1e9, values.sSeconds};
  const SignalOptionValues& v = values.signal;
  // --loopback plays its own signal.
  if (!v.sweeps || v.signal.value_or(Settings.signal.id) != SIGNAL_ID::kSweep ||
      !values.loopbackCapture.empty()) {
    return asked;
  }
  const SETTINGS s = SweepSettings(values);
  if (s.signal.ulFromHz == s.signal.ulToHz) return asked;  // the signal stage refuses it
  const SWEEP sweep = SweepFor(SweepParameters(s));
  asked.ulSweeps = *v.sweeps;
  // The lead comes once, the gap after each sweep, the last included: no lead and 3 sweeps of
  // 480000 frames with gaps of 48000 make 3 x 528000 = 1584000 frames.
  asked.ullSweepFrames = sweep.ullLeadFrames + *v.sweeps * (sweep.ullFrames + sweep.ullGapFrames);
  return asked;
}

std::string ApplyInverse(const LongOptionValues& values) {
  const std::string& file = values.signal.inverseFile;
  if (file.empty() || Settings.signal.id != SIGNAL_ID::kSweep || !values.loopbackCapture.empty() ||
      !values.measureCapture.empty()) {
    return "";
  }
  const SWEEP sweep = SweepFor(SweepParameters(Settings));
  // The writer fetches the samples through the callback, by first frame and count. The length is
  // that of one sweep, without its lead, gap or repeats.
  const std::string failure =
      WriteFloatWav(file.c_str(), Settings.ulSamplesPerSec, sweep.ullFrames,
                    [&sweep](ULONGLONG ullFirst, float* pfValues, ULONG cValues) {
                      SweepInverseValues(sweep, ullFirst, pfValues, cValues);
                    });
  return failure.empty() ? "" : "--inverse=" + Escaped(file) + ": " + failure;
}
