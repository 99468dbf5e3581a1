// SPDX-License-Identifier: MIT
#pragma once
// Raised-cosine fades of the signal's values, frame by frame before they are
// encoded: a fade-in over the first frames of the run, and a fade-out over
// the last ones, ending at the recording's last frame or, after a break, a
// fade's length after the next frame to be made (during the fade-in, as
// many frames after it as the fade-in has had: the fade-in's way back).
// Integer arithmetic only, so every processor gives the same bits.
//
// The gains are fractions of 2^30. kFadeTable[k] is the raised cosine
// round(2^30 * (1 - cos(pi * k / 4096)) / 2) for k = 0 to 4096. Frame i of a
// fade-in over n frames (0 <= i < n) takes the table at i * 4096 / n, read
// between its entries: with q = i * 4096, k = q / n and r = q % n (in whole
// numbers), the gain is T[k] + floor((2 * (T[k+1] - T[k]) * r + n) / (2n)).
// The fade-out is its mirror: the frame j frames before the end's last
// (j = 0 for the last) takes the fade-in gain of frame j, so that the first
// and the last frame are silent. A frame in both fades takes the lower gain,
// frames from the end on take 0, every other frame 2^30 (unchanged). A value
// v becomes round(v * gain / 2^30), halves away from zero.
#include <array>
#include <limits>

#include "platform/types.h"

inline constexpr ULONG kFadeSteps = 4096;
inline constexpr LONG kFadeUnity = 1 << 30;
extern const std::array<LONG, kFadeSteps + 1> kFadeTable;

// The fade-in gain of frame i (i < cFrames) of a fade over cFrames frames.
LONG FadeInGain(ULONGLONG i, ULONG cFrames);
// round(lValue * lGain / 2^30), halves away from zero.
LONG FadedValue(LONG lValue, LONG lGain);

inline constexpr ULONGLONG kNoFadeEnd = std::numeric_limits<ULONGLONG>::max();

struct FADE_PARAMETERS {
  ULONG cFadeFrames;      // frames of the fade-in and of the fade-out; 0: no fades
  ULONGLONG ullEndFrame;  // the first frame after the fade-out; kNoFadeEnd: none yet
};

// The fades of a run from its first frame on.
class Fade {
 public:
  Fade() = default;  // no fades
  explicit Fade(const FADE_PARAMETERS& parameters)
      : cFadeFrames_(parameters.cFadeFrames), ullEndFrame_(parameters.ullEndFrame) {}
  // Applies the gains of the next cFrames frames to their values, cPerFrame
  // a frame, and moves on past them.
  void Apply(LONG* plValues, ULONG cFrames, ULONG cPerFrame = 1);
  // The fade-out starts at the next frame to be made, unless one ends
  // sooner; during the fade-in it takes the fade-in's way back.
  void StartFadeOut();
  // Of the frames made so far, how many lie at or past the fade-out's end.
  ULONGLONG FramesPastFadeOut() const;
  // Whether the frames made so far reach the fade-out's end.
  bool FadeOutEnded() const { return ullNextFrame_ >= ullEndFrame_; }

 private:
  LONG GainAt(ULONGLONG ullFrame) const;

  ULONG cFadeFrames_ = 0;
  ULONGLONG ullNextFrame_ = 0;  // the frame Apply comes to next
  ULONGLONG ullEndFrame_ = kNoFadeEnd;
};

// The run's fades, from Settings: each over Settings.ulFadeFrames (none when
// 0), the fade-out ending at the run's last frame when it has a length.
void SetUpFade();
// The run's fades, as Fade's.
void FadeValues(LONG* plValues, ULONG cFrames, ULONG cPerFrame = 1);
void StartFadeOut();
ULONGLONG FramesPastFadeOut();
bool FadeOutEnded();
