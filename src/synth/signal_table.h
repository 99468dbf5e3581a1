// SPDX-License-Identifier: MIT
#pragma once
// The signals, one row each: the /w shapes, which --signal names too, and the
// signals beyond them. --signal's names and --help's list of them, the lines
// on the options a signal does not use, the rate it needs, the words of the
// playing line, its levels and the part that makes its samples all come from
// the rows. A row reads the settings into its part's parameters; the part
// itself knows nothing of them.
#include <array>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>

#include "records/settings.h"
#include "synth/amplitude.h"
#include "synth/frame_size.h"
#include "synth/jtest.h"
#include "synth/pink_noise.h"
#include "synth/signal_part.h"
#include "synth/sweep.h"
#include "synth/two_tone.h"
#include "synth/waveform_levels.h"
#include "synth/white_noise.h"

// The options that are told as not used when given to a signal that does
// not read them (/w, the shape of the /w rows, is told for every other row).
inline constexpr BYTE kUsesVolume = 1;  // /v, its peak
inline constexpr BYTE kUsesRms = 2;     // --rms, its level
inline constexpr BYTE kUsesSeed = 4;    // --seed
inline constexpr BYTE kUsesSweep = 8;   // --from, --to, --sweep-seconds and --sweep-law, and
                                        // --sweeps, --gap, --lead and --inverse
inline constexpr BYTE kUsesPeriod = 16; // --period
inline constexpr BYTE kUsesFrequency = 32;  // /f
inline constexpr BYTE kUsesStreams = 64;    // --decorrelate

struct SIGNAL_ROW {
  std::string_view name;     // as --signal takes it
  SIGNAL_ID id;
  BYTE bWaveform = 0;               // of the SIGNAL_ID::kWaveform rows: the /w shape
  BYTE bUses = 0;                   // kUses bits
  ULONG ulRateAbove = 0;            // the rate it needs to be above; 0: any rate
  const char* pszRateNeed = nullptr;  // what for: "its 7 kHz tone"
  // What plays, without its level: "1000 Hz sine", "pink noise (seed 1)".
  std::string (*Words)(const SETTINGS& settings) = nullptr;
  // The levels it plays at, measured on its samples from the settings alone.
  SIGNAL_LEVELS (*Levels)(const SETTINGS& settings) = nullptr;
  // The part that makes its samples; nullptr for the /w shapes, which the
  // oscillator makes from its phase.
  std::unique_ptr<SignalPart> (*Make)(const SETTINGS& settings) = nullptr;
};

// Each part's parameters from the settings: its peak from /v; a noise's
// streams one per channel under --decorrelate.
inline ULONG NoiseStreams(const SETTINGS& s) {
  return s.signal.bDecorrelate ? FrameSamplesOf(s.ulChannels) : 1;
}
inline WAVEFORM_PARAMETERS WaveformParameters(const SETTINGS& s) {
  return {s.bWaveform, s.ulFrequency, s.ulSamplesPerSec, AmplitudeFor(s.bAttenuation)};
}
inline WHITE_NOISE_PARAMETERS WhiteNoiseParameters(const SETTINGS& s) {
  return {s.signal.ullSeed, s.signal.lRmsHundredths, NoiseStreams(s)};
}
inline PINK_NOISE_PARAMETERS PinkNoiseParameters(const SETTINGS& s) {
  return {s.signal.ullSeed, s.ulSamplesPerSec, s.signal.lRmsHundredths,
          PinkPeriodFrames(s.ulSamplesPerSec), NoiseStreams(s)};
}
inline PINK_NOISE_PARAMETERS PeriodicPinkParameters(const SETTINGS& s) {
  return {s.signal.ullSeed, s.ulSamplesPerSec, s.signal.lRmsHundredths, s.signal.ulPeriodFrames,
          NoiseStreams(s)};
}
inline SWEEP_PARAMETERS SweepParameters(const SETTINGS& s) {
  return {s.signal.bLinearSweep, s.signal.ulFromHz, s.signal.ulToHz, s.signal.ulSweepMs,
          s.ulSamplesPerSec, AmplitudeFor(s.bAttenuation), s.signal.ulGapMs, s.signal.ulLeadMs};
}
inline TWO_TONE_PARAMETERS SmpteParameters(const SETTINGS& s) {
  return {true, s.ulSamplesPerSec, AmplitudeFor(s.bAttenuation)};
}
inline TWO_TONE_PARAMETERS CcifParameters(const SETTINGS& s) {
  return {false, s.ulSamplesPerSec, AmplitudeFor(s.bAttenuation)};
}
inline JTEST_PARAMETERS JtestParameters(const SETTINGS& s) {
  return {SampleBytesOf(s.ulBitsPerSample)};
}

template <class Part, auto Parameters>
std::unique_ptr<SignalPart> MakePart(const SETTINGS& s) {
  return std::make_unique<Part>(Parameters(s));
}
template <auto Levels, auto Parameters>
SIGNAL_LEVELS LevelsOf(const SETTINGS& s) {
  return Levels(Parameters(s), SampleBytesOf(s.ulBitsPerSample));
}

inline std::string WaveformWords(const SETTINGS& s) {
  return std::to_string(s.ulFrequency) + " Hz " +
         kWaveformNames[s.bWaveform % std::size(kWaveformNames)];
}
inline std::string SeedWords(const SETTINGS& s) {
  return " (seed " + std::to_string(s.signal.ullSeed) +
         (NoiseStreams(s) > 1 ? ", each channel its own" : "") + ")";
}

