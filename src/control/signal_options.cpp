// SPDX-License-Identifier: MIT
#include "control/signal_options.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <iterator>

#include "console/error_lines.h"
#include "control/long_option_table.h"
#include "records/settings.h"
#include "synth/oscillator.h"
#include "synth/signal_source.h"

namespace {

// "12", "-18.5", "0.25": a decimal number as a whole count of 10^-places,
// within [lLowest, lHighest] of those units; nullopt when it is not one.
std::optional<long long> Decimal(std::string_view text, int iPlaces, long long llLowest,
                                 long long llHighest) {
  const bool bNegative = text.starts_with('-');
  if (bNegative || text.starts_with('+')) text.remove_prefix(1);
  const std::size_t dot = text.find('.');
  const std::string_view whole = text.substr(0, dot);
  const std::string_view fraction = dot == std::string_view::npos ? "" : text.substr(dot + 1);
  if (whole.empty() && fraction.empty()) return std::nullopt;
  if (static_cast<int>(fraction.size()) > iPlaces || whole.size() > 12) return std::nullopt;
  long long n = 0;
  for (char c : whole) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + (c - '0');
  }
  for (int i = 0; i < iPlaces; ++i) {
    const char c = i < static_cast<int>(fraction.size()) ? fraction[i] : '0';
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + (c - '0');
  }
  if (bNegative) n = -n;
  if (n < llLowest || n > llHighest) return std::nullopt;
  return n;
}

constexpr ULONG kHighestHz = 1000000;

std::string TakeHz(std::string_view value, std::optional<ULONG>& hz) {
  const auto n = Decimal(value, 0, 1, kHighestHz);
  if (!n) return "a whole number of Hz from 1 to 1000000";
  hz = static_cast<ULONG>(*n);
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
  ULONGLONG ullSeed = 0;
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), ullSeed);
  if (value.empty() || error != std::errc() || end != value.data() + value.size()) {
    return "a whole number from 0 to 18446744073709551615";
  }
  values.signal.seed = ullSeed;
  return "";
}

std::string TakeRms(std::string_view value, LongOptionValues& values) {
  const auto n = Decimal(value, 2, -20000, 1000);
  if (!n) return "dBFS from -200 to 10, at most two decimals";
  values.signal.rmsHundredths = static_cast<LONG>(*n);
  return "";
}

std::string TakeFrom(std::string_view value, LongOptionValues& values) {
  return TakeHz(value, values.signal.fromHz);
}

std::string TakeTo(std::string_view value, LongOptionValues& values) {
  return TakeHz(value, values.signal.toHz);
}

std::string TakeSweepSeconds(std::string_view value, LongOptionValues& values) {
  const auto n = Decimal(value, 3, 1, 86400000);
  if (!n) return "seconds from 0.001 to 86400, at most three decimals";
  values.signal.sweepMs = static_cast<ULONG>(*n);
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
  // With --loopback, --seed is the check signal's.
  if (!bNoise && (v.rmsHundredths || (v.seed && values.loopbackCapture.empty()))) {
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
