// SPDX-License-Identifier: MIT
#include "control/signal_options.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "console/error_lines.h"
#include "control/decimal_value.h"
#include "control/long_option.h"
#include "control/option_table.h"
#include "control/unheeded_options.h"
#include "records/settings.h"
#include "synth/signal_table.h"

namespace {

// Reads each signal option's text into LongOptionValues, then copies what was given into Settings
// in one pass. The Take functions leave Settings alone and return an empty string on success or
// the words of a refusal. ApplySignal settles the signal and its shape first, because the table
// row of the playing signal decides which of the other options count. The sweep's bounds follow,
// as they need the scanned rate, and the levels come last, worked out from the finished Settings.
constexpr DecimalForm<ULONG> kHzForm{.lowest = 1, .highest = 1000000, .unit = "Hz"};

// The sweep's frequency bounded below half the rate, with a line when it was asked for.
ULONG Bounded(ULONG ulHz, bool bAsked, const char* pszOption) {
  const ULONG ulRate = Settings.ulSamplesPerSec;
  const ULONG ulHighest = HighestSweepHz(ulRate);
  if (ulHz <= ulHighest) return ulHz;
  // A default too high for the rate is lowered without a line; only a value that was given is
  // told, and so counted for --strict.
  if (bAsked) {
    ReportUnheeded(std::string(pszOption) + "=" + std::to_string(ulHz) + " is not below half the rate of " +
                   std::to_string(ulRate) + " Hz: the sweep goes to " + std::to_string(ulHighest) +
                   " Hz");
  }
  return ulHighest;
}

// The log sweep's own length when it is not the --sweep-seconds asked for.
void ReportSynchronisedLength(const SignalOptionValues& v) {
  if (!v.sweepMs || Settings.signal.bLinearSweep) return;
  const ULONG ulRate = Settings.ulSamplesPerSec;
  const SWEEP sweep = SweepFor(SweepParameters(Settings));
  // Compared in frames at the scanned rate, so a line appears only when the length that plays
  // really differs from the length asked for.
  if (sweep.ullFrames == FramesOfMs(*v.sweepMs, ulRate)) return;
  ReportToPerson("--sweep-seconds: the synchronised sweep lasts " +
                 SweepLengthWords(sweep, ulRate) + " (" + std::to_string(sweep.ullFrames) +
                 " frames)");
}

// An amplitude ratio in decibels: 0.5 gives about -6.02. Zero has no logarithm, so it and anything
// below give -999.
double Decibels(double dRatio) { return dRatio > 0 ? 20 * std::log10(dRatio) : -999.0; }

}  // namespace

ULONG HighestSweepHz(ULONG ulRate) { return std::max<ULONG>(HighestFrequency(ulRate), 1); }

std::string TakeSignal(std::string_view value, LongOptionValues& values) {
  const SIGNAL_ROW* row = FindSignal(value);
  if (row == nullptr) return "one of " + std::string(kSignalNameList);
  values.signal.signal = row->id;
  // Clears the shape an earlier --signal may have left, so that a later one of another kind does
  // not carry it into ApplySignal.
  values.signal.waveform.reset();
  if (row->id == SIGNAL_ID::kWaveform) values.signal.waveform = row->bWaveform;
  return "";
}

std::string TakeSeed(std::string_view value, LongOptionValues& values) {
  // The whole 64-bit range is taken, 0 included, so only the optional tells a seed of 0 from none
  // given.
  constexpr DecimalForm<ULONGLONG> kSeedForm{.lowest = 0, .highest = ~ULONGLONG{0}, .unit = ""};
  return ReadDecimal(value, kSeedForm, values.signal.seed);
}

std::string TakeRms(std::string_view value, LongOptionValues& values) {
  // Two decimals, held as whole hundredths: --rms=-20.5 becomes -2050, and the range runs from
  // -200.00 to 10.00 dBFS.
  constexpr DecimalForm<LONG> kRmsForm{.iPlaces = 2, .lowest = -20000, .highest = 1000, .unit = "dBFS"};
  return ReadDecimal(value, kRmsForm, values.signal.rmsHundredths);
}

std::string TakeFrom(std::string_view value, LongOptionValues& values) {
  return ReadDecimal(value, kHzForm, values.signal.fromHz);
}

std::string TakeTo(std::string_view value, LongOptionValues& values) {
  return ReadDecimal(value, kHzForm, values.signal.toHz);
}

std::string TakeSweepSeconds(std::string_view value, LongOptionValues& values) {
  // Three decimals, held in milliseconds: 2.5 becomes 2500. The range is 0.001 s to one day.
  constexpr DecimalForm<ULONG> kSweepForm{
      .iPlaces = 3, .lowest = 1, .highest = 86400 * 1000, .unit = "seconds"};
  return ReadDecimal(value, kSweepForm, values.signal.sweepMs);
}

std::string TakeSweepLaw(std::string_view value, LongOptionValues& values) {
  if (value != "linear" && value != "log") return "linear or log";
  values.signal.linearSweep = value == "linear";
  return "";
}

std::string TakePeriod(std::string_view value, LongOptionValues& values) {
  constexpr DecimalForm<ULONG> kPeriodForm{.lowest = 1u << 12, .highest = 1u << 20, .unit = "frames"};
  ULONG ulFrames = 0;
  // A power of two has one bit set, so n & (n - 1) is 0: 4096 & 4095 gives 0, 5000 & 4999 gives
  // 4992. The number goes into a local first, so that a refused one leaves the option values as
  // they were, and every refusal gets the same words.
  if (!ReadDecimal(value, kPeriodForm, ulFrames).empty() || (ulFrames & (ulFrames - 1)) != 0) {
    return "a power of two from 4096 to 1048576 frames";
  }
  values.signal.periodFrames = ulFrames;
  return "";
}

