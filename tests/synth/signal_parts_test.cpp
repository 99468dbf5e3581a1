// SPDX-License-Identifier: MIT
// The signals beyond /w, each part built from its parameters: the block fill
// gives the values of the frame by frame reference across the pink noise's
// period and the sweep's lead, fade, gap and restart, and so does the whole buffer fill; the
// functions they are defined by stay close to the true ones; the levels.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "records/run_state.h"
#include "records/settings.h"
#include "synth/buffer_fill.h"
#include "synth/defined_math.h"
#include "synth/jtest.h"
#include "synth/oscillator.h"
#include "synth/pink_noise.h"
#include "synth/sweep.h"
#include "synth/two_tone.h"
#include "synth/white_noise.h"

namespace {

constexpr LONG kFullScale = 2147483647;

struct PART_CASE {
  const char* pszName;
  std::function<std::unique_ptr<SignalPart>()> Make;
  // The same signal as the run plays it, for the buffer fills.
  SIGNAL_ID id;
  ULONG ulRate, ulBits, ulChannels;
  bool bLinear = false;
  ULONG ulMs = 10000;
  bool bDecorrelate = false;
};

template <class Part, class Parameters>
std::function<std::unique_ptr<SignalPart>()> Build(Parameters parameters) {
  return [parameters] { return std::make_unique<Part>(parameters); };
}

const PART_CASE kCases[] = {
    {"white 48000", Build<WhiteNoise>(WHITE_NOISE_PARAMETERS{1, -1850}), SIGNAL_ID::kWhite, 48000, 32, 2},
    {"pink 44100", Build<PinkNoise>(PINK_NOISE_PARAMETERS{1, 44100, -1850, PinkPeriodFrames(44100)}),
     SIGNAL_ID::kPink, 44100, 16, 2},
    {"pink-pn 96000", Build<PinkNoise>(PINK_NOISE_PARAMETERS{1, 96000, -1850, 1u << 16}),
     SIGNAL_ID::kPinkPn, 96000, 32, 2},
    {"log sweep 48000", Build<Sweep>(SWEEP_PARAMETERS{false, 30, 3000, 20, 48000, kFullScale, 7, 3}),
     SIGNAL_ID::kSweep, 48000, 32, 2, false, 20},
    {"linear sweep 96000", Build<Sweep>(SWEEP_PARAMETERS{true, 30, 3000, 15, 96000, kFullScale, 0, 5}),
     SIGNAL_ID::kSweep, 96000, 32, 2, true, 15},
    {"smpte 48000", Build<TwoTone>(TWO_TONE_PARAMETERS{true, 48000, kFullScale}),
     SIGNAL_ID::kSmpteImd, 48000, 32, 2},
    {"ccif 96000", Build<TwoTone>(TWO_TONE_PARAMETERS{false, 96000, kFullScale}),
     SIGNAL_ID::kCcifImd, 96000, 32, 2},
    {"jtest 24-bit", Build<Jtest>(JTEST_PARAMETERS{3}), SIGNAL_ID::kJtest, 48000, 24, 2},
    {"jtest 8-bit", Build<Jtest>(JTEST_PARAMETERS{1}), SIGNAL_ID::kJtest, 8000, 8, 1},
    // Decorrelated: a value for each channel.
    {"white 4 streams", Build<WhiteNoise>(WHITE_NOISE_PARAMETERS{1, -1850, 4}), SIGNAL_ID::kWhite,
     48000, 24, 4, false, 10000, true},
    {"white 2 streams", Build<WhiteNoise>(WHITE_NOISE_PARAMETERS{1, -1850, 2}), SIGNAL_ID::kWhite,
     48000, 32, 2, false, 10000, true},
    {"pink-pn 8 streams", Build<PinkNoise>(PINK_NOISE_PARAMETERS{1, 48000, -1850, 1u << 16, 8}),
     SIGNAL_ID::kPinkPn, 48000, 16, 8, false, 10000, true},
    {"pink 3 streams", Build<PinkNoise>(PINK_NOISE_PARAMETERS{1, 44100, -1850, PinkPeriodFrames(44100), 3}),
     SIGNAL_ID::kPink, 44100, 8, 3, false, 10000, true},
};

// Blocks that start anywhere: across the pink periods' ends and the sweep's
// silences and restarts, from frame 0 and from far on.
TEST(SignalValues, AreTheReferenceValuesFrameByFrame) {
  for (const PART_CASE& c : kCases) {
    const std::unique_ptr<SignalPart> part = c.Make();
    for (const ULONGLONG ullFirst : std::vector<ULONGLONG>{0, (1u << 16) - 300, (1u << 19) - 300, 959, 1ULL << 40}) {
      const ULONG cPerFrame = part->ValuesPerFrame();
      std::vector<LONG> values(1500 * cPerFrame);
      part->Values(ullFirst, values.data(), 1500);
      for (ULONG i = 0; i < 1500; ++i) {
        ASSERT_EQ(values[i * cPerFrame], part->Value(ullFirst + i)) << c.pszName << " frame " << ullFirst + i;
        for (ULONG ch = 0; ch < cPerFrame; ++ch) {
          ASSERT_EQ(values[i * cPerFrame + ch], part->ChannelValue(ullFirst + i, ch))
              << c.pszName << " frame " << ullFirst + i << " channel " << ch;
        }
      }
    }
  }
}

// The run's settings for a case: its format and signal, the rest the defaults.
void Start(const PART_CASE& c) {
  RestoreRunStates();
  Settings.ulSamplesPerSec = c.ulRate;
  Settings.ulBitsPerSample = c.ulBits;
  Settings.ulChannels = c.ulChannels;
  Settings.signal.id = c.id;
  Settings.signal.bLinearSweep = c.bLinear;
  Settings.signal.ulSweepMs = c.ulMs;
  Settings.signal.ulFromHz = 30;
  Settings.signal.ulToHz = 3000;
  Settings.signal.ulGapMs = 7;
  Settings.signal.ulLeadMs = 3;
  Settings.signal.bDecorrelate = c.bDecorrelate;
  SetUpOscillator();
}

// Whole buffers, with remainders smaller than a frame, the same bytes.
TEST(SignalValues, FillBufferMatchesTheFrameByFrameFill) {
  for (const PART_CASE& c : kCases) {
    std::vector<BYTE> fast, reference;
    for (auto* pfnFill : {FillBuffer, FillBufferFrameByFrame}) {
      Start(c);
      auto& bytes = pfnFill == FillBuffer ? fast : reference;
      for (ULONG cb : {4099u, 1u, 65536u, 777u}) {
        std::vector<BYTE> buffer(cb);
        pfnFill(buffer.data(), cb);
        bytes.insert(bytes.end(), buffer.begin(), buffer.end());
      }
    }
    EXPECT_EQ(fast, reference) << c.pszName;
  }
}

TEST(DefinedMath, StaysCloseToTheTrueFunctions) {
  for (ULONGLONG p = 0x0123456789ABCDEFULL, i = 0; i < 100000; ++i, p += 0x9E3779B97F4A7C15ULL) {
    const long double ldTrue = std::sin(2 * 3.14159265358979323846264338327950288L *
                                        (static_cast<long double>(p) / 18446744073709551616.0L));
    // Where long double is double (32-bit ARM) the angle itself is off by up
    // to 2^-50: the bound leaves room for that, far below any wrong term.
    ASSERT_NEAR(DefinedSine(p), static_cast<double>(ldTrue), 0x1p-49) << p;
  }
  EXPECT_EQ(DefinedSine(0), 0.0);
  EXPECT_EQ(DefinedSine(1ULL << 62), 1.0);
  EXPECT_EQ(DefinedSine(3ULL << 62), -1.0);
  for (double x = -40; x < 40; x += 0.0137) {
    ASSERT_NEAR(DefinedExp(x) / std::exp(x), 1.0, 0x1p-50) << x;
  }
  for (double x = 1e-3; x < 1e6; x *= 1.37) ASSERT_NEAR(DefinedLog(x), std::log(x), 0x1p-48) << x;
  // Square-and-multiply of a rounded base: within a few thousand units of the last place.
  EXPECT_NEAR(DecibelRatio(-1850) / std::pow(10.0, -18.5 / 20), 1.0, 1e-12);
  EXPECT_NEAR(DecibelRatio(600) / std::pow(10.0, 6.0 / 20), 1.0, 1e-12);
  EXPECT_EQ(SampleOf(2147483647.6), 2147483647);
  EXPECT_EQ(SampleOf(-3e9), -2147483647);
  EXPECT_EQ(SampleOf(2.5), 2);
  EXPECT_EQ(PhaseOfTurns(12.75), 3ULL << 62);
  EXPECT_EQ(PhaseOfTurns(-0x1p-60), 0u);
  // Exact up to 2^53, rounded to nearest (ties to even) beyond, as the conversion is.
  for (ULONGLONG v : {0ULL, 1ULL, 0xFFFFFFFFULL, 1ULL << 32, (1ULL << 53) - 1, 1ULL << 53,
                      (1ULL << 53) + 1, (1ULL << 53) + 3, 0x8000000000000400ULL,
                      0x8000000000000401ULL, ~0ULL, 0x0123456789ABCDEFULL}) {
    EXPECT_EQ(DoubleOf(v), static_cast<double>(v)) << v;
  }
}

// The grouped forms give the single functions' bits, quarter-turn edges
// included; the turns alternately all positive (the floor by conversion) and
// of both signs.
TEST(DefinedMath, GroupsGiveTheSingleFunctionsBits) {
  ULONGLONG aullPhases[kDefinedGroup] = {0, 1ULL << 62, 1ULL << 63, 3ULL << 62, (1ULL << 61) - 1,
                                         1ULL << 61, ~0ULL, 0x8000000000000001ULL};
  // Past +-693.5 DefinedExp takes 2^k by ldexp (k beyond +-1000): subnormal results, infinity.
  double adX[kDefinedGroup] = {0,   -1e-300, 0.3465735902799726, -0.3465735902799727, 7.5, -40,
                               1e-9, 2.0,    -720.5,             705.25,              -745.1, 710.0};
  for (int round = 0; round < 2000; ++round) {
    double adSines[kDefinedGroup], adExps[kDefinedGroup], adTurns[kDefinedGroup];
    ULONGLONG aullTurnPhases[kDefinedGroup];
    for (ULONG j = 0; j < kDefinedGroup; ++j) {
      adTurns[j] = (round % 2 == 0 ? std::fabs(adX[j]) : adX[j]) * 1e3;
    }
    DefinedSines(aullPhases, adSines);
    DefinedExps(adX, adExps);
    PhasesOfTurns(adTurns, aullTurnPhases);
    for (ULONG j = 0; j < kDefinedGroup; ++j) {
      ASSERT_EQ(adSines[j], DefinedSine(aullPhases[j])) << aullPhases[j];
      ASSERT_EQ(adExps[j], DefinedExp(adX[j])) << adX[j];
      ASSERT_EQ(aullTurnPhases[j], PhaseOfTurns(adTurns[j])) << adTurns[j];
      aullPhases[j] = aullPhases[j] * 6364136223846793005ULL + 1442695040888963407ULL;
      adX[j] = static_cast<double>(static_cast<long long>(aullPhases[j] >> 40)) * 0x1p-20 - 8.0;
    }
  }
  // Turns within the range whose phases come from their bits, its edges
  // included, alone and with one just outside it.
  for (double dOutside : {1.0, 0x1.fffffffffffffp-13, 0x1p52}) {
    const double adEdges[] = {0x1p-12, 0x1.0000000000001p-12, 0x1.fffffffffffffp51, 0x1p51 + 0.5,
                              dOutside};
    double adTurns[kDefinedGroup];
    ULONGLONG aullTurnPhases[kDefinedGroup];
    for (ULONG j = 0; j < kDefinedGroup; ++j) {
      adTurns[j] = j < std::size(adEdges) ? adEdges[j] : j * 0.3713 + 0x1p-11;
    }
    PhasesOfTurns(adTurns, aullTurnPhases);
    for (ULONG j = 0; j < kDefinedGroup; ++j) {
      ASSERT_EQ(aullTurnPhases[j], PhaseOfTurns(adTurns[j])) << adTurns[j];
    }
  }
}

// Decorrelated pink noise, every pair of 8 channels (whose first channels are
// those of every smaller count) at every period and at the lowest and highest
// rate, over the period: Pearson's correlation of the values below 0.05.
// Independent phases alone spread by about 0.12 at the shortest periods.
TEST(DecorrelatedPink, EveryPairOfChannelsIsUncorrelatedOverThePeriod) {
  constexpr ULONG C = 8;
  for (ULONG ulRate : {44100u, 192000u}) {
    for (ULONG cFrames = 1u << 12; cFrames <= 1u << 20; cFrames <<= 1) {
      for (ULONGLONG ullSeed : cFrames <= 1u << 14 ? std::vector<ULONGLONG>{1, 2, 3, 4, 5, 6, 7, 8, 0xFEEDFACECAFEULL}
                                                   : std::vector<ULONGLONG>{1, 99}) {
        const PINK_PERIOD period = *PinkPeriod({ullSeed, ulRate, -1850, cFrames, C});
        std::vector<std::vector<double>> channels(C, std::vector<double>(cFrames));
        for (ULONG n = 0; n < cFrames; ++n) {
          for (ULONG ch = 0; ch < C; ++ch) channels[ch][n] = period.values[n * C + ch];
        }
        for (auto& x : channels) {
          double dMean = 0;
          for (double v : x) dMean += v;
          for (double& v : x) v -= dMean / cFrames;
        }
        for (ULONG a = 0; a < C; ++a) {
          for (ULONG b = a + 1; b < C; ++b) {
            double dAB = 0, dAA = 0, dBB = 0;
            for (ULONG n = 0; n < cFrames; ++n) {
              dAB += channels[a][n] * channels[b][n];
              dAA += channels[a][n] * channels[a][n];
              dBB += channels[b][n] * channels[b][n];
            }
            const double dCorrelation = std::fabs(dAB / std::sqrt(dAA * dBB));
            ASSERT_LT(dCorrelation, 0.05) << ulRate << " Hz, " << cFrames << " frames, seed "
                                          << ullSeed << ", channels " << a + 1 << " and " << b + 1;
          }
        }
      }
    }
  }
}

// The levels the console shows, measured on the samples: pink exactly at
// its RMS, white near what its distribution gives, the others at the peak
// of /v or below.
TEST(SignalLevels, AreTheLevelsItPlaysAt) {
  const auto dB = [](double d) { return 20 * std::log10(d); };
  SIGNAL_LEVELS levels = PinkNoiseLevels({1, 48000, -1850, PinkPeriodFrames(48000)}, 4);
  EXPECT_NEAR(dB(levels.dRms), -18.5, 0.01);
  EXPECT_FALSE(levels.bClamped);
  EXPECT_GT(dB(levels.dPeak), -12.0);
  levels = WhiteNoiseLevels({1, -1850}, 4);
  EXPECT_NEAR(dB(levels.dRms), -18.5, 0.02);
  EXPECT_NEAR(dB(levels.dPeak), -18.5 + 20 * std::log10(std::sqrt(1.5)), 0.001);
  // White at 0 dBFS RMS needs a peak above full scale.
  EXPECT_TRUE(WhiteNoiseLevels({1, 0}, 4).bClamped);
  // The two-tones' sample peaks over a period, from an analysis of the sums
  // of sines: SMPTE's crests nearly meet (-6.0034 at /v6), CCIF's do not
  // (-0.3370 at /v0).
  levels = TwoToneLevels({true, 48000, 1076291388}, 4);  // /v6
  EXPECT_NEAR(dB(levels.dPeak), -6.0034, 0.0005);
  EXPECT_NEAR(dB(levels.dRms), -6.0 + 10 * std::log10(0.68), 0.001);
  levels = TwoToneLevels({false, 48000, kFullScale}, 4);
  EXPECT_NEAR(dB(levels.dPeak), -0.3370, 0.0005);
  EXPECT_NEAR(dB(levels.dRms), 10 * std::log10(0.5), 0.001);
  levels = JtestLevels({2}, 2);
  // Samples at half of full scale (one LSB above in the lower half): a
  // sample peak of -6.02 dBFS, an AES RMS of -3.01 dBFS.
  EXPECT_NEAR(dB(levels.dRms), -3.01, 0.01);
  EXPECT_NEAR(dB(levels.dPeak), -6.02, 0.01);
}

}  // namespace
