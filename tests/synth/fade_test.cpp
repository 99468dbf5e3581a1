// SPDX-License-Identifier: MIT
// The fades: the table and the gains between its entries against the
// independent model of the samples (Python, mpmath), the rounding of a faded
// value, and the fades of a run, block by block or frame by frame.
#include "synth/fade.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "records/settings.h"
#include "synth/buffer_fill.h"
#include "synth/oscillator.h"
#include "tone_settings.h"

namespace {

// The model's fade-in gains over cFrames frames, or nothing without Python.
std::vector<LONG> ModelGains(ULONG cFrames) {
  const std::string command = "/usr/bin/python3 " SAMPLE_MODEL " --fade-gains " +
                              std::to_string(cFrames) + " 2>/dev/null";
  std::vector<LONG> gains;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return gains;
  long value = 0;
  while (std::fscanf(pipe, "%ld", &value) == 1) gains.push_back(static_cast<LONG>(value));
  if (pclose(pipe) != 0) gains.clear();
  return gains;
}

// Over 4096 frames the gains are the table's entries; over other lengths
// they lie between them. Lengths below, at and above the table's, and a
// second of the highest rates.
TEST(Fade, GainsAreTheModelsRaisedCosine) {
  for (const ULONG cFrames : {1u, 2u, 3u, 441u, 4095u, 4096u, 4097u, 48000u, 192000u}) {
    SCOPED_TRACE(cFrames);
    const std::vector<LONG> model = ModelGains(cFrames);
    if (model.empty()) GTEST_SKIP() << "no python3 with mpmath to run " SAMPLE_MODEL;
    ASSERT_EQ(model.size(), cFrames);
    for (ULONG i = 0; i < cFrames; ++i) ASSERT_EQ(FadeInGain(i, cFrames), model[i]) << "frame " << i;
    if (cFrames == kFadeSteps) {
      for (ULONG k = 0; k < kFadeSteps; ++k) ASSERT_EQ(kFadeTable[k], model[k]) << "entry " << k;
    }
  }
}

// (1 - cos(pi - x)) / 2 = 1 - (1 - cos x) / 2, and no tie can round either
// way: the table is symmetric to the last bit, and it rises.
TEST(Fade, TableIsSymmetricAndRises) {
  EXPECT_EQ(kFadeTable[0], 0);
  EXPECT_EQ(kFadeTable[kFadeSteps], kFadeUnity);
  for (ULONG k = 0; k <= kFadeSteps; ++k) {
    ASSERT_EQ(kFadeTable[k] + kFadeTable[kFadeSteps - k], kFadeUnity) << k;
    if (k != 0) {
      ASSERT_GT(kFadeTable[k], kFadeTable[k - 1]) << k;
    }
  }
}

TEST(Fade, FadedValueRoundsHalvesAwayFromZero) {
  constexpr LONG kMin = std::numeric_limits<LONG>::min();
  constexpr LONG kMax = std::numeric_limits<LONG>::max();
  constexpr LONG kHalf = kFadeUnity / 2;
  struct Case {
    LONG lValue, lGain, lFaded;
  };
  const Case cases[] = {
      {kMax, kFadeUnity, kMax}, {kMin, kFadeUnity, kMin}, {-1, kFadeUnity, -1},
      {kMax, 0, 0},             {kMin, 0, 0},             {1, kHalf, 1},
      {-1, kHalf, -1},          {3, kHalf, 2},            {-3, kHalf, -2},
      {2, kHalf, 1},            {kMin, kHalf, kMin / 2},  {kMax, kHalf, kMax / 2 + 1},
      {5, kFadeUnity / 4, 1},   {6, kFadeUnity / 4, 2},   {-6, kFadeUnity / 4, -2},
      {kMax, 1, 2},             {kMin, 1, -2},            {kMax, kFadeUnity - 1, kMax - 2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FadedValue(c.lValue, c.lGain), c.lFaded) << c.lValue << " * " << c.lGain;
  }
}

// Full-scale values through a fade in blocks of the given sizes; the fade
// afterwards, for what it says of its end.
struct FADED {
  std::vector<LONG> values;
  Fade fade;
};

FADED Faded(ULONG cFade, ULONG ulEndFrame, const std::vector<ULONG>& blocks, ULONG ulFadeOutAt = 0) {
  FADED faded{{}, Fade({cFade, ulEndFrame != 0 ? ulEndFrame : kNoFadeEnd})};
  for (const ULONG cFrames : blocks) {
    if (ulFadeOutAt != 0 && faded.values.size() == ulFadeOutAt) faded.fade.StartFadeOut();
    std::vector<LONG> block(cFrames, std::numeric_limits<LONG>::max());
    faded.fade.Apply(block.data(), cFrames);
    faded.values.insert(faded.values.end(), block.begin(), block.end());
  }
  return faded;
}

// A timed run: the fade-in from silence, the level untouched between the
// fades, the fade-out the fade-in's mirror ending in silence at the last
// frame, silence after it; the same in blocks of any size.
TEST(Fade, TimedRunFadesInAndOutInBlocksOfAnySize) {
  constexpr ULONG kFade = 1000, kLength = 5000;
  const FADED faded = Faded(kFade, kLength, std::vector<ULONG>(kLength + 10, 1));
  const std::vector<LONG>& frames = faded.values;
  EXPECT_EQ(frames[0], 0);
  EXPECT_EQ(frames[kLength - 1], 0);
  for (ULONG i = 0; i < kFade; ++i) {
    ASSERT_EQ(frames[i], FadedValue(std::numeric_limits<LONG>::max(), FadeInGain(i, kFade))) << i;
    ASSERT_EQ(frames[kLength - 1 - i], frames[i]) << i;
  }
  for (ULONG i = kFade; i < kLength - kFade; ++i) ASSERT_EQ(frames[i], std::numeric_limits<LONG>::max()) << i;
  for (ULONG i = kLength; i < frames.size(); ++i) ASSERT_EQ(frames[i], 0) << i;
  EXPECT_EQ(Faded(kFade, kLength, {256, 7, 1, 3000, 1000, 746}).values, frames);
  EXPECT_EQ(faded.fade.FramesPastFadeOut(), 10u);
  EXPECT_TRUE(faded.fade.FadeOutEnded());
}

// A fade-out started by a break: from the next frame on, a fade's length;
// started during the fade-in, the fade-in's way back, as long as it had
// come: the level never rises again.
TEST(Fade, FadeOutFromTheNextFrameNeverRises) {
  constexpr ULONG kFade = 800;
  for (const ULONG ulAt : {1u, 200u, 600u, 799u, 800u, 2400u}) {
    SCOPED_TRACE(ulAt);
    const ULONG ulEnd = ulAt + std::min(ulAt, kFade);
    const FADED faded = Faded(kFade, 0, std::vector<ULONG>(ulEnd + 50, 1), ulAt);
    const std::vector<LONG>& frames = faded.values;
    EXPECT_EQ(faded.fade.FramesPastFadeOut(), 50u);
    for (ULONG i = ulAt; i < ulEnd; ++i) {
      ASSERT_EQ(frames[i], FadedValue(std::numeric_limits<LONG>::max(),
                                      FadeInGain(ulEnd - 1 - i, kFade))) << i;
      ASSERT_LE(frames[i], frames[i - 1]) << i;
    }
    EXPECT_EQ(frames[ulEnd - 1], 0);
    for (ULONG i = ulEnd; i < frames.size(); ++i) ASSERT_EQ(frames[i], 0) << i;
  }
  // Without fades nothing starts one.
  const FADED unfaded = Faded(0, 0, {100, 100}, 100);
  EXPECT_EQ(unfaded.values, std::vector<LONG>(200, std::numeric_limits<LONG>::max()));
  EXPECT_EQ(unfaded.fade.FramesPastFadeOut(), 0u);
}

// The block-wise fill and the frame-by-frame reference fade alike: one
// second of 8000 Hz recorded, in the format and tone of each case.
TEST(Fade, FillBufferFadesAsTheFrameByFrameFill) {
  for (const TONE& tone :
       {TONE{.ulBits = 16, .ulRate = 8000},
        TONE{.ulBits = 8, .ulChannels = 1, .ulRate = 8000, .bWaveform = kWaveSquare, .bInvert = 1},
        TONE{.ulRate = 8000, .bWaveform = kWaveTriangle, .bAttenuation = 20, .bMute = 2}}) {
    SCOPED_TRACE(ToneText(tone));
    std::vector<BYTE> fast(8000 * 8), reference(8000 * 8);
    using Fill = void (*)(BYTE*, ULONG);
    for (auto [pfnFill, pBytes] :
         {std::pair<Fill, std::vector<BYTE>*>{FillBuffer, &fast}, {FillBufferFrameByFrame, &reference}}) {
      SetTone(tone);
      Settings.ulRecordLimit = 8000 * (tone.ulBits / 8) * tone.ulChannels;
      Settings.ulFadeFrames = 1234;
      SetUpOscillator();
      SetUpFade();
      for (ULONG at = 0; at < pBytes->size(); at += 1000) pfnFill(pBytes->data() + at, 1000);
    }
    EXPECT_EQ(fast, reference);
  }
}

}  // namespace
