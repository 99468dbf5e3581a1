// SPDX-License-Identifier: MIT
#include "loopback/loopback_analysis.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>

#include "console/channel_names.h"
#include "loopback/alignment.h"

namespace {

// A source below this gain (-40 dB) is not counted as part of a channel.
constexpr double kLeastSource = 0.01;
// Gains this close to 1 are no level change.
constexpr double kUnityDb = 0.001;
// The frames the channel map and the levels are measured over.
constexpr ULONG kMapFrames = 65536;
// The part of a channel's sound its sources must explain for the channel to
// carry the signal at all.
constexpr double kLeastExplained = 0.1;
// How far a glitch's frames reach around those that are far from the signal.
constexpr ULONG kGlitchReach = 32;

std::string Printed(const char* format, double value) {
  char text[48];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

std::string Decibels(double gain) { return Printed("%+.2f dB", 20 * std::log10(gain)); }

// "45.9 ms"; below 0.1 ms to the microsecond: "0.005 ms".
std::string Milliseconds(double frames, ULONG rate) {
  const double ms = frames * 1000 / rate;
  return Printed(std::abs(ms) < 0.1 && ms != 0 ? "%.3f ms" : "%.1f ms", ms);
}

// "the lowest bit is", "the low 8 bits are".
std::string LowBits(int count) {
  return count == 1 ? "the lowest bit is" : "the low " + std::to_string(count) + " bits are";
}

std::string FormatName(const CaptureFormat& format) {
  return FormatWords(format.ulBitsPerSample, format.ulSamplesPerSec, format.ulChannels);
}

// How one captured channel relates to the sent ones.
struct ChannelPath {
  std::vector<double> gains;   // of each sent channel in it
  std::vector<ULONG> sources;  // the sent channels that count, in their order
  bool bSilent = false;        // nothing but digital zero
  bool bSignal = false;        // its sources explain it
  // With exactly one source: its sign and how exactly it arrived.
  int sign = 1;
  double gain = 0;
};

class Analysis {
 public:
  Analysis(const CheckSignal& signal, std::span<const BYTE> captured, ULONG ulLeadFrames)
      : format_(signal.Format()),
        lead_(ulLeadFrames),
        frames_(signal.Frames()),
        seed_(signal.Seed()) {
    const ULONG channels = format_.ulChannels, bytes = format_.ulBitsPerSample / 8;
    full_ = std::ldexp(1.0, static_cast<int>(format_.ulBitsPerSample) - 1);
    sent_.assign(channels, Channel(frames_));
    for (ULONG c = 0; c < channels; ++c)
      for (ULONG f = 0; f < frames_; ++f) sent_[c][f] = signal.Sample(f, c);
    const std::size_t got = captured.size() / (bytes * channels);
    got_.assign(channels, Channel(got));
    const BYTE* in = captured.data();
    for (std::size_t f = 0; f < got; ++f)
      for (ULONG c = 0; c < channels; ++c, in += bytes)
        got_[c][f] = ReadSample(in, format_.ulBitsPerSample);
  }

  LoopbackVerdict Run() {
    if (frames_ == 0) return Unusable("the check signal is empty");
    if (std::all_of(got_.begin(), got_.end(), [](const Channel& c) {
          return std::all_of(c.begin(), c.end(), [](LONG v) { return v == 0; });
        })) {
      Tell("nothing of the signal came back: the capture held only silence");
      TellWhatToCheck();
      return Unusable("nothing of the signal came back (only silence)");
    }
    if (!Place()) {
      Tell(
          "nothing recognisable came back: the capture holds sound, but not the signal that was "
          "sent (other sound, or another check's signal: each run's is its own)");
      TellWhatToCheck();
      return Unusable("nothing recognisable came back");
    }
    FindWhatArrived();
    const ULONG identical = CountIdentical();
    if (identical == frames_) {
      verdict_.bBitPerfect = true;
      verdict_.answer = "bit-perfect: " + FormatName(format_) + ", " + std::to_string(frames_) +
                        " frames identical, " + PathDelay() + Seed();
      return verdict_;
    }
    // Only the start or the end lost: nothing more to tell of the rest.
    if (identical == end_ - first_) {
      TellMissing(true);
      return Answer();
    }
    const bool bSteady = FollowTiming();
    if (bSteady) RefineGains();
    TellChannels();
    // A level is measured at one offset: a capture that drifts has none.
    if (bSteady) TellLevels();
    TellTiming();
    if (bSteady) TellBits();
    TellMissing(false);
    return Answer();
  }

 private:
  // Whether any captured channel carries the signal.
  bool AnySignal() const {
    return std::any_of(paths_.begin(), paths_.end(),
                       [](const ChannelPath& p) { return p.bSignal; });
  }

  std::string Name(ULONG channel) const {
    return format_.ulChannels == 1 ? "the channel" : "channel " + std::to_string(channel + 1);
  }

  void Tell(const std::string& line) { verdict_.findings.push_back(line); }
  void Brief(const std::string& brief) {
    if (std::find(briefs_.begin(), briefs_.end(), brief) == briefs_.end()) briefs_.push_back(brief);
  }

  // A monitor taken before the sink's volume (PipeWire's by default,
  // PulseAudio's for a sink with a hardware volume) never sees that volume,
  // nor what comes after it: the loopbacks that do are named with it.
  void TellWhatToCheck() {
    Tell(
        "check that the capture device is the input the output is looped to (a cable from the "
        "output to the input, snd-aloop, the device's own loopback, or a sound server's monitor "
        "of the output's sink), that it is connected, and that nothing on the way is muted or "
        "turned to 0; a monitor is often taken before the sink's volume and does not see it: "
        "to check the volume and what follows it, capture by a cable, snd-aloop or the "
        "device's own loopback");
  }

  LoopbackVerdict Unusable(const std::string& why) {
    verdict_.answer = "not bit-perfect: " + why + "; " + FormatName(format_) + Seed();
    return verdict_;
  }

  // The answer after the findings, their briefs first.
  LoopbackVerdict Answer() {
    std::string briefs;
    for (const std::string& brief : briefs_) briefs += (briefs.empty() ? "" : ", ") + brief;
    if (briefs.empty()) briefs = "the samples differ";
    verdict_.answer = "not bit-perfect: " + briefs + "; " + FormatName(format_) + ", " +
                      std::to_string(CountIdentical()) + " of " + std::to_string(frames_) +
                      " frames identical, " + PathDelay() + Seed();
    return verdict_;
  }

  // The seed the signal was drawn with, for --seed to play it again.
  std::string Seed() const { return ", seed " + std::to_string(seed_); }

  // Where the signal lies in the capture, in offset_, and which captured
  // channels carry it. Unchanged paths are placed by any stretch that came
  // back exactly; altered ones by correlation, first of the start near the
  // capture's start (most paths deliver within a second, nearly all within
  // kMarkerSearchSeconds), then of stretches from across the whole signal
  // over the whole capture (a path that lost the signal's start).
  bool Place() {
    const ULONG marker = std::min(kMarkerFrames, frames_);
    if (const std::optional<Placement> exact = FindExactly(sent_, got_, marker)) {
      MapChannels(*exact);
      if (AnySignal()) return true;
    }
    const std::size_t rate = format_.ulSamplesPerSec;
    std::vector<std::pair<ULONG, std::size_t>> searches = {
        {0, rate + marker}, {0, kMarkerSearchSeconds * rate + marker}};
    // Each stretch on its own, the first that the capture carries ending
    // the search: a path that lost only the start is placed by the second.
    for (ULONG probe : ProbeStarts(frames_, marker)) searches.push_back({probe, got_[0].size()});
    for (const auto& [probe, window] : searches) {
      if (const std::optional<Placement> found =
              FindByCorrelation(sent_, got_, marker, probe, window)) {
        MapChannels(*found);
        if (AnySignal()) return true;
      }
    }
    return false;
  }

  // Whether `at` is a frame of the capture (every channel holds as many).
  bool Captured(long at) const { return at >= 0 && at < static_cast<long>(got_[0].size()); }

  // Whether captured frame `at` is digital silence on every channel.
  bool SilentAt(long at) const {
    return std::all_of(got_.begin(), got_.end(), [&](const Channel& c) { return c[at] == 0; });
  }

  // Whether frame f of the signal did not come back: where At places it,
  // the capture had not begun or had ended, or was silent.
  bool Lost(ULONG f) const {
    const long at = At(f);
    return !Captured(at) || SilentAt(at);
  }

  // The signal's frames the capture holds something of, [first_, end_),
  // as far as offset_ places them: before them it had not yet begun or was
  // silent (a server that starts a stream late, a converter muted while it
  // locks), after them it had ended or fell silent.
  void FindWhatArrived() {
    segments_ = {{0, offset_}};
    first_ = 0;
    while (first_ < frames_ && Lost(first_)) ++first_;
    while (first_ > 0 && CameBackSilent(first_ - 1)) --first_;
    if (first_ > 0) segments_ = {{0, kNowhere}, {first_, offset_}};
    FindEnd();
  }

  // The end of what came back, once segments_ places every frame; the
  // frames after it are placed nowhere.
  void FindEnd() {
    DropEnd();
    end_ = frames_;
    while (end_ > first_ && Lost(end_ - 1)) --end_;
    while (end_ < frames_ && CameBackSilent(end_)) ++end_;
    if (end_ < frames_) segments_.push_back({end_, kNowhere});
  }

  // Whether frame f of the signal is silence on every channel and came back
  // so: a silent capture there is no sign of a frame lost.
  bool CameBackSilent(ULONG f) const {
    const long at = At(f);
    return Captured(at) && SilentAt(at) &&
           std::all_of(sent_.begin(), sent_.end(), [&](const Channel& c) { return c[f] == 0; });
  }

  // Places the frames after end_ as the segment before them does.
  void DropEnd() {
    if (segments_.size() > 1 && segments_.back().second == kNowhere) segments_.pop_back();
  }

  // "1.70 s"; below a second in milliseconds: "62.5 ms".
  std::string Duration(ULONG frames) const {
    const ULONG rate = format_.ulSamplesPerSec;
    return frames >= rate ? Printed("%.2f s", static_cast<double>(frames) / rate)
                          : Milliseconds(frames, rate);
  }

  static std::string FrameCount(ULONG frames) {
    return std::to_string(frames) + (frames == 1 ? " frame" : " frames");
  }

  // The signal's start and end that did not come back, and when what came
  // between them is exact, that it is.
  void TellMissing(bool bRestExact) {
    const std::string rest = "; the rest is bit-perfect";
    if (first_ > 0) {
      Tell("the first " + Duration(first_) + " (" + FrameCount(first_) + ") did not come back" +
           (bRestExact && end_ == frames_ ? rest : ""));
      Brief("start missing");
    }
    if (end_ < frames_) {
      Tell("the last " + Duration(frames_ - end_) + " (" + FrameCount(frames_ - end_) +
           ") did not come back" + (bRestExact ? rest : ""));
      Brief("end missing");
    }
  }

  std::string PathDelay() const {
    const double delay = static_cast<double>(offset_) - lead_;
    // Frames lost from the capture's own start leave it short of the frames
    // the delay is counted from.
    if (delay < 0) return "path delay unknown (the capture lost its first frames)";
    return "path delay " + Printed("%.0f", delay) + " frames (" +
           Milliseconds(delay, format_.ulSamplesPerSec) + ")";
  }

  // The gains of the sent channels in captured channel j, by least squares
  // over `frames` frames of the signal from `from`, each found in the
  // capture by `at` (given the frame's count from `from`).
  template <typename At>
  std::vector<double> FitGains(ULONG j, ULONG frames, At at, ULONG from = 0) const {
    const ULONG channels = format_.ulChannels;
    // The normal equations, the sent channels' products beside what they
    // have in common with the captured one; solved by elimination.
    std::vector<std::vector<double>> system(channels, std::vector<double>(channels + 1, 0.0));
    for (ULONG f = 0; f < frames; ++f) {
      const long position = at(f);
      if (!Captured(position)) continue;
      const double y = got_[j][position];
      for (ULONG a = 0; a < channels; ++a) {
        const double x = sent_[a][from + f];
        for (ULONG b = a; b < channels; ++b) system[a][b] += x * sent_[b][from + f];
        system[a][channels] += x * y;
      }
    }
    for (ULONG a = 0; a < channels; ++a)
      for (ULONG b = 0; b < a; ++b) system[a][b] = system[b][a];
    for (ULONG a = 0; a < channels; ++a) {
      const double pivot = system[a][a];
      if (pivot == 0) continue;
      for (ULONG r = 0; r < channels; ++r) {
        if (r == a) continue;
        const double factor = system[r][a] / pivot;
        for (ULONG c = a; c <= channels; ++c) system[r][c] -= factor * system[a][c];
      }
    }
    std::vector<double> gains(channels, 0.0);
    for (ULONG a = 0; a < channels; ++a)
      gains[a] = system[a][a] != 0 ? system[a][channels] / system[a][a] : 0;
    return gains;
  }

  // Which sent channels each captured one carries, over the stretch of the
  // signal it was placed by, and offset_.
  void MapChannels(const Placement& placement) {
    offset_ = placement.offset;
    const ULONG channels = format_.ulChannels;
    const ULONG from = placement.ulFound;
    const auto captured = static_cast<long>(got_[0].size());
    ULONG frames = 0;
    while (frames < kMarkerFrames && from + frames < frames_ &&
           offset_ + static_cast<long>(from + frames) < captured)
      ++frames;
    const auto at = [&](ULONG f) { return offset_ + static_cast<long>(from + f); };
    paths_.assign(channels, {});
    for (ULONG j = 0; j < channels; ++j) {
      ChannelPath& path = paths_[j];
      path.bSilent = std::all_of(got_[j].begin(), got_[j].end(), [](LONG v) { return v == 0; });
      path.gains = FitGains(j, frames, at, from);
      double own = 0, explained = 0;
      for (ULONG f = 0; f < frames; ++f) {
        const double y = got_[j][at(f)];
        double fit = 0;
        for (ULONG i = 0; i < channels; ++i) fit += path.gains[i] * sent_[i][from + f];
        own += y * y;
        explained += (y - fit) * (y - fit);
      }
      explained = own - explained;
      const double strongest =
          std::abs(*std::max_element(path.gains.begin(), path.gains.end(),
                                     [](double a, double b) { return std::abs(a) < std::abs(b); }));
      path.bSignal = own > 0 && explained >= kLeastExplained * own;
      for (ULONG i = 0; i < channels && path.bSignal; ++i) {
        if (std::abs(path.gains[i]) >= kLeastSource && std::abs(path.gains[i]) >= 0.1 * strongest) {
          path.sources.push_back(i);
        }
      }
      SetSign(path);
    }
  }

  static void SetSign(ChannelPath& path) {
    if (path.sources.size() != 1) return;
    const double gain = path.gains[path.sources[0]];
    path.sign = gain < 0 ? -1 : 1;
    path.gain = std::abs(gain);
  }

  // The gains again over the whole signal, once its frames are found, and
  // once more without the frames far from that fit (a glitch, a burst of
  // silence on the way), which would tilt a level.
  void RefineGains() {
    const double tolerance = full_ / 64;
    for (ULONG j = 0; j < format_.ulChannels; ++j) {
      if (paths_[j].sources.empty()) continue;
      const std::vector<double> first = FitGains(j, frames_, [&](ULONG f) { return At(f); });
      paths_[j].gains = FitGains(j, frames_, [&](ULONG f) -> long {
        const long at = At(f);
        if (!Captured(at)) return -1;
        double fit = 0;
        for (ULONG i = 0; i < format_.ulChannels; ++i) fit += first[i] * sent_[i][f];
        return std::abs(got_[j][at] - fit) <= tolerance ? at : -1;
      });
      SetSign(paths_[j]);
    }
  }

  void TellChannels() {
    const ULONG channels = format_.ulChannels;
    for (ULONG j = 0; j < channels; ++j) {
      const ChannelPath& path = paths_[j];
      if (path.bSilent) {
        Tell(Name(j) +
             " came back silent: nothing arrived on it (a muted, unconnected or unrouted channel)");
        Brief("channel silent");
      } else if (!path.bSignal) {
        Tell(Name(j) + " carries nothing of the signal: it holds some other sound");
        Brief("channel lost");
      }
    }
    // Moved channels: a swap when two trade places.
    for (ULONG j = 0; j < channels; ++j) {
      const ChannelPath& path = paths_[j];
      if (path.sources.size() != 1 || path.sources[0] == j) continue;
      const ULONG i = path.sources[0];
      const bool bSwap = i < channels && paths_[i].sources.size() == 1 && paths_[i].sources[0] == j;
      if (bSwap && i < j) continue;  // told with its partner
      if (bSwap) {
        Tell("channels " + std::to_string(j + 1) + " and " + std::to_string(i + 1) +
             " are swapped: " + Name(i) + " came back on " + Name(j) + " and " + Name(j) + " on " +
             Name(i) + " (a channel map, or cables crossed)");
        Brief("channels swapped");
      } else {
        Tell(Name(i) + " came back on " + Name(j) + " (a channel map, or cables crossed)");
        Brief("channels moved");
      }
    }
    for (ULONG j = 0; j < channels; ++j) {
      if (paths_[j].sources.size() != 1 || paths_[j].sign > 0) continue;
      Tell(Name(j) +
           " is inverted: its polarity is reversed (a phase switch, an inverting stage, "
           "or swapped wires of a balanced cable)");
      Brief("channel inverted");
    }
    for (ULONG j = 0; j < channels; ++j) {
      const ChannelPath& path = paths_[j];
      if (path.sources.size() < 2) continue;
      std::string parts;
      for (ULONG i : path.sources) {
        parts += (parts.empty() ? "" : " and ") + Name(i) + " (" +
                 Decibels(std::abs(path.gains[i])) + (path.gains[i] < 0 ? ", inverted" : "") + ")";
      }
      Tell(Name(j) + " carries " + parts +
           " mixed together (a mono downmix, or a channel mix in the path)");
      Brief("channels mixed");
    }
  }

  void TellLevels() {
    std::vector<ULONG> changed;
    for (ULONG j = 0; j < format_.ulChannels; ++j) {
      const ChannelPath& path = paths_[j];
      if (path.sources.size() == 1 && std::abs(20 * std::log10(path.gain)) >= kUnityDb)
        changed.push_back(j);
    }
    if (changed.empty()) return;
    std::string levels;
    const double first = paths_[changed[0]].gain;
    const bool bSame = changed.size() == format_.ulChannels &&
                       std::all_of(changed.begin(), changed.end(), [&](ULONG j) {
                         return std::abs(20 * std::log10(paths_[j].gain / first)) < 0.005;
                       });
    if (format_.ulChannels == 1) {
      levels = "level " + Decibels(first);
    } else if (bSame) {
      levels = "level " + Decibels(first) + " on every channel";
    } else {
      for (ULONG j : changed)
        levels += (levels.empty() ? "level " : ", ") + Decibels(paths_[j].gain) + " on " + Name(j);
    }
    const bool bLouder =
        std::any_of(changed.begin(), changed.end(), [&](ULONG j) { return paths_[j].gain > 1; });
    Tell(levels + (bLouder ? ": a gain stage in the path changes the level"
                           : ": a volume control is not at 100%"));
    Brief("level changed");
  }

  // The channel the timing is followed on: the strongest one with one source.
  std::optional<ULONG> TimingChannel() const {
    std::optional<ULONG> best;
    for (ULONG j = 0; j < format_.ulChannels; ++j) {
      if (paths_[j].sources.empty()) continue;
      if (!best || std::abs(paths_[j].gains[paths_[j].sources[0]]) >
                       std::abs(paths_[*best].gains[paths_[*best].sources[0]]))
        best = j;
    }
    return best;
  }

  // The expected value of a captured channel with one source, at frame f.
  LONG Expected(ULONG j, ULONG f) const {
    const ChannelPath& path = paths_[j];
    const double value = path.sign * static_cast<double>(sent_[path.sources[0]][f]);
    return static_cast<LONG>(std::clamp(value, -full_, full_ - 1));
  }

  // Follows the blocks' offsets, for frames dropped or repeated or a drift
  // (told by TellTiming). True when the capture follows the signal frame for
  // frame, in segments_, so that its samples can be compared.
  bool FollowTiming() {
    // The changes' segments go before the end's (At takes the last begun),
    // which is found again after them.
    DropEnd();
    const std::optional<ULONG> channel = TimingChannel();
    if (!channel) {
      FindEnd();
      return false;
    }
    const ChannelPath& path = paths_[*channel];
    const ULONG source = path.sources[0];
    const int sign = path.gains[source] < 0 ? -1 : 1;
    const std::vector<BlockOffset> blocks =
        FollowBlocks(sent_[source], sign, got_[*channel], offset_, first_, end_);
    if (blocks.size() < 2) {
      FindEnd();
      return true;
    }
    const ULONG rate = format_.ulSamplesPerSec;
    // Whole offsets but for a few blocks, those across a change (two peaks,
    // one frame apart, look like one between them): frames dropped or repeated.
    std::vector<BlockOffset> whole;
    for (const BlockOffset& b : blocks) {
      if (b.bSharp && std::abs(b.offset - std::round(b.offset)) < 0.05) whole.push_back(b);
    }
    if (whole.size() * 5 >= blocks.size() * 4) {
      long before = offset_;
      ULONG from = first_;
      for (const BlockOffset& b : whole) {
        const long after = std::lround(b.offset);
        if (after != before) {
          const ULONG at = WhereOffsetChanges(*channel, before, from, b.ulStart + kBlockFrames);
          const long count = std::labs(after - before);
          // The frames dropped are nowhere in the capture.
          if (after < before) segments_.push_back({at, kNowhere});
          segments_.push_back({after < before ? at + static_cast<ULONG>(count) : at, after});
          const std::string frames = std::to_string(count) + (count == 1 ? " frame" : " frames");
          const std::string where = Printed("%.3f s", static_cast<double>(at) / rate);
          const std::string length = Milliseconds(static_cast<double>(count), rate);
          if (after < before) {
            timing_.push_back({frames + " dropped " + where + " into the check (" + length +
                                   " of the signal lost: an underrun or overrun on the way)",
                               "frames dropped"});
          } else {
            timing_.push_back({frames + " repeated " + where + " into the check (" + length +
                                   " inserted: an underrun or a buffer played twice on the way)",
                               "frames repeated"});
          }
        }
        before = after;
        from = b.ulStart;
      }
      FindEnd();
      return true;
    }
    // A drifting capture has no one place for its end.
    end_ = frames_;
    // The drift is the typical step from block to block (the median: a
    // jump on the way does not tilt it); a step far from it is a jump,
    // frames dropped or repeated on top of the drift.
    std::vector<double> steps;
    for (std::size_t k = 1; k < blocks.size(); ++k)
      steps.push_back(blocks[k].offset - blocks[k - 1].offset);
    std::vector<double> sorted = steps;
    std::nth_element(sorted.begin(), sorted.begin() + sorted.size() / 2, sorted.end());
    const double typical = sorted[sorted.size() / 2];
    // The slope of a least-squares line through the offsets, the jumps taken out.
    double sumT = 0, sumO = 0, sumTT = 0, sumTO = 0, jumped = 0;
    for (std::size_t k = 0; k < blocks.size(); ++k) {
      if (k > 0) jumped += static_cast<double>(std::lround(steps[k - 1] - typical));
      const double t = blocks[k].ulStart, o = blocks[k].offset - jumped;
      sumT += t;
      sumO += o;
      sumTT += t * t;
      sumTO += t * o;
    }
    const double n = static_cast<double>(blocks.size());
    const double slope = (n * sumTO - sumT * sumO) / (n * sumTT - sumT * sumT);
    const double span = static_cast<double>(blocks.back().ulStart - blocks.front().ulStart);
    const double drift = slope * span;
    if (std::abs(drift) >= 0.5) {
      timing_.push_back(
          {"resampled or a different clock: the capture is not the signal at any single offset; it "
           "drifts by " +
               Printed("%+.1f", drift) + " frames over " + Printed("%.1f", span / rate) +
               " s (ratio " + Printed("%.7f", 1 + slope) + ", " + Printed("%+.1f", slope * 1e6) +
               " ppm: the input runs on another clock than the output, or a resampler adapts the "
               "rate)",
           "resampled or a different clock"});
    } else {
      double mean = 0;
      for (const BlockOffset& b : blocks) mean += b.offset;
      timing_.push_back(
          {"resampled: the capture lies between the sent frames (at an offset of " +
               Printed("%.2f",
                       mean / static_cast<double>(blocks.size()) - static_cast<double>(offset_)) +
               " frames from the nearest), a sample rate conversion or a filter is in the path",
           "resampled"});
    }
    for (std::size_t k = 0; k < steps.size(); ++k) {
      const long jump = std::lround(steps[k] - typical);
      if (jump == 0) continue;
      const long count = std::labs(jump);
      const std::string frames = std::to_string(count) + (count == 1 ? " frame" : " frames");
      const std::string where =
          Printed("%.2f s", static_cast<double>(blocks[k + 1].ulStart) / rate);
      timing_.push_back({"about " + frames + (jump < 0 ? " dropped" : " repeated") + " near " +
                             where + " into the check, besides the drift",
                         jump < 0 ? "frames dropped" : "frames repeated"});
    }
    return false;
  }

  void TellTiming() {
    for (const auto& [line, brief] : timing_) {
      Tell(line);
      Brief(brief);
    }
  }

  // The first frame in [from, to) of the signal where `channel` no longer
  // follows it at `offset`.
  ULONG WhereOffsetChanges(ULONG channel, long offset, ULONG from, ULONG to) const {
    const double tolerance = full_ / 128;
    const double gain = paths_[channel].sources.size() == 1 ? paths_[channel].gain : 1;
    for (ULONG f = from; f < std::min(to, frames_); ++f) {
      const long at = offset + static_cast<long>(f);
      if (at < 0 || at >= static_cast<long>(got_[channel].size())) return f;
      if (std::abs(got_[channel][at] - gain * Expected(channel, f)) > tolerance) return f;
    }
    return from;
  }

  // Where frame f of the signal lies in the capture; -1 where it does not.
  long At(ULONG f) const {
    long offset = segments_[0].second;
    for (const auto& [start, later] : segments_) {
      if (f >= start) offset = later;
    }
    return offset == kNowhere ? -1 : offset + static_cast<long>(f);
  }

  ULONG CountIdentical() const {
    ULONG same = 0;
    for (ULONG f = 0; f < frames_; ++f) {
      const long at = At(f);
      if (!Captured(at)) continue;
      bool bSame = true;
      for (ULONG c = 0; c < format_.ulChannels && bSame; ++c) bSame = got_[c][at] == sent_[c][f];
      same += bSame ? 1 : 0;
    }
    return same;
  }

  // What became of the bits of each channel that came back whole and at its
  // level. Frames far from what was sent, when they are few (a glitch on the
  // way: a burst of silence or of other frames), are told apart from what
  // the rest says of the bits.
  void TellBits() {
    const ULONG bits = format_.ulBitsPerSample;
    const std::uint32_t mask = bits == 32 ? 0xFFFFFFFFU : (1U << bits) - 1;
    const double farOff = full_ / 64;
    for (ULONG j = 0; j < format_.ulChannels; ++j) {
      const ChannelPath& path = paths_[j];
      if (path.sources.size() != 1 || std::abs(20 * std::log10(path.gain)) >= kUnityDb) continue;
      struct Tally {
        std::int64_t largest = 0;
        ULONG changed = 0, compared = 0;
        std::uint32_t gotBits = 0, sentBits = 0;
        ULONG first = 0;
      } near, far;
      // Runs of far frames, those less than kGlitchReach apart joined: a
      // glitch's small samples between its far ones are part of it. Those
      // within kGlitchReach of a run, which may be its small edges, are left
      // out of what the rest says of the bits.
      std::vector<bool> glitch(frames_, false), edge(frames_, false);
      std::optional<ULONG> lastFar;
      for (ULONG f = 0; f < frames_; ++f) {
        const long at = At(f);
        if (!Captured(at)) continue;
        if (std::abs(got_[j][at] - static_cast<double>(Expected(j, f))) <= farOff) continue;
        const ULONG from = lastFar && f - *lastFar <= kGlitchReach ? *lastFar : f;
        std::fill(glitch.begin() + from, glitch.begin() + f + 1, true);
        std::fill(edge.begin() + (f > kGlitchReach ? f - kGlitchReach : 0),
                  edge.begin() + std::min(frames_, f + kGlitchReach + 1), true);
        lastFar = f;
      }
      for (ULONG f = 0; f < frames_; ++f) {
        const long at = At(f);
        if (!Captured(at)) continue;
        const LONG expected = Expected(j, f), value = got_[j][at];
        const std::int64_t difference = std::int64_t{value} - expected;
        if (edge[f] && !glitch[f]) continue;
        Tally& tally = glitch[f] ? far : near;
        if (tally.changed == 0) tally.first = f;
        tally.largest = std::max(tally.largest, std::abs(difference));
        tally.changed += difference != 0 ? 1 : 0;
        ++tally.compared;
        tally.gotBits |= static_cast<std::uint32_t>(value) & mask;
        tally.sentBits |= static_cast<std::uint32_t>(expected) & mask;
      }
      const ULONG compared = near.compared + far.compared;
      if (far.changed > compared / 10) {
        Tell("samples altered on " + Name(j) + " in " + std::to_string(near.changed + far.changed) +
             " of " + std::to_string(compared) + " frames, by up to " +
             Printed("%.1f%%", 100.0 * static_cast<double>(far.largest) / full_) +
             " of full scale (a filter, an effect or a resampler in the path)");
        Brief("samples altered");
        continue;
      }
      if (far.changed != 0) {
        Tell(std::to_string(far.compared) + (far.compared == 1 ? " frame on " : " frames on ") +
             Name(j) + " came back as other sound, from " +
             Printed("%.3f s", static_cast<double>(far.first) / format_.ulSamplesPerSec) +
             " into the check (a glitch on the way: a burst of silence or of other frames)");
        Brief("samples altered");
      }
      if (near.changed == 0) continue;
      const int zeroGot =
          near.gotBits == 0 ? static_cast<int>(bits) : std::countr_zero(near.gotBits);
      const int zeroSent =
          near.sentBits == 0 ? static_cast<int>(bits) : std::countr_zero(near.sentBits);
      const int altered = std::bit_width(static_cast<std::uint64_t>(near.largest));
      const std::string top =
          std::to_string(static_cast<int>(bits) - (zeroGot > zeroSent ? zeroGot : altered));
      if (zeroGot > zeroSent && near.largest < (std::int64_t{1} << zeroGot)) {
        Tell("fewer bits on " + Name(j) + ": only the top " + top + " bits arrive, " +
             LowBits(zeroGot) + " always 0 (a stage in the path carries " + top + "-bit samples)");
        Brief("fewer bits");
      } else {
        Tell("low bits changed on " + Name(j) + ": the top " + top + " bits arrive as sent, " +
             LowBits(altered) + " altered in " + std::to_string(near.changed) + " of " +
             std::to_string(near.compared) + " frames, by up to " + std::to_string(near.largest) +
             " (floating-point mixing, dither, or a volume a step below 100%)");
        Brief("low bits changed");
      }
    }
  }

  CaptureFormat format_;
  double lead_;
  ULONG frames_;
  ULONGLONG seed_;
  double full_ = 0;
  std::vector<Channel> sent_, got_;
  std::vector<ChannelPath> paths_;
  long offset_ = 0;
  // The signal's frames that came back in some form.
  ULONG first_ = 0, end_ = 0;
  // From each first frame of the signal on, where it lies in the capture
  // (less the frame), or kNowhere.
  static constexpr long kNowhere = std::numeric_limits<long>::min();
  std::vector<std::pair<ULONG, long>> segments_;
  std::vector<std::pair<std::string, std::string>> timing_;  // a line and its brief
  LoopbackVerdict verdict_;
  std::vector<std::string> briefs_;
};

}  // namespace

LoopbackVerdict AnalyseLoopback(const CheckSignal& sent, std::span<const BYTE> captured,
                                ULONG ulLeadFrames) {
  return Analysis(sent, captured, ulLeadFrames).Run();
}
