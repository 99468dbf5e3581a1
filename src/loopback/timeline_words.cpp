// SPDX-License-Identifier: MIT
#include "loopback/timeline_words.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "console/channel_names.h"
#include "console/figure_text.h"

namespace {

// Gains to 0.0001 dB: a volume a step below 100% is seen.
std::string Decibels(double decibels) { return FigureText("%+.4f dB", decibels); }

std::string Seconds(double frames, ULONG rate) { return FigureText("%.3f s", frames / rate); }

std::string Milliseconds(double frames, ULONG rate) {
  // Three decimals keep a tiny nonzero time from printing as 0.0 ms: 1 frame at 48000 Hz is "0.021
  // ms", while 0 stays "0.0 ms". The magnitude is tested because a delay can be negative.
  const double ms = frames * 1000 / rate;
  return FigureText(std::abs(ms) < 0.1 && ms != 0 ? "%.3f ms" : "%.1f ms", ms);
}

std::string FrameCount(ULONGLONG frames) {
  return std::to_string(frames) + (frames == 1 ? " frame" : " frames");
}

// "14714 frames (0.307 s)"; below 0.1 s in milliseconds: "100 frames (2.1 ms)".
std::string Frames(ULONGLONG frames, ULONG rate) {
  const auto length = static_cast<double>(frames);
  // The switch to seconds comes at a tenth of the rate: at 48000 Hz, 4800 frames read "0.100 s"
  // and 4799 read "100.0 ms".
  return FrameCount(frames) + " (" +
         (length >= 0.1 * rate ? Seconds(length, rate) : Milliseconds(length, rate)) + ")";
}

// "the lowest bit is", "the low 8 bits are".
std::string LowBits(int count) {
  // The verb is part of the phrase so that it agrees with the count; callers go on with "always 0"
  // or "altered in".
  return count == 1 ? "the lowest bit is" : "the low " + std::to_string(count) + " bits are";
}

std::string FormatName(const CaptureFormat& format) {
  return FormatWords(format.ulBitsPerSample, format.ulSamplesPerSec, format.ulChannels);
}

// Turns one segment into phrases. It holds references to the segment and the format, so both must
// outlive it; the functions below build one on the stack for a single call.
class Words {
 public:
  Words(const Segment& segment, const CaptureFormat& format)
      : segment_(segment), format_(format), rate_(format.ulSamplesPerSec) {}

  std::string Name(ULONG channel) const {
    // Channels count from 0 in the data and from 1 in the text, so index 0 reads "channel 1". Mono
    // needs no number.
    return format_.ulChannels == 1 ? "the channel" : "channel " + std::to_string(channel + 1);
  }

  std::string After() const { return segment_.bExactAfter ? ", then exact again" : ""; }

  // "3 of 48000 frames"; all of them: "1 frame".
  std::string Among(ULONGLONG count) const {
    const ULONGLONG length = segment_.ullTo - segment_.ullFrom;
    return count == length ? FrameCount(count)
                           : std::to_string(count) + " of " + FrameCount(length);
  }

  std::string About() const { return segment_.bAbout ? "about " : ""; }

  std::string Length() const { return Frames(segment_.ullTo - segment_.ullFrom, rate_); }

  std::string Event() const {
    // Dropouts, other frames and missing ends take their length from the segment's range; drops
    // and insertions take theirs from `count`, since their range need not have that length. The
    // default case is there for kAltered.
    switch (segment_.happened) {
      case Happened::kDropout:
        return Length() + " silent" + After();
      case Happened::kOtherFrames:
        return Length() + " replaced by other sound" + After();
      case Happened::kDropped:
        return About() + Frames(segment_.count, rate_) + " dropped: the signal jumps ahead" +
               (segment_.bSilence ? ", silence in their place" : "") +
               " (an underrun or overrun on the way)" + After();
      case Happened::kInserted:
        // Silence is tested before repetition, so a segment with both flags reads as silence. An
        // empty range means that no signal frames were lost; otherwise they are told too: 480
        // frames over a range of 100 at 48000 Hz give "480 frames (10.0 ms) inserted in place of
        // 100 frames (2.1 ms)".
        return About() + Frames(segment_.count, rate_) +
               (segment_.bSilence    ? " of silence inserted"
                : segment_.bRepeated ? " played again"
                                     : " inserted") +
               (segment_.ullTo > segment_.ullFrom ? " in place of " + Length() : "") +
               " (an underrun or a buffer played twice on the way)" + After();
      case Happened::kStartMissing:
        return "the first " + Length() + " did not come back";
      case Happened::kEndMissing:
        return "the last " + Length() + " did not come back";
      default:
        return Altered();
    }
  }

