// SPDX-License-Identifier: MIT
#pragma once
// The measurement sequence: the parts played one after another, each made by
// the program's own signals, at a fixed level and for a fixed length so that
// two runs are comparable. In order, with the lengths at any rate:
//
//   marker      16384 frames of the loopback check's signal (seed 1), each
//               channel its own sequence, at 1/8 of its range (-18 dBFS
//               peak): the capture is placed by it to the frame, which gives
//               the latency and where every part after it lies
//   settle      250 ms of silence
//   level       997 Hz sine at -1 dBFS, 1 s, every channel: the loop's gain
//               and whether it clips at the sequence's highest level
//   response    250 ms of silence, then a synchronised log sweep 10 Hz to
//               22 kHz (rate / 2 - 1 Hz below 44.1 kHz) at -6 dBFS asked 6 s
//               long (its own length a little over), then 1 s of silence
//               for its tail: it starts an octave below the band and ends
//               above its top, past the last 1/24 octave it fades over, so
//               that 20 Hz and 20 kHz are read in full (frequency_response.h)
//   noise       silence, 3 s; then 997 Hz at -60 dBFS, 2 s (dynamic range)
//   thd         997 Hz at -1 dBFS, 2 s
//   imd         SMPTE 60 Hz + 7 kHz 4:1 at -1 dBFS peak, 2 s (above 14 kHz
//               rates); CCIF 19 + 20 kHz at -1 dBFS peak, 2 s (above 40 kHz)
//   crosstalk   on each channel in turn, the others silent: 100 Hz, 1 kHz
//               and 10 kHz (above 20 kHz rates) at -1 dBFS, 500 ms each;
//               only with two channels or more
//   jitter      the J-test (its own level, -3.01 dBFS), 2 s
//   tail        500 ms of silence, for the path's delay
//
// A part left out by --tests takes no time; level (and the marker and the
// settle before it) always plays. Every part starts at phase 0 at its first
// frame. At 48 kHz in stereo the whole is 25.50 s of sound.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "loopback/check_signal.h"
#include "loopback/played_signal.h"
#include "platform/audio_capture.h"
#include "platform/types.h"
#include "synth/signal_part.h"
#include "synth/sweep.h"

// The tests --tests names, as bits; level is always measured.
inline constexpr BYTE kTestLevel = 1;
inline constexpr BYTE kTestResponse = 2;
inline constexpr BYTE kTestNoise = 4;  // noise and dynamic range
inline constexpr BYTE kTestThd = 8;
inline constexpr BYTE kTestImd = 16;
inline constexpr BYTE kTestCrosstalk = 32;
inline constexpr BYTE kTestJitter = 64;
inline constexpr BYTE kAllTests = 127;

struct TEST_NAME {
  const char* pszName;  // as --tests takes it
  BYTE bTest;
};
inline constexpr TEST_NAME kTestNames[] = {
    {"level", kTestLevel}, {"response", kTestResponse},   {"noise", kTestNoise},
    {"thd", kTestThd},     {"imd", kTestImd},             {"crosstalk", kTestCrosstalk},
    {"jitter", kTestJitter},
};

enum class PART_KIND : BYTE {
  kMarker,
  kSilence,  // the settle after the marker and the tail
  kLevel,
  kResponse,
  kNoise,
  kDynamicRange,
  kThd,
  kSmpte,
  kCcif,
  kCrosstalk,
  kJitter,
};

inline constexpr ULONG kMarkerLength = 16384;
// The marker's samples are the check signal's shifted right by this many bits.
inline constexpr int kMarkerShift = 3;
inline constexpr ULONGLONG kMarkerSeed = 1;
inline constexpr ULONG kToneHz = 997;
inline constexpr ULONG kEveryChannel = 0xFFFFFFFF;

struct SEQUENCE_PART {
  PART_KIND kind;
  ULONG ulFirst;   // its first frame in the sequence
  ULONG ulFrames;
  int iPeakDb;     // dBFS of its peak (whole dB); the J-test's and the marker's their own
  ULONG ulHz = 0;  // a tone's frequency
  ULONG ulChannel = kEveryChannel;  // crosstalk: the one channel it plays on
};

class MeasureSequence final : public PlayedSignal {
 public:
  MeasureSequence(const CaptureFormat& format, BYTE bTests);

  const CaptureFormat& Format() const override { return format_; }
  ULONGLONG Frames() const override { return frames_; }
  void Write(std::int64_t first, ULONG count, BYTE* out) const override;

  const std::vector<SEQUENCE_PART>& Parts() const { return parts_; }
  // The first part of `kind`; nullptr when the sequence has none.
  const SEQUENCE_PART* Find(PART_KIND kind) const;
  // The tests asked for that the rate or the channels leave out, with why:
  // "CCIF IMD needs a rate above 40000 Hz".
  const std::vector<std::string>& LeftOut() const { return leftOut_; }
  // The response part's sweep, its lead the part's first 250 ms (its
  // inverse deconvolves what came back).
  const SWEEP& ResponseSweep() const { return sweep_; }

  // The marker's sample of `channel` at its frame `frame` (below kMarkerLength),
  // signed in the format's width as CheckSignal::Sample gives them.
  LONG MarkerSample(ULONG frame, ULONG channel) const;
  // The 32-bit values (full scale 2^31) of cFrames frames of a part from its
  // frame `n`, on a channel it plays on (the marker's: channel 0's).
  void PartValues(const SEQUENCE_PART& part, ULONG n, LONG* plValues, ULONG cFrames) const;

 private:
  void Add(PART_KIND kind, ULONG ulFrames, int iPeakDb, ULONG ulHz = 0,
           ULONG ulChannel = kEveryChannel);

  CaptureFormat format_;
  BYTE tests_;
  ULONG frames_ = 0;
  std::vector<SEQUENCE_PART> parts_;
  std::vector<std::string> leftOut_;
  CheckSignal marker_;
  SWEEP sweep_{};
  std::unique_ptr<SignalPart> sweepPart_, smptePart_, ccifPart_, jtestPart_;
};