std::string ApplySignal(const LongOptionValues& values) {
  const SignalOptionValues& v = values.signal;
  SIGNAL_SETTINGS& s = Settings.signal;
  if (v.signal) {
    s.id = *v.signal;
    if (v.waveform) {
      // Told only when both the number and its name entry differ from what /w left in Settings; a
      // change to another number of the same name passes without a line.
      if (Settings.bWaveform != *v.waveform &&
          kWaveformNames[Settings.bWaveform] != kWaveformNames[*v.waveform]) {
        ReportToPerson(std::string("--signal=") + kWaveformNames[*v.waveform] + " holds over /w" +
                       std::to_string(Settings.bWaveform));
      }
      Settings.bWaveform = *v.waveform;
    }
  }
  // Looked up only now that the chosen id and shape are in Settings, since the lookup reads them
  // from there; everything below depends on this row.
  const SIGNAL_ROW& row = PlayingSignal(Settings);
  const auto uses = [&row](BYTE bOptions) { return (row.bUses & bOptions) != 0; };
  const std::string name = "--signal=" + std::string(row.name);
  if (!uses(kUsesFrequency) && Settings.bFrequencyGiven) {
    ReportUnheeded("/f" + std::to_string(Settings.ulFrequency) + " is not used by " + name);
  }
  if (row.id != SIGNAL_ID::kWaveform && Settings.bWaveformGiven) {
    ReportUnheeded("/w" + std::to_string(Settings.bWaveform) + " is not used by " + name);
  }
  // There is no "given" flag for /v here, so the test is on its value: /v0 draws no line.
  if (!uses(kUsesVolume) && Settings.bAttenuation != 0) {
    ReportUnheeded("/v" + std::to_string(Settings.bAttenuation) + " is not used by " + name +
                   (uses(kUsesRms) ? ": --rms sets its level" : ""));
  }
  const bool bRmsUnused = v.rmsHundredths && !uses(kUsesRms);
  // With --loopback, --seed is the check signal's; the measurement tells of it itself.
  const bool bSeedUnused = v.seed && !uses(kUsesSeed) && values.loopbackCapture.empty() &&
                           values.measureCapture.empty();
  if (bRmsUnused || bSeedUnused) {
    ReportUnheeded(std::string(bRmsUnused ? "--rms" : "--seed") + " is not used by " + name);
  }
  // linearSweep is an optional, so this asks whether --sweep-law was given, not which law it
  // named; --sweep-law=log counts too.
  if (!uses(kUsesSweep) && (v.fromHz || v.toHz || v.sweepMs || v.linearSweep)) {
    ReportUnheeded("--from, --to, --sweep-seconds and --sweep-law are not used by " + name);
  }
  if (!uses(kUsesSweep) && (v.sweeps || v.gapMs || v.leadMs || !v.inverseFile.empty())) {
    ReportUnheeded("--sweeps, --gap, --lead and --inverse are not used by " + name);
  }
  if (v.periodFrames && !uses(kUsesPeriod)) ReportUnheeded("--period is not used by " + name);
  // From here on an option that was not given leaves the value already in Settings. Those the
  // signal does not use are stored all the same, after their line.
  if (v.seed) s.ullSeed = *v.seed;
  if (v.periodFrames) s.ulPeriodFrames = *v.periodFrames;
  if (v.rmsHundredths) s.lRmsHundredths = *v.rmsHundredths;
  if (v.sweepMs) s.ulSweepMs = *v.sweepMs;
  if (v.linearSweep) s.bLinearSweep = *v.linearSweep;
  if (v.gapMs) s.ulGapMs = *v.gapMs;
  if (v.leadMs) s.ulLeadMs = *v.leadMs;
  if (uses(kUsesSweep)) {
    // has_value tells Bounded whether the number was asked for or is the one Settings already
    // held.
    s.ulFromHz = Bounded(v.fromHz.value_or(s.ulFromHz), v.fromHz.has_value(), "--from");
    s.ulToHz = Bounded(v.toHz.value_or(s.ulToHz), v.toHz.has_value(), "--to");
    // Checked after the bounding, because two different requests can meet there: a --from and a
    // --to both above the highest frequency become the same number, which leaves nothing to sweep.
    if (s.ulFromHz == s.ulToHz) return "the sweep's --from and --to are both " + std::to_string(s.ulToHz) + " Hz";
    // Needs the bounded frequencies in Settings, since the sweep is worked out from them.
    ReportSynchronisedLength(v);
  }
  const ULONG ulRate = Settings.ulSamplesPerSec;
  // A row with 0 sets no limit. The rate must lie above the limit; one equal to it is refused.
  if (row.ulRateAbove != 0 && ulRate <= row.ulRateAbove) {
    return name + " needs a rate above " + std::to_string(row.ulRateAbove) + " Hz for " +
           row.pszRateNeed + ", not /s" + std::to_string(ulRate);
  }
  // A signal without a level function keeps the dPeakDb and dRmsDb that Settings already holds.
  if (row.Levels == nullptr) return "";
  const SIGNAL_LEVELS levels = row.Levels(Settings);
  s.dPeakDb = Decibels(levels.dPeak);
  s.dRmsDb = Decibels(levels.dRms);
  // The line names both the level asked for, hundredths turned back to decibels (-2050 prints as
  // -20.50), and the level that plays, which is why dRmsDb is set first.
  if (levels.bClamped) {
    char text[160];
    std::snprintf(text, sizeof text,
                  "--rms=%.2f does not fit in full scale for %s: it plays at %.2f dBFS RMS",
                  s.lRmsHundredths / 100.0, name.c_str(), s.dRmsDb);
    ReportUnheeded(text);
  }
  return "";
}