  std::string Altered() const {
    std::string line;
    for (const std::string& part : Parts()) line += (line.empty() ? "" : "; ") + part;
    // The residual is measured for the whole segment, not for one change, so it follows the last
    // part once. SegmentLines() does the same when it splits the parts into lines.
    return line + Residual();
  }

  std::string Residual() const {
    return segment_.residualDb > 0 ? FigureText(" (signal to residual %.1f dB)", segment_.residualDb)
                                   : "";
  }

  // Each change of an altered segment in words, in the order told.
  std::vector<std::string> Parts() const {
    std::vector<std::string> parts;
    const std::vector<Alteration>& all = segment_.alterations;
    // Picks the alterations of one kind, in their stored order. The pointers lead into the
    // segment's own vector, so nothing is copied. The order of the calls below, not that of the
    // vector, decides which kind is told first.
    const auto of = [&](Change change) {
      std::vector<const Alteration*> found;
      for (const Alteration& a : all)
        if (a.change == change) found.push_back(&a);
      return found;
    };
    // Channels already covered by a swap. If channel 0 carries 1 and channel 1 carries 0, the
    // first entry tells the pair and records both, so the second is skipped. Without this the same
    // swap would be told twice.
    std::vector<ULONG> told;
    for (const Alteration* a : of(Change::kSwapped)) {
      if (std::find(told.begin(), told.end(), a->channel) != told.end()) continue;
      // Only a mutual exchange counts as a swap. A rotation of three channels (0 carries 1, 1
      // carries 2, 2 carries 0) has no such partner and gives three separate "carries" parts.
      const auto back = std::find_if(all.begin(), all.end(), [&](const Alteration& b) {
        return b.change == Change::kSwapped && b.channel == a->source && b.source == a->channel;
      });
      if (back != all.end()) {
        // Ordering the pair makes the sentence the same whichever of the two entries comes first.
        const ULONG low = std::min(a->channel, a->source), high = std::max(a->channel, a->source);
        parts.push_back("channels " + std::to_string(low + 1) + " and " + std::to_string(high + 1) +
                        " are swapped: " + Name(high) + " came back on " + Name(low) + " and " +
                        Name(low) + " on " + Name(high) + " (a channel map, or cables crossed)");
        told.push_back(a->source);
      } else {
        parts.push_back(Name(a->channel) + " carries " + Name(a->source) +
                        " (a channel map, or cables crossed)");
      }
      told.push_back(a->channel);
    }
    for (const Alteration* a : of(Change::kInverted)) {
      parts.push_back(Name(a->channel) +
                      " is inverted: its polarity is reversed (a phase switch, an inverting "
                      "stage, or swapped wires of a balanced cable)");
    }
    for (const Alteration* a : of(Change::kMixed)) {
      std::string sources;
      for (ULONG i = 0; i < a->gains.size(); ++i) {
        // A zero gain means that the source is not in the mix, and its logarithm would be minus
        // infinity. The level comes from the magnitude, as a negative gain has no logarithm, and
        // the sign is told in words: -0.5 gives "-6.02 dB, inverted".
        if (a->gains[i] == 0) continue;
        // A mix's gains are read at a glance: to 0.01 dB.
        sources += (sources.empty() ? "" : " and ") + Name(i) + " (" +
                   FigureText("%+.2f dB", 20 * std::log10(std::abs(a->gains[i]))) +
                   (a->gains[i] < 0 ? ", inverted" : "") + ")";
      }
      parts.push_back(Name(a->channel) + " carries " + sources +
                      " mixed together (a mono downmix, or a channel mix in the path)");
    }
    for (const Alteration* a : of(Change::kSilent)) {
      parts.push_back(Name(a->channel) +
                      " came back silent: nothing arrived on it (a muted, unconnected or "
                      "unrouted channel)");
    }
    for (const Alteration* a : of(Change::kNoSignal))
      parts.push_back(Name(a->channel) + " carries nothing of the signal");
    for (const Alteration* a : of(Change::kSkew)) {
      // The skew is stored as a signed double: the magnitude is rounded to whole frames and the
      // sign picks the word, so -3 reads "3 frames early".
      const auto frames = static_cast<ULONGLONG>(std::llround(std::abs(a->frames)));
      parts.push_back(Name(a->channel) + " is " + FrameCount(frames) +
                      (a->frames > 0 ? " late" : " early") +
                      " against the others (a delay on one channel: a converter or a cable)");
    }
    // All level changes go into one part, so that a volume common to the channels is told once.
    // Levels() reads the first entry, so it must not be called with an empty list.
    if (const std::vector<const Alteration*> levels = of(Change::kLevel); !levels.empty())
      parts.push_back(Levels(levels));
    for (const Alteration* a : of(Change::kClipped)) {
      parts.push_back(Name(a->channel) + " clipped: " + std::to_string(a->count) +
                      (a->count == 1 ? " sample" : " samples") + " held at " +
                      FigureText("%.2f dBFS", a->decibels) +
                      " (a gain above the width's range before the limit)");
    }
    const std::string top = std::to_string(format_.ulBitsPerSample);
    for (const Alteration* a : of(Change::kFewerBits)) {
      // The width is made signed before the subtraction, so the difference is worked out in int
      // and not in an unsigned type. With 24-bit samples and 8 low bits at 0, 16 bits are told as
      // arriving.
      const std::string kept = std::to_string(static_cast<int>(format_.ulBitsPerSample) - a->bits);
      parts.push_back("fewer bits on " + Name(a->channel) + ": only the top " + kept +
                      " bits arrive, " + LowBits(a->bits) +
                      " always 0 (a stage in the path carries " + kept + "-bit samples)");
    }
    for (const Alteration* a : of(Change::kLowBits)) {
      const std::string kept = std::to_string(static_cast<int>(format_.ulBitsPerSample) - a->bits);
      parts.push_back("low bits changed on " + Name(a->channel) + ": the top " + kept +
                      " bits arrive as sent, " + LowBits(a->bits) + " altered in " +
                      Among(a->count) + ", by up to " + std::to_string(a->largest) +
                      " (floating-point mixing, dither, or a volume a step below 100%)");
    }
    for (const Alteration* a : of(Change::kOtherSound)) {
      parts.push_back("other sound mixed in on " + Name(a->channel) + ", " +
                      FigureText("%.1f dB", a->decibels) + " below the signal");
    }
    for (const Alteration* a : of(Change::kGlitches)) {
      parts.push_back(FrameCount(a->count) + " on " + Name(a->channel) +
                      " came back far from what was sent, a few at a time (a glitch on the way, "
                      "or a code the path cannot carry)");
    }
    for (const Alteration* a : of(Change::kDrift)) {
      // The time is that of the segment, not of the whole signal. The ratio is the ppm figure in
      // another form: 50 ppm prints as 1.0000500, its seven decimals reaching down to 0.1 ppm.
      const double seconds = static_cast<double>(segment_.ullTo - segment_.ullFrom) / rate_;
      parts.push_back(
          "resampled or a different clock: the capture is not the signal at any single offset; "
          "it drifts by " +
          FigureText("%+.1f", a->frames) + " frames over " + FigureText("%.1f", seconds) + " s (ratio " +
          FigureText("%.7f", 1 + a->ppm * 1e-6) + ", " + FigureText("%+.1f", a->ppm) +
          " ppm: the input runs on another clock than the output, or a resampler adapts the "
          "rate)");
    }
    for (const Alteration* a : of(Change::kFractional)) {
      parts.push_back("resampled: the capture lies between the sent frames (at an offset of " +
                      FigureText("%.2f", a->frames) +
                      " frames from the nearest), a sample rate conversion or a filter is in the "
                      "path");
    }
    for (const Alteration* a : of(Change::kFiltered)) parts.push_back(Filtered(*a));
    return parts;
  }

