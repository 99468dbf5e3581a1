// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "records/run_state.h"
#include "records/settings.h"
#include "synth/buffer_fill.h"
#include "synth/oscillator.h"
#include "synth/sine_block.h"
#include "synth/value_block.h"
#include "synth/walk.h"
#include "tone_settings.h"

namespace {

using Bytes = std::vector<BYTE>;

// The bytes of consecutive buffers of the given sizes, and the oscillator's
// phase and last value after them.
struct FILLED {
  Bytes bytes;
  ULONGLONG ullPhaseAfter;
  LONG lSampleAfter;
};

// Masks of more than two channels and the walk's turn, which no slash
// option sets.
struct MASKS {
  BYTE bMute = 0;
  BYTE bInvert = 0;
  ULONG ulWalkFrames = 0;
};

FILLED Fill(void (*pfnFill)(BYTE*, ULONG), const TONE& tone,
            const std::vector<ULONG>& bufferSizes, const MASKS* masks = nullptr) {
  SetTone(tone);  // the walk starts again at its first frame
  if (masks != nullptr) {
    Settings.bMuteMask = masks->bMute;
    Settings.bInvertMask = masks->bInvert;
    Settings.ulWalkFrames = masks->ulWalkFrames;
  }
  SetUpOscillator();
  SetUpWalk();
  lSample = 0;
  FILLED filled{};
  for (ULONG cb : bufferSizes) {
    Bytes buffer(cb + 8, 0xEE);
    pfnFill(buffer.data(), cb);
    for (size_t i = cb; i < buffer.size(); ++i) EXPECT_EQ(buffer[i], 0xEE) << "past the end";
    filled.bytes.insert(filled.bytes.end(), buffer.begin(), buffer.begin() + cb);
  }
  filled.ullPhaseAfter = ullPhase;
  filled.lSampleAfter = lSample;
  return filled;
}

void ExpectSameAsFrameByFrame(const TONE& tone, const std::vector<ULONG>& sizes,
                              const MASKS* masks = nullptr) {
  const std::string arguments = ToneText(tone);
  const FILLED fast = Fill(FillBuffer, tone, sizes, masks);
  const FILLED reference = Fill(FillBufferFrameByFrame, tone, sizes, masks);
  ASSERT_EQ(fast.bytes.size(), reference.bytes.size());
  for (size_t i = 0; i < fast.bytes.size(); ++i) {
    ASSERT_EQ(fast.bytes[i], reference.bytes[i]) << arguments << ", byte " << i;
  }
  EXPECT_EQ(fast.ullPhaseAfter, reference.ullPhaseAfter) << arguments;
  EXPECT_EQ(fast.lSampleAfter, reference.lSampleAfter) << arguments;
}

constexpr BYTE kWaveforms[] = {kWaveSine, kWaveSquare, kWaveTriangle, kWaveSawtooth};

// Every sample layout, mute and invert, for every shape; buffers that end in
// a remainder smaller than a frame and hold a partial block of frames.
TEST(FillBuffer, WritesTheSameBytesAsTheFrameByFrameFillInEveryLayout) {
  // Bits and channels; mute and invert masks.
  const std::pair<ULONG, ULONG> formats[] = {{32, 2}, {24, 2}, {16, 2}, {8, 2}, {32, 1}, {24, 1},
                                             {16, 1}, {8, 1},  {40, 3}, {12, 6}, {0, 0}};
  const std::pair<BYTE, BYTE> masks[] = {{0, 0}, {1, 0}, {2, 0}, {0, 1},
                                         {0, 2}, {1, 2}, {2, 3}, {3, 3}};
  for (const BYTE bWaveform : kWaveforms) {
    for (const auto& [ulBits, ulChannels] : formats) {
      for (const auto& [bMute, bInvert] : masks) {
        ExpectSameAsFrameByFrame({.ulBits = ulBits, .ulChannels = ulChannels, .ulRate = 44100,
                                  .ulFrequency = 997, .bWaveform = bWaveform, .bMute = bMute,
                                  .bInvert = bInvert},
                                 {2401, 1203});
      }
    }
  }
}

// Every width at every channel count, with masks that mute and invert
// channels beyond the second, alone and together.
TEST(FillBuffer, WritesTheSameBytesAsTheFrameByFrameFillAtEveryChannelCount) {
  const ULONG widths[] = {32, 24, 16, 8};
  const MASKS masks[] = {{0, 0}, {0x04, 0}, {0, 0x80}, {0x24, 0x61}, {0xFF, 0}, {0x0F, 0xF0},
                         {0, 0xFF}};
  for (const ULONG ulBits : widths) {
    for (ULONG ulChannels = 1; ulChannels <= 8; ++ulChannels) {
      for (const MASKS& mask : masks) {
        SCOPED_TRACE("mute " + std::to_string(mask.bMute) + " invert " +
                     std::to_string(mask.bInvert));
        ExpectSameAsFrameByFrame({.ulBits = ulBits, .ulChannels = ulChannels, .ulRate = 44100,
                                  .ulFrequency = 997, .bWaveform = kWaveTriangle},
                                 {2401, 1203, 97}, &mask);
      }
    }
  }
}

// The walk's gates fall inside blocks and buffers and across them: turns of
// a few hundred frames to several blocks, with masks, at rates where a pip is
// a few frames and where it is none.
TEST(FillBuffer, WritesTheSameBytesAsTheFrameByFrameFillOnAWalk) {
  // Bits, channels and rate.
  const struct { ULONG ulBits, ulChannels, ulRate; } formats[] = {
      {16, 6, 8000}, {24, 3, 1000}, {8, 8, 44100}, {32, 2, 8000}, {16, 1, 8000}, {24, 5, 19}};
  const MASKS walks[] = {{0, 0, 2000}, {0x04, 0x21, 1723}, {0, 0, 12011}, {0x01, 0x02, 401}};
  for (const auto& format : formats) {
    for (const MASKS& walk : walks) {
      SCOPED_TRACE("walk of " + std::to_string(walk.ulWalkFrames));
      // At 1000 and 19 Hz the tone of 997 Hz is kept below half the rate.
      const ULONG ulFrequency = std::min<ULONG>(997, format.ulRate / 2 - 1);
      ExpectSameAsFrameByFrame({.ulBits = format.ulBits, .ulChannels = format.ulChannels,
                                .ulRate = format.ulRate, .ulFrequency = ulFrequency,
                                .bWaveform = kWaveSawtooth},
                               {24001, 1203, 97, 8 * 4001}, &walk);
    }
  }
}

// Every shape at levels from full scale to 192 dB and at frequencies that
// stand still, alternate, or run close to the rate.
TEST(FillBuffer, WritesTheSameBytesAsTheFrameByFrameFillAtEveryKindOfTone) {
  const BYTE levels[] = {0, 1, 6, 20, 60, 120, 180, 192};
  // Frequency and rate; at a rate of 2 the highest frequency is 0.
  const std::pair<ULONG, ULONG> tones[] = {{997, 44100}, {48000, 192000}, {0, 192000},
                                           {95999, 192000}, {1, 192000}, {22049, 44100}, {0, 2}};
  for (const BYTE bWaveform : kWaveforms) {
    for (const BYTE bAttenuation : levels) {
      for (const auto& [ulFrequency, ulRate] : tones) {
        ExpectSameAsFrameByFrame({.ulRate = ulRate, .ulFrequency = ulFrequency,
                                  .bWaveform = bWaveform, .bAttenuation = bAttenuation},
                                 {8 * 1203, 8 * 517});
      }
    }
  }
}

// The block-wise values against the reference over a spread of phases all
// round the cycle, with the sine on each vector width the processor runs.
TEST(ComputeValues, MatchesTheReferenceAllRoundTheCycle) {
  const LONG levels[] = {2147483647, 1913946815, 1076291388, 214748365, 2147484, 2147, 2, 1};
  constexpr ULONG kFrames = 1 << 14;
  constexpr ULONGLONG kStep = 0x9E3779B97F4A7C15;  // visits the cycle evenly, in no order
  std::vector<LONG> values(kFrames);
  std::vector<SINE_VECTORS> widths = {SINE_VECTORS::k128};
  if (WidestSineVectors() == SINE_VECTORS::kAvx) widths.push_back(SINE_VECTORS::kAvx);
  for (LONG lPeak : levels) {
    for (BYTE bWaveform : {0, 2, 3, 4}) {
      ComputeValues(bWaveform, lPeak, 0x0123456789ABCDEF, kStep, values.data(), kFrames);
      for (ULONG i = 0; i < kFrames; ++i) {
        const ULONGLONG ullPhaseAt = 0x0123456789ABCDEF + i * kStep;
        ASSERT_EQ(values[i], ReferenceValue(bWaveform, ullPhaseAt, lPeak))
            << "waveform " << int(bWaveform) << ", level " << lPeak << ", phase " << ullPhaseAt;
      }
    }
    for (SINE_VECTORS width : widths) {
      SineValues(width, lPeak, 0x0123456789ABCDEF, kStep, values.data(), kFrames);
      for (ULONG i = 0; i < kFrames; ++i) {
        ASSERT_EQ(values[i], ReferenceValue(0, 0x0123456789ABCDEF + i * kStep, lPeak))
            << "level " << lPeak << ", frame " << i;
      }
    }
  }
}

// The phases whose extended-precision value lies nearest a rounding boundary,
// as the verifier found them over every phase: for the sine exactly on it at
// two levels and within about 1e-10 at the listed ones; for the triangle and
// the sawtooth 1 / (2 (2^31 - 1)) away. The sine takes the slow path there,
// on every vector width, but where the margin is narrower than the distance.
TEST(ComputeValues, MatchesTheReferenceAtThePhasesNearestARoundingBoundary) {
  const struct {
    BYTE bWaveform;
    LONG lPeak;
    ULONGLONG ullPhase;
    LONG lValue;
    bool bSlowPath;  // the sine within the margin of the boundary
  } hardest[] = {
      // Over every level: two products exactly on n + 1/2 (at 3 and 5 dB),
      // rounded to even, and the next nearest.
      {0, 1520301995, 0x6D04E44A00000000, 682908048, true},
      {0, 1207618800, 0xABFF251C00000000, -1064978028, true},
      {0, 605, 0x584E5A7700000000, 501, true},
      {0, 3819, 0x7AB8620000000000, 494, true},
      {0, 2703522, 0x51A26F3500000000, 2454226, true},
      // The nearest at each of the listed levels.
      {0, 2147483647, 0x01973CFD00000000, 83823928, true},
      {0, 1913946815, 0xDBAE004900000000, -1489000527, true},
      {0, 1076291388, 0xDF62B52D00000000, -772442806, true},
      {0, 214748365, 0x440079CE00000000, 213713332, true},
      {0, 2147484, 0xEBEEC76C00000000, -1015443, true},
      {0, 2147, 0x9E4CB9BE00000000, -1453, true},
      {0, 2, 0xF5B4730800000000, 0, false},  // 4.5e-10 off: outside the margin
      {0, 1, 0x9555555600000000, 0, true},
      // Where a plain double-precision sine rounds the other way.
      {0, 2147483647, 0x05E632F500000000, 309845741, true},
      {0, 2147483647, 0x0604390800000000, 315961275, true},
      {0, 2147483647, 0x0973DD4000000000, 493762189, true},
      {3, 1913946815, 0x27A4C6CA80000000, -728386604, false},
      {3, 1076291388, 0x6306E5E100000000, 589049991, false},
      {3, 214748365, 0x6AAAAAA980000000, 143165576, false},
      {3, 2147484, 0x30F3ABDF80000000, -504933, false},
      {3, 2147, 0x33F8D88880000000, -404, false},
      {3, 2, 0x3000000000000000, -1, false},
      {3, 1, 0x5FFFFFFF80000000, 0, false},
      {4, 1913946815, 0xCF498D9400000000, 1185560211, false},
      {4, 1076291388, 0xB9F2343D00000000, 487241397, false},
      {4, 214748365, 0x5555555400000000, -71582789, false},
      {4, 2147484, 0xE1E757BE00000000, 1642551, false},
      {4, 2147, 0x67F1B11100000000, -404, false},
      {4, 2, 0xA000000000000000, 1, false},
      {4, 1, 0xBFFFFFFF00000000, 0, false},
  };
  std::vector<SINE_VECTORS> widths = {SINE_VECTORS::k128};
  if (WidestSineVectors() == SINE_VECTORS::kAvx) widths.push_back(SINE_VECTORS::kAvx);
  for (const auto& h : hardest) {
    EXPECT_EQ(ReferenceValue(h.bWaveform, h.ullPhase, h.lPeak), h.lValue)
        << "waveform " << int(h.bWaveform) << ", level " << h.lPeak;
    LONG lValue = 0;
    ComputeValues(h.bWaveform, h.lPeak, h.ullPhase, 0, &lValue, 1);
    EXPECT_EQ(lValue, h.lValue) << "waveform " << int(h.bWaveform) << ", level " << h.lPeak;
    if (h.bWaveform != 0) continue;
    for (SINE_VECTORS width : widths) {
      EXPECT_EQ(SineValues(width, h.lPeak, h.ullPhase, 0, &lValue, 1), h.bSlowPath ? 1u : 0u)
          << "slow path at level " << h.lPeak;
      EXPECT_EQ(lValue, h.lValue) << "level " << h.lPeak << ", phase " << h.ullPhase;
    }
  }
}

}  // namespace
