// SPDX-License-Identifier: MIT
#include "control/signal_options.h"

#include <cmath>
#include <cstdio>
#include <iterator>

#include "console/error_lines.h"
#include "control/decimal_value.h"
#include "control/long_option_table.h"
#include "records/settings.h"
#include "synth/oscillator.h"
#include "synth/signal_source.h"

namespace {

constexpr DecimalForm<ULONG> kHzForm{.lowest = 1, .highest = 1000000, .unit = "Hz"};

std::string TakeHz(std::string_view value, std::optional<ULONG>& hz) {
  ULONG ulHz = 0;
  if (std::string form = ReadDecimal(value, kHzForm, ulHz); !form.empty()) return form;
  hz = ulHz;
  return "";
}

bool IsNoise(BYTE bSignal) { return bSignal == kSignalPink || bSignal == kSignalWhite; }

std::string SignalName() {
  const BYTE bSignal = Settings.signal.bSignal;
  return bSignal == kSignalWaveform ? kWaveformNames[Settings.bWaveform] : kSignalNames[bSignal];
}

// The sweep's frequency bounded below half the rate, with a line when it was asked for.
ULONG Bounded(ULONG ulHz, bool bAsked, const char* pszOption) {
  const ULONG ulRate = Settings.ulSamplesPerSec;
  const ULONG ulHighest = ulRate / 2 > 1 ? ulRate / 2 - 1 : 1;
  if (ulHz <= ulHighest) return ulHz;
  if (bAsked) {
    ReportToPerson(std::string(pszOption) + "=" + std::to_string(ulHz) + " is not below half the rate of " +
                   std::to_string(ulRate) + " Hz: the sweep goes to " + std::to_string(ulHighest) +
                   " Hz");
  }
  return ulHighest;
}

double Decibels(double dRatio) { return dRatio > 0 ? 20 * std::log10(dRatio) : -999.0; }

}  // namespace

std::string TakeSignal(std::string_view value, LongOptionValues& values) {
  for (BYTE b = kWaveSquare; b < std::size(kWaveformNames); ++b) {
    if (value == kWaveformNames[b]) {
      values.signal.signal = kSignalWaveform;
      values.signal.waveform = b;
      return "";
    }
  }
  if (value == kWaveformNames[kWaveSine]) {
    values.signal.signal = kSignalWaveform;
    values.signal.waveform = kWaveSine;
    return "";
  }
  for (BYTE b = 1; b < std::size(kSignalNames); ++b) {
    if (value == kSignalNames[b]) {
      values.signal.signal = b;
      values.signal.waveform.reset();
      return "";
    }
  }
  return "one of sine square triangle sawtooth pink white sweep smpte-imd ccif-imd jtest";
}

std::string TakeSeed(std::string_view value, LongOptionValues& values) {
  constexpr DecimalForm<ULONGLONG> kSeedForm{.lowest = 0, .highest = ~ULONGLONG{0}, .unit = ""};
  ULONGLONG ullSeed = 0;
  if (std::string form = ReadDecimal(value, kSeedForm, ullSeed); !form.empty()) return form;
  values.signal.seed = ullSeed;
  return "";
}

std::string TakeRms(std::string_view value, LongOptionValues& values) {
  constexpr DecimalForm<LONG> kRmsForm{.iPlaces = 2, .lowest = -20000, .highest = 1000, .unit = "dBFS"};
  LONG lHundredths = 0;
  if (std::string form = ReadDecimal(value, kRmsForm, lHundredths); !form.empty()) return form;
  values.signal.rmsHundredths = lHundredths;
  return "";
}

std::string TakeFrom(std::string_view value, LongOptionValues& values) {
  return TakeHz(value, values.signal.fromHz);
}

std::string TakeTo(std::string_view value, LongOptionValues& values) {
  return TakeHz(value, values.signal.toHz);
}

std::string TakeSweepSeconds(std::string_view value, LongOptionValues& values) {
  constexpr DecimalForm<ULONG> kSweepForm{
      .iPlaces = 3, .lowest = 1, .highest = 86400 * 1000, .unit = "seconds"};
  ULONG ulMs = 0;
  if (std::string form = ReadDecimal(value, kSweepForm, ulMs); !form.empty()) return form;
  values.signal.sweepMs = ulMs;
  return "";
}

std::string TakeSweepLaw(std::string_view value, LongOptionValues& values) {
  if (value != "linear" && value != "log") return "linear or log";
  values.signal.linearSweep = value == "linear";
  return "";
}

std::string ApplySignal(const LongOptionValues& values) {
  const SignalOptionValues& v = values.signal;
  SIGNAL_SETTINGS& s = Settings.signal;
  if (v.signal) {
    s.bSignal = *v.signal;
    if (v.waveform) {
      if (Settings.bWaveform != *v.waveform &&
          kWaveformNames[Settings.bWaveform] != kWaveformNames[*v.waveform]) {
        ReportToPerson(std::string("--signal=") + kWaveformNames[*v.waveform] + " holds over /w" +
                       std::to_string(Settings.bWaveform));
      }
      Settings.bWaveform = *v.waveform;
    }
  }
  const std::string name = "--signal=" + SignalName();
  const bool bNoise = IsNoise(s.bSignal);
  if (bNoise && Settings.bAttenuation != 0) {
    ReportToPerson("/v" + std::to_string(Settings.bAttenuation) + " is not used by " + name +
                   ": --rms sets its level");
  }
  if (!bNoise && (v.rmsHundredths || v.seed)) {
    ReportToPerson(std::string(v.rmsHundredths ? "--rms" : "--seed") + " is not used by " + name);
  }
  if (s.bSignal != kSignalSweep && (v.fromHz || v.toHz || v.sweepMs || v.linearSweep)) {
    ReportToPerson("--from, --to, --sweep-seconds and --sweep-law are not used by " + name);
  }
  if (v.seed) s.ullSeed = *v.seed;
  if (v.rmsHundredths) s.lRmsHundredths = *v.rmsHundredths;
  if (v.sweepMs) s.ulSweepMs = *v.sweepMs;
  if (v.linearSweep) s.bLinearSweep = *v.linearSweep;
  if (s.bSignal == kSignalSweep) {
    s.ulFromHz = Bounded(v.fromHz.value_or(s.ulFromHz), v.fromHz.has_value(), "--from");
    s.ulToHz = Bounded(v.toHz.value_or(s.ulToHz), v.toHz.has_value(), "--to");
    if (s.ulFromHz == s.ulToHz) return "the sweep's --from and --to are both " + std::to_string(s.ulToHz) + " Hz";
  }
  const ULONG ulRate = Settings.ulSamplesPerSec;
  if (s.bSignal == kSignalSmpteImd && ulRate <= 14000) {
    return name + " needs a rate above 14000 Hz for its 7 kHz tone, not /s" + std::to_string(ulRate);
  }
  if (s.bSignal == kSignalCcifImd && ulRate <= 40000) {
    return name + " needs a rate above 40000 Hz for its 20 kHz tone, not /s" + std::to_string(ulRate);
  }
  if (!SignalPlays()) return "";
  SetUpOscillator();
  const SIGNAL_LEVELS levels = SetUpSignal();
  s.dPeakDb = Decibels(levels.dPeak);
  s.dRmsDb = Decibels(levels.dRms);
  if (levels.bClamped) {
    char text[160];
    std::snprintf(text, sizeof text,
                  "--rms=%.2f does not fit in full scale for %s: it plays at %.2f dBFS RMS",
                  s.lRmsHundredths / 100.0, name.c_str(), s.dRmsDb);
    ReportToPerson(text);
  }
  return "";
}