  // The response at five frequencies across it, and where it falls 3 dB.
  static std::string Filtered(const Alteration& a) {
    std::string points;
    const std::size_t count = a.response.size();
    // Spreads five picks evenly from the first point to the last: 9 points give indices 0, 2, 4, 6
    // and 8. Fewer than five points repeat some, as 3 give 0, 0, 1, 1, 2. The test on `count`
    // keeps an empty response from being indexed, which leaves the parentheses empty.
    for (std::size_t k = 0; k < 5 && count > 0; ++k) {
      const ResponsePoint& p = a.response[(count - 1) * k / 4];
      points += (points.empty() ? "" : ", ") + FigureText("%+.1f dB", p.decibels) + " at " +
                FigureText("%.0f Hz", p.hertz);
    }
    return "filtered: the gain depends on frequency (" + points + ")" +
           (a.hertz > 0 ? FigureText(", 3 dB down at %.0f Hz", a.hertz) : "") +
           ": a resampler or a filter, not a volume";
  }

  std::string Levels(const std::vector<const Alteration*>& levels) const {
    const double first = levels[0]->decibels;
    // Channels share one level only if there are as many entries as channels and all print alike.
    // Comparing the printed text rather than the doubles lets differences too small to show, below
    // the fourth decimal, count as equal.
    const bool bSame = levels.size() == format_.ulChannels &&
                       std::all_of(levels.begin(), levels.end(), [&](const Alteration* a) {
                         return Decibels(a->decibels) == Decibels(first);
                       });
    std::string words;
    if (format_.ulChannels == 1) {
      words = "level " + Decibels(first);
    } else if (bSame) {
      words = "level " + Decibels(first) + " on every channel";
    } else {
      for (const Alteration* a : levels)
        words += (words.empty() ? "level " : ", ") + Decibels(a->decibels) + " on " + Name(a->channel);
    }
    // One channel above 0 dB decides the reason for the whole part, since a volume control below
    // 100% cannot explain a rise: +1 dB and -3 dB together are put down to a gain stage.
    const bool bLouder = std::any_of(levels.begin(), levels.end(),
                                     [](const Alteration* a) { return a->decibels > 0; });
    return words + (bLouder ? ": a gain stage in the path changes the level"
                            : ": a volume control is not at 100%");
  }

