// SPDX-License-Identifier: MIT
#include "measure/sequence.h"

#include <algorithm>

#include "synth/amplitude.h"
#include "synth/jtest.h"
#include "synth/phase_increment.h"
#include "synth/sine_block.h"
#include "synth/two_tone.h"

namespace {

// Lays out a timeline of test signals once, at construction, then renders any stretch of it on
// demand. The constructor creates a part's generator in the branch that appends the part, and a
// running frame total gives each part its start, so the order of the calls to Add is the order of
// play. Write walks that list, has PartValues fill 32-bit values block by block, and narrows them
// to the format's width for each channel. Blocks are addressed by their frame within the part,
// with no play position kept here between calls.
constexpr ULONG kSettleMs = 250;
constexpr ULONG kLevelMs = 1000;
constexpr ULONG kSweepMs = 6000;
constexpr ULONG kSweepTailMs = 1000;
constexpr ULONG kSweepFromHz = 10;
constexpr ULONG kSweepToHz = 22000;
constexpr ULONG kNoiseMs = 3000;
constexpr ULONG kSteadyMs = 2000;  // dynamic range, THD, each IMD pair, J-test
constexpr ULONG kCrosstalkMs = 500;
constexpr ULONG kTailMs = 500;
constexpr int kHighDb = -1;  // the level, THD, IMD and crosstalk tones
constexpr int kSweepDb = -6;
constexpr int kDynamicRangeDb = -60;
constexpr ULONG kCrosstalkHz[] = {100, 1000, 10000};
constexpr ULONG kBlock = 1024;

ULONG MsFrames(ULONG ulMs, ULONG ulRate) { return static_cast<ULONG>(FramesOfMs(ulMs, ulRate)); }

// iDb must be zero or negative: it is negated before the unsigned cast, so -6 asks for 6, while a
// positive level would wrap to a huge number.
LONG PeakOf(int iDb) { return AmplitudeFor(static_cast<ULONG>(-iDb)); }

}  // namespace

MeasureSequence::MeasureSequence(const CaptureFormat& format, BYTE bTests)
    : format_(format),
      tests_(static_cast<BYTE>(bTests | kTestLevel)),
      marker_(format, kMarkerLength, kMarkerSeed) {
  const ULONG rate = format.ulSamplesPerSec;
  const ULONG cbSample = format.ulBitsPerSample / 8;
  // The -18 only records the level; the 3-bit shift in MarkerSample is what sets it, 1/8 being
  // about -18.06 dB.
  Add(PART_KIND::kMarker, kMarkerLength, -18);
  Add(PART_KIND::kSilence, MsFrames(kSettleMs, rate), 0);
  Add(PART_KIND::kLevel, MsFrames(kLevelMs, rate), kHighDb, kToneHz);
  if (tests_ & kTestResponse) {
    // Keeps the sweep's top below half the rate: 32000 Hz gives min(22000, 15999) = 15999. The
    // inner max keeps the unsigned subtraction from wrapping when the rate is below 2.
    const ULONG ulTo = std::min(kSweepToHz, std::max<ULONG>(rate / 2, 2) - 1);
    const SWEEP_PARAMETERS parameters{false, kSweepFromHz, ulTo,         kSweepMs,
                                      rate,  PeakOf(kSweepDb), kSweepTailMs, kSettleMs};
    sweep_ = SweepFor(parameters);
    sweepPart_ = std::make_unique<Sweep>(parameters);
    // The length is the sum of what the sweep reports for its lead, itself and its gap, because
    // its real length need not be the 6 s asked for.
    Add(PART_KIND::kResponse,
        static_cast<ULONG>(sweep_.ullLeadFrames + sweep_.ullFrames + sweep_.ullGapFrames), kSweepDb);
  }
  if (tests_ & kTestNoise) {
    Add(PART_KIND::kNoise, MsFrames(kNoiseMs, rate), 0);
    Add(PART_KIND::kDynamicRange, MsFrames(kSteadyMs, rate), kDynamicRangeDb, kToneHz);
  }
  if (tests_ & kTestThd) Add(PART_KIND::kThd, MsFrames(kSteadyMs, rate), kHighDb, kToneHz);
  if (tests_ & kTestImd) {
    if (rate > 14000) {
      smptePart_ = std::make_unique<TwoTone>(TWO_TONE_PARAMETERS{true, rate, PeakOf(kHighDb)});
      Add(PART_KIND::kSmpte, MsFrames(kSteadyMs, rate), kHighDb);
    } else {
      leftOut_.push_back("SMPTE IMD needs a rate above 14000 Hz, for its 7 kHz tone");
    }
    if (rate > 40000) {
      ccifPart_ = std::make_unique<TwoTone>(TWO_TONE_PARAMETERS{false, rate, PeakOf(kHighDb)});
      Add(PART_KIND::kCcif, MsFrames(kSteadyMs, rate), kHighDb);
    } else {
      leftOut_.push_back("CCIF IMD needs a rate above 40000 Hz, for its 20 kHz tone");
    }
  }
  if (tests_ & kTestCrosstalk) {
    if (format.ulChannels < 2) leftOut_.push_back("crosstalk needs two channels or more");
    for (ULONG channel = 0; format.ulChannels >= 2 && channel < format.ulChannels; ++channel) {
      for (ULONG ulHz : kCrosstalkHz) {
        // A tone must lie strictly below half the rate. In stereo, 48 kHz gives six parts and 16
        // kHz four, as 10 kHz drops out on both channels.
        if (ulHz * 2 < rate) {
          Add(PART_KIND::kCrosstalk, MsFrames(kCrosstalkMs, rate), kHighDb, ulHz, channel);
        }
      }
    }
    // Tested outside the loop so that the reason is given once and not for each channel.
    if (format.ulChannels >= 2 && kCrosstalkHz[2] * 2 >= rate) {
      leftOut_.push_back("crosstalk at 10 kHz needs a rate above 20000 Hz");
    }
  }
  if (tests_ & kTestJitter) {
    jtestPart_ = std::make_unique<Jtest>(JTEST_PARAMETERS{cbSample});
    Add(PART_KIND::kJitter, MsFrames(kSteadyMs, rate), 0);
  }
  Add(PART_KIND::kSilence, MsFrames(kTailMs, rate), 0);
}

