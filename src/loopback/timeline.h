// SPDX-License-Identifier: MIT
#pragma once
// What came back, as numbers: the signal's frames in stretches, each with
// what the path did to it there. The words a person reads are made from
// these (timeline_words.h).
#include <cstdint>
#include <vector>

#include "platform/types.h"

// What one stretch of the signal came back as.
enum class Happened {
  kIdentical,     // every frame as sent
  kAltered,       // every frame through the same change: see Segment::alterations
  kDropout,       // the frames came back as digital silence, in their place
  kOtherFrames,   // other sound in the frames' place
  kDropped,       // the signal jumps ahead: `count` frames never came back
  kInserted,      // `count` frames that were not sent came between two that were
  kStartMissing,  // the signal's start did not come back
  kEndMissing,    // its end did not come back
};

// One way a path changes the signal steadily.
enum class Change {
  kSwapped,     // `channel` carries sent channel `source`, alone
  kInverted,    // `channel`'s polarity is reversed
  kMixed,       // `channel` carries several sent channels: `gains`
  kSilent,      // nothing arrived on `channel`
  kNoSignal,    // `channel` holds sound, but none of the signal
  kSkew,        // `channel` lies `frames` frames later (below 0: earlier) than the others
  kLevel,       // `channel` at `decibels`
  kClipped,     // `count` samples of `channel` held at `decibels` below full scale
  kFewerBits,   // `channel`'s low `bits` bits always 0
  kLowBits,     // the low `bits` bits of `channel` differ in `count` frames, by up to `largest`
  kOtherSound,  // sound besides the signal on `channel`, `decibels` below it
  kGlitches,    // `count` frames of `channel`, in runs too short to lose the signal, far from it
  kDrift,       // the capture drifts against the signal by `frames`, at `ppm`
  kFractional,  // the capture lies a steady fraction of a frame, `frames`, from the sent ones
  kFiltered,    // a gain that depends on frequency: `response`; falls 3 dB at `hertz` (0: not within it)
};

// The response of a filtered path at one frequency.
struct ResponsePoint {
  double hertz = 0;
  double decibels = 0;
};

struct Alteration {
  Change change{};
  ULONG channel = 0;
  ULONG source = 0;
  double decibels = 0;
  double frames = 0;
  double ppm = 0;
  double hertz = 0;
  ULONGLONG count = 0;
  int bits = 0;
  std::int64_t largest = 0;
  std::vector<double> gains;  // kMixed: of each sent channel
  std::vector<ResponsePoint> response;
};

struct Segment {
  ULONGLONG ullFrom = 0, ullTo = 0;  // the signal's frames [from, to)
  Happened happened = Happened::kIdentical;
  ULONGLONG count = 0;  // frames dropped or inserted
  bool bSilence = false;  // kInserted: the frames inserted were silence
  bool bRepeated = false;  // kInserted: they repeat frames sent just before
  bool bExactAfter = false;  // the frames after it came back exact again
  bool bAbout = false;  // kDropped, kInserted: counted to a frame or so, on a path that alters the samples
  // Where the samples differ from what was sent: the signal's energy over
  // what is left when the path's change is taken out, in dB (0: not measured).
  double residualDb = 0;
  std::vector<Alteration> alterations;  // kAltered
};

// The segments in order, the first kKeptSegments of them in detail and the
// rest counted, so that a check of a day holds no more of them than a short one.
class Timeline {
 public:
  static constexpr std::size_t kKeptSegments = 256;

  void Add(Segment segment);
  const std::vector<Segment>& Kept() const { return kept_; }
  // The segments that were not kept and not identical.
  ULONGLONG UnkeptEvents() const { return unkeptEvents_; }
  // Whether every segment was identical (and there was one).
  bool AllIdentical() const { return !kept_.empty() && events_ == 0; }
  // What the segments that were not identical were, and the changes of the
  // altered ones, each once, in the order they first came.
  struct Kind {
    Happened happened;
    Change change;  // for Happened::kAltered
    bool bRepeated;  // for Happened::kInserted
    bool operator==(const Kind&) const = default;
  };
  const std::vector<Kind>& KindsSeen() const { return kinds_; }

 private:
  void See(const Kind& kind);

  std::vector<Segment> kept_;
  ULONGLONG unkeptEvents_ = 0, events_ = 0;
  std::vector<Kind> kinds_;
};