 private:
  const Segment& segment_;
  const CaptureFormat& format_;
  ULONG rate_;
};

// The brief of one kind of finding in the answer.
std::string Brief(const Timeline::Kind& kind) {
  // What happened must be settled first: Timeline fills `change` with its zero value for the other
  // events, and that value is kSwapped, so reading it for a dropout would give "channels swapped".
  // Only altered kinds are meant to go on to the second switch.
  switch (kind.happened) {
    case Happened::kDropout: return "dropout";
    case Happened::kOtherFrames: return "samples altered";
    case Happened::kDropped: return "frames dropped";
    case Happened::kInserted: return kind.bRepeated ? "frames repeated" : "frames inserted";
    case Happened::kStartMissing: return "start missing";
    case Happened::kEndMissing: return "end missing";
    default: break;
  }
  switch (kind.change) {
    case Change::kSwapped: return "channels swapped";
    case Change::kInverted: return "channel inverted";
    case Change::kMixed: return "channels mixed";
    case Change::kSilent: return "channel silent";
    case Change::kNoSignal: return "channel without the signal";
    case Change::kSkew: return "channel skew";
    case Change::kLevel: return "level changed";
    case Change::kClipped: return "clipped";
    case Change::kFewerBits: return "fewer bits";
    case Change::kLowBits: return "low bits changed";
    case Change::kOtherSound: return "other sound mixed in";
    case Change::kGlitches: return "samples altered";
    case Change::kDrift: return "resampled or a different clock";
    case Change::kFractional: return "resampled";
    case Change::kFiltered: return "filtered";
  }
  return "";
}

std::string SeedWords(const CheckSignal& sent) { return ", seed " + std::to_string(sent.Seed()); }

// A monitor taken before the sink's volume (PipeWire's by default,
// PulseAudio's for a sink with a hardware volume) never sees that volume,
// nor what comes after it: the loopbacks that do are named with it.
const char kWhatToCheck[] =
    "check that the capture device is the input the output is looped to (a cable from the "
    "output to the input, snd-aloop, the device's own loopback, or a sound server's monitor "
    "of the output's sink), that it is connected, and that nothing on the way is muted or "
    "turned to 0; a monitor is often taken before the sink's volume and does not see it: "
    "to check the volume and what follows it, capture by a cable, snd-aloop or the "
    "device's own loopback";

}  // namespace