inline constexpr SIGNAL_ROW kSignalRows[] = {
    {.name = kWaveformNames[kWaveSine], .id = SIGNAL_ID::kWaveform, .bWaveform = kWaveSine,
     .bUses = kUsesVolume | kUsesFrequency, .Words = WaveformWords,
     .Levels = LevelsOf<WaveformLevels, WaveformParameters>},
    {.name = kWaveformNames[kWaveSquare], .id = SIGNAL_ID::kWaveform, .bWaveform = kWaveSquare,
     .bUses = kUsesVolume | kUsesFrequency, .Words = WaveformWords,
     .Levels = LevelsOf<WaveformLevels, WaveformParameters>},
    {.name = kWaveformNames[kWaveTriangle], .id = SIGNAL_ID::kWaveform,
     .bWaveform = kWaveTriangle, .bUses = kUsesVolume | kUsesFrequency,
     .Words = WaveformWords,
     .Levels = LevelsOf<WaveformLevels, WaveformParameters>},
    {.name = kWaveformNames[kWaveSawtooth], .id = SIGNAL_ID::kWaveform,
     .bWaveform = kWaveSawtooth, .bUses = kUsesVolume | kUsesFrequency,
     .Words = WaveformWords,
     .Levels = LevelsOf<WaveformLevels, WaveformParameters>},
    {.name = "pink", .id = SIGNAL_ID::kPink, .bUses = kUsesRms | kUsesSeed | kUsesStreams,
     .Words = [](const SETTINGS& s) { return "pink noise" + SeedWords(s); },
     .Levels = LevelsOf<PinkNoiseLevels, PinkNoiseParameters>,
     .Make = MakePart<PinkNoise, PinkNoiseParameters>},
    {.name = "white", .id = SIGNAL_ID::kWhite, .bUses = kUsesRms | kUsesSeed | kUsesStreams,
     .Words = [](const SETTINGS& s) { return "white noise" + SeedWords(s); },
     .Levels = LevelsOf<WhiteNoiseLevels, WhiteNoiseParameters>,
     .Make = MakePart<WhiteNoise, WhiteNoiseParameters>},
    {.name = "sweep", .id = SIGNAL_ID::kSweep, .bUses = kUsesVolume | kUsesSweep,
     .Words =
         [](const SETTINGS& s) {
           return std::string(s.signal.bLinearSweep ? "linear" : "log") + " sweep " +
                  std::to_string(s.signal.ulFromHz) + " to " + std::to_string(s.signal.ulToHz) +
                  " Hz, " + SweepLengthWords(SweepFor(SweepParameters(s)), s.ulSamplesPerSec);
         },
     .Levels = LevelsOf<SweepLevels, SweepParameters>,
     .Make = MakePart<Sweep, SweepParameters>},
    {.name = "smpte-imd", .id = SIGNAL_ID::kSmpteImd, .bUses = kUsesVolume,
     .ulRateAbove = 14000, .pszRateNeed = "its 7 kHz tone",
     .Words = [](const SETTINGS&) { return std::string("SMPTE two-tone 60 Hz + 7000 Hz 4:1"); },
     .Levels = LevelsOf<TwoToneLevels, SmpteParameters>,
     .Make = MakePart<TwoTone, SmpteParameters>},
    {.name = "ccif-imd", .id = SIGNAL_ID::kCcifImd, .bUses = kUsesVolume,
     .ulRateAbove = 40000, .pszRateNeed = "its 20 kHz tone",
     .Words = [](const SETTINGS&) { return std::string("CCIF two-tone 19000 Hz + 20000 Hz"); },
     .Levels = LevelsOf<TwoToneLevels, CcifParameters>,
     .Make = MakePart<TwoTone, CcifParameters>},
    {.name = "jtest", .id = SIGNAL_ID::kJtest,
     .Words =
         [](const SETTINGS& s) {
           return "J-test " + std::to_string(s.ulSamplesPerSec / 4) + " Hz + " +
                  std::to_string(s.ulSamplesPerSec / 192) + " Hz LSB square";
         },
     .Levels = LevelsOf<JtestLevels, JtestParameters>,
     .Make = MakePart<Jtest, JtestParameters>},
    {.name = "pink-pn", .id = SIGNAL_ID::kPinkPn, .bUses = kUsesRms | kUsesSeed | kUsesPeriod | kUsesStreams,
     .Words =
         [](const SETTINGS& s) {
           return "periodic pink noise of " + std::to_string(s.signal.ulPeriodFrames) +
                  " frames" + SeedWords(s);
         },
     .Levels = LevelsOf<PinkNoiseLevels, PeriodicPinkParameters>,
     .Make = MakePart<PinkNoise, PeriodicPinkParameters>},
};

// The row --signal=name names; nullptr for none.
const SIGNAL_ROW* FindSignal(std::string_view name);

// The row the settings play: the /w shape's when no signal beyond /w is chosen.
const SIGNAL_ROW& PlayingSignal(const SETTINGS& settings);

// The rows' names, one space between each, as --help lists them.
inline constexpr auto kSignalNameChars = [] {
  constexpr std::size_t cLength = [] {
    std::size_t c = std::size(kSignalRows) - 1;
    for (const SIGNAL_ROW& row : kSignalRows) c += row.name.size();
    return c;
  }();
  std::array<char, cLength> chars{};
  std::size_t at = 0;
  for (const SIGNAL_ROW& row : kSignalRows) {
    if (at != 0) chars[at++] = ' ';
    for (char c : row.name) chars[at++] = c;
  }
  return chars;
}();
inline constexpr std::string_view kSignalNameList{kSignalNameChars.data(), kSignalNameChars.size()};