void MeasureSequence::Add(PART_KIND kind, ULONG ulFrames, int iPeakDb, ULONG ulHz,
                          ULONG ulChannel) {
  // frames_ still holds the total length of the parts before this one, so it is the new part's
  // start; advancing it first would leave a gap.
  parts_.push_back({kind, frames_, ulFrames, iPeakDb, ulHz, ulChannel});
  frames_ += ulFrames;
}

const SEQUENCE_PART* MeasureSequence::Find(PART_KIND kind) const {
  const auto found =
      std::find_if(parts_.begin(), parts_.end(), [kind](const SEQUENCE_PART& p) { return p.kind == kind; });
  return found == parts_.end() ? nullptr : &*found;
}

LONG MeasureSequence::MarkerSample(ULONG frame, ULONG channel) const {
  // The arithmetic shift keeps the sign and rounds down, so -9 becomes -2.
  return marker_.Sample(frame, channel) >> kMarkerShift;
}

void MeasureSequence::PartValues(const SEQUENCE_PART& part, ULONG n, LONG* plValues,
                                 ULONG cFrames) const {
  switch (part.kind) {
    case PART_KIND::kLevel:
    case PART_KIND::kDynamicRange:
    case PART_KIND::kThd:
    case PART_KIND::kCrosstalk: {
      // The starting phase is worked out from n and not carried over from an earlier call, so a
      // part can be entered at any frame and consecutive blocks join without a step.
      const ULONGLONG ullStep = PhaseIncrement(part.ulHz, format_.ulSamplesPerSec);
      SineValues(WidestSineVectors(), PeakOf(part.iPeakDb), n * ullStep, ullStep, plValues,
                 cFrames);
      return;
    }
    // The constructor creates this generator, and those of the three cases below, before adding
    // the matching part, so a part taken from parts_ finds its pointer set.
    case PART_KIND::kResponse: return sweepPart_->Values(n, plValues, cFrames);
    case PART_KIND::kSmpte: return smptePart_->Values(n, plValues, cFrames);
    case PART_KIND::kCcif: return ccifPart_->Values(n, plValues, cFrames);
    case PART_KIND::kJitter: return jtestPart_->Values(n, plValues, cFrames);
    case PART_KIND::kMarker:
      for (ULONG i = 0; i < cFrames; ++i) {
        // Lifts the marker from the format's width to the 32-bit scale of the other parts, by 16
        // bits for 16-bit samples. The shift is done on an unsigned value because samples can be
        // negative.
        const ULONG shift = 32 - format_.ulBitsPerSample;
        plValues[i] = static_cast<LONG>(static_cast<ULONG>(MarkerSample(n + i, 0)) << shift);
      }
      return;
    case PART_KIND::kSilence:
    case PART_KIND::kNoise: std::fill_n(plValues, cFrames, 0); return;
  }
}

void MeasureSequence::Write(std::int64_t first, ULONG count, BYTE* out) const {
  const ULONG bits = format_.ulBitsPerSample, channels = format_.ulChannels;
  const int shift = 32 - static_cast<int>(bits);
  std::int64_t frame = first;
  // The lead-in, before frame 0, and whatever lies past the end are silent.
  for (; frame < 0 && frame < first + count; ++frame) {
    for (ULONG c = 0; c < channels; ++c) out = WriteSample(0, bits, out);
  }
  LONG values[kBlock];
  for (const SEQUENCE_PART& part : parts_) {
    // Parts that end at or before `frame` fail the loop's test and are passed over. With first =
    // 16000 and count = 2000, the marker gives its last 384 frames, then the next part, if long
    // enough, starts at n = 0 and gives 1616 in blocks of 1024 and 592.
    const std::int64_t end = std::min<std::int64_t>(first + count, part.ulFirst + part.ulFrames);
    while (frame < end && frame >= part.ulFirst) {
      const auto n = static_cast<ULONG>(frame - part.ulFirst);
      const auto cFrames = static_cast<ULONG>(std::min<std::int64_t>(kBlock, end - frame));
      PartValues(part, n, values, cFrames);
      for (ULONG i = 0; i < cFrames; ++i) {
        for (ULONG c = 0; c < channels; ++c) {
          // The marker is a sequence of each channel's own; the others are
          // one value on the channels they play on.
          const LONG sample = part.kind == PART_KIND::kMarker ? MarkerSample(n + i, c)
                              : part.ulChannel == kEveryChannel || part.ulChannel == c
                                  ? values[i] >> shift
                                  : 0;
          out = WriteSample(sample, bits, out);
        }
      }
      frame += cFrames;
    }
  }
  for (; frame < first + count; ++frame) {
    for (ULONG c = 0; c < channels; ++c) out = WriteSample(0, bits, out);
  }
}