std::string SegmentLine(const Segment& segment, const CaptureFormat& format,
                        ULONGLONG ullSignalFrames, bool bRestExact) {
  const Words words(segment, format);
  std::string line = words.Event();
  // The caller's flag covers the whole timeline, so the words are added just to a missing start or
  // end, the events that leave the rest untouched.
  if (bRestExact && (segment.happened == Happened::kStartMissing ||
                     segment.happened == Happened::kEndMissing))
    line += "; the rest is bit-perfect";
  // A change of the whole signal, or its start, has no time to tell.
  if (segment.ullFrom == 0 && (segment.ullTo == ullSignalFrames ||
                               segment.happened == Happened::kStartMissing))
    return line;
  const ULONG rate = format.ulSamplesPerSec;
  // A range is told only when it is longer than a millisecond, the last digit of the printed
  // seconds; a shorter one could show the same time twice. At 48000 Hz, 48 frames get a single
  // "at" and 49 get "from" and "to".
  if (segment.happened == Happened::kAltered && segment.ullTo - segment.ullFrom > rate / 1000) {
    return "from " + Seconds(static_cast<double>(segment.ullFrom), rate) + " to " +
           Seconds(static_cast<double>(segment.ullTo), rate) + ": " + line;
  }
  return "at " + Seconds(static_cast<double>(segment.ullFrom), rate) + ": " + line;
}

std::vector<std::string> SegmentLines(const Segment& segment, const CaptureFormat& format,
                                      ULONGLONG ullSignalFrames, bool bRestExact) {
  // Only an alteration that covers the signal from its first frame to its end is split into lines;
  // everything else stays one line with its time.
  if (segment.happened != Happened::kAltered || segment.ullFrom != 0 ||
      segment.ullTo != ullSignalFrames)
    return {SegmentLine(segment, format, ullSignalFrames, bRestExact)};
  const Words words(segment, format);
  std::vector<std::string> lines = words.Parts();
  // An alteration without any listed change gives no parts, and back() on an empty vector is
  // undefined.
  if (!lines.empty()) lines.back() += words.Residual();
  return lines;
}

LoopbackVerdict Verdict(const Timeline& timeline, const CheckSignal& sent, ULONGLONG identical,
                        std::optional<std::int64_t> delay) {
  const CaptureFormat& format = sent.Format();
  const ULONG rate = format.ulSamplesPerSec;
  LoopbackVerdict verdict;
  const std::string delayWords =
      delay ? "path delay " + std::to_string(*delay) + " frames (" +
                  Milliseconds(static_cast<double>(*delay), rate) + ")"
            : "path delay unknown (the capture lost its first frames)";
  const std::string counted = std::to_string(identical);
  // Both tests are needed: the first says that no event was recorded, the second that the
  // identical frames add up to the full signal. Identical stretches that leave part of it
  // uncovered are not enough.
  if (timeline.AllIdentical() && identical == sent.Frames()) {
    verdict.bBitPerfect = true;
    verdict.answer = "bit-perfect: " + FormatName(format) + ", " + counted + " frames identical, " +
                     delayWords + SeedWords(sent);
    return verdict;
  }
  // What came between a lost start and a lost end arrived exact.
  const bool bRestExact = std::all_of(
      timeline.Kept().begin(), timeline.Kept().end(), [](const Segment& s) {
        return s.happened == Happened::kIdentical || s.happened == Happened::kStartMissing ||
               s.happened == Happened::kEndMissing;
      }) && timeline.UnkeptEvents() == 0;
  // These point into the timeline's kept segments, which do not change during the call.
  std::vector<const Segment*> events;
  for (const Segment& s : timeline.Kept())
    if (s.happened != Happened::kIdentical) events.push_back(&s);
  const ULONGLONG total = events.size() + timeline.UnkeptEvents();
  // The limit counts events, not lines. Exactly one event over it is still told in full, since a
  // closing line for it would take as much room: 11 events are all told, 12 give ten and "and 2
  // more events".
  const std::size_t told = total > kMostLines + 1 ? kMostLines : events.size();
  for (std::size_t k = 0; k < told; ++k) {
    for (std::string& line : SegmentLines(*events[k], format, sent.Frames(), bRestExact))
      verdict.findings.push_back(std::move(line));
  }
  if (told < total) verdict.findings.push_back("and " + std::to_string(total - told) + " more events");
  std::string briefs;
  // The kinds include those of events past the storage limit, so the answer can name something
  // that no finding describes.
  for (const Timeline::Kind& kind : timeline.KindsSeen()) {
    const std::string brief = Brief(kind);
    // The search is for a substring, so two kinds with the same brief, such as other frames and
    // glitches, give "samples altered" once. It also drops "resampled" when "resampled or a
    // different clock" is already there; in the opposite order both stay.
    if (briefs.find(brief) == std::string::npos) briefs += (briefs.empty() ? "" : ", ") + brief;
  }
  // Reached without any recorded event, when all segments were identical but their frames fell
  // short of the signal, or when there were no segments at all.
  if (briefs.empty()) briefs = "the samples differ";
  verdict.answer = "not bit-perfect: " + briefs + "; " + FormatName(format) + ", " + counted +
                   " of " + std::to_string(sent.Frames()) + " frames identical, " + delayWords +
                   SeedWords(sent);
  return verdict;
}

LoopbackVerdict Unplaced(const CheckSignal& sent, bool bSound) {
  LoopbackVerdict verdict;
  if (bSound) {
    verdict.findings.push_back(
        "nothing recognisable came back: the capture holds sound, but not the signal that was "
        "sent (other sound, or another check's signal: each run's is its own)");
  } else {
    verdict.findings.push_back("nothing of the signal came back: the capture held only silence");
  }
  verdict.findings.push_back(kWhatToCheck);
  // Only the answer is taken from Unusable(), so that both failures are worded alike; the findings
  // above stay as they are.
  verdict.answer = Unusable(sent, bSound ? "nothing recognisable came back"
                                         : "nothing of the signal came back (only silence)")
                       .answer;
  return verdict;
}

LoopbackVerdict Unusable(const CheckSignal& sent, const std::string& why) {
  LoopbackVerdict verdict;
  // No frame counts or delay are given, as nothing was compared. The seed still tells which signal
  // was sent.
  verdict.answer = "not bit-perfect: " + why + "; " + FormatName(sent.Format()) + SeedWords(sent);
  return verdict;
}
