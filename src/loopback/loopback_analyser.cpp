// SPDX-License-Identifier: MIT
#include "loopback/loopback_analyser.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <optional>
#include <utility>

#include "loopback/alignment.h"
#include "loopback/capture_window.h"
#include "loopback/inexact_path.h"
#include "loopback/path_model.h"
#include "loopback/timeline_words.h"

namespace {

// The frames a stretch of the capture is placed by.
constexpr ULONG kStretch = kMarkerFrames;
// Frames that must match again, one after another, for the signal to be
// followed again after frames that did not.
constexpr std::int64_t kResumeFrames = 32;
// The part of a stretch's frames that must match for a placement to hold.
constexpr double kLeastMatching = 0.9;
// Frames that differ from what was sent by less than this part of full
// scale on every channel still follow the signal: they are told by what
// they change (a level, the low bits, sound mixed in), not as lost.
constexpr double kNearPart = 1.0 / 32;
// Captured sound left over, beyond this part of full scale (-72 dB) and
// beyond kOtherSoundCodes (rounding to a gain leaves a third of a code), is
// other sound; below it, a change of the low bits.
constexpr double kOtherSoundPart = 1.0 / 4096;
constexpr double kOtherSoundCodes = 2;
// A level told, in dB: what shows at 0.0001 dB.
constexpr double kLeastLevel = 0.00005;

// What a stretch of the followed signal came back as, per channel.
struct StretchTally {
  double predictedSquares = 0, residualSquares = 0;
  // Of the samples not held at a limit: the prediction before rounding
  // times what came back, its square, and what came back squared, which
  // give the level of the stretch against the model's.
  double predictedTimesGot = 0, predictedSquaresUnheld = 0, gotSquaresUnheld = 0;
  ULONGLONG changed = 0, clipped = 0, frames = 0, sound = 0, far = 0;
  std::int64_t largest = 0;
  LONG heldAt = 0;
  std::uint32_t gotBits = 0, sentBits = 0;
};

// A change of captured channel `channel`, its figures to be filled in.
Alteration Of(Change change, ULONG channel) {
  Alteration alteration;
  alteration.change = change;
  alteration.channel = channel;
  return alteration;
}

}  // namespace

class LoopbackAnalyser::Follower {
 public:
  explicit Follower(const CheckSignal& sent)
      : signal_(sent),
        format_(sent.Format()),
        channels_(format_.ulChannels),
        frames_(static_cast<std::int64_t>(sent.Frames())),
        full_(std::ldexp(1.0, static_cast<int>(format_.ulBitsPerSample) - 1)),
        window_(channels_, format_.ulBitsPerSample),
        sentAt_([this](std::int64_t f, ULONG i) { return Sent(f, i); }),
        gotAt_([this](std::int64_t c, ULONG j) { return window_.At(c, j); }) {}

  void Mark(ULONG ulCapturedFrames) { lead_ = ulCapturedFrames; }

  void Feed(std::span<const BYTE> frames) {
    const std::int64_t before = window_.End();
    window_.Append(frames);
    for (std::int64_t c = before; c < window_.End() && !bSound_; ++c) bSound_ = !window_.Silent(c);
    Run(false);
  }

  std::vector<std::string> TakeNews() { return std::exchange(news_, {}); }

  LoopbackVerdict Finish() {
    Run(true);
    if (frames_ == 0) return Unusable(signal_, "the check signal is empty");
    if (state_ == State::kSeeking) return Unplaced(signal_, bSound_);
    if (state_ == State::kFollowing) {
      CloseSteady(f_);
    } else if (state_ == State::kDrifting) {
      CloseDrifting();
    } else {
      CloseLost();
    }
    if (f_ < frames_ && state_ == State::kFollowing) Emit(Ending(f_));
    state_ = State::kDone;
    // Frames lost from the capture's own start leave it short of the frames
    // the delay is counted from.
    const std::int64_t delay = placedAt_ - lead_;
    return Verdict(timeline_, signal_, identical_,
                   delay >= 0 ? std::optional<std::int64_t>(delay) : std::nullopt);
  }

  const Timeline& TheTimeline() const { return timeline_; }

 private:
  // Drifting: following a path that alters the samples, block by block.
  enum class State { kSeeking, kFollowing, kDrifting, kLost, kDone };

  // The sent sample, silence after the signal's end (the lead-in before it).
  LONG Sent(std::int64_t f, ULONG i) const { return f < frames_ ? signal_.Sample(f, i) : 0; }

  void Run(bool bFinal) {
    if (state_ == State::kSeeking) Seek(bFinal);
    for (;;) {
      if (state_ == State::kFollowing) Follow();
      if (state_ == State::kDrifting) Drift(bFinal);
      if (state_ != State::kLost || !Wander(bFinal)) break;
    }
  }

  // --- Finding the signal ---

  // Looks for the signal by the first stretch of sound that has not yet
  // been tried, once the capture holds the whole stretch (or all there is).
  void Seek(bool bFinal) {
    while (state_ == State::kSeeking) {
      while (soundAt_ < window_.End() && window_.Silent(soundAt_)) ++soundAt_;
      // A block's silence before the sound is kept: the first block's
      // offset is measured within it.
      window_.DropBefore(soundAt_ - kBlockFrames);
      const std::int64_t held = window_.End() - soundAt_;
      if (held < kStretch && !(bFinal && held >= kResumeFrames)) return;
      const auto length = static_cast<ULONG>(std::min<std::int64_t>(held, kStretch));
      if (Place(soundAt_, length)) return;
      // Tried again further on, by ever longer steps (a capture of other
      // sound costs no more than a few searches a second).
      soundAt_ += std::max<std::int64_t>(length, seekStep_);
      seekStep_ = std::min<std::int64_t>(2 * seekStep_, format_.ulSamplesPerSec);
      if (bFinal && held < kStretch) return;
    }
  }

  // The signal's frames a capture stretch from capture frame `at` is looked
  // for in: around where the lead says it should lie, in the lead-in too.
  std::pair<std::int64_t, std::int64_t> SearchRange(std::int64_t at, ULONG length) const {
    const std::int64_t reach = kMarkerSearchSeconds * std::int64_t{format_.ulSamplesPerSec};
    const std::int64_t guess = at - lead_;
    const std::int64_t low = std::clamp<std::int64_t>(guess - reach, -std::int64_t{format_.ulSamplesPerSec}, frames_);
    const std::int64_t high = std::clamp<std::int64_t>(guess + reach + length, low, frames_);
    return {low, high};
  }

  bool Place(std::int64_t at, ULONG length) {
    const auto [low, high] = SearchRange(at, length);
    std::optional<std::int64_t> found = FoundExactly(at, length, low, high);
    if (!found) found = FoundByCorrelation(at, length, low, high);
    if (!found) return false;
    std::int64_t offset = at - *found;
    PathModel model(channels_, full_, sentAt_, gotAt_, *found, offset, length);
    Rebase(model, offset);
    if (!model.AnySignal()) return false;
    offset_ = offset;
    placedAt_ = offset;
    // Frames before the capture's first were never captured, those before
    // the stretch came back silent.
    start_ = std::max<std::int64_t>(0, at - offset_);
    const bool bKept = Matching(*found, offset, model, length);
    model_ = std::move(model);
    if (bKept) {
      StartFollowing(start_);
    } else {
      StartDrifting(start_);
    }
    return true;
  }

  // The first signal frame in [low, high) from which the `length` capture
  // frames from `at` are the signal, unchanged.
  std::optional<std::int64_t> FoundExactly(std::int64_t at, ULONG length, std::int64_t low,
                                           std::int64_t high) const {
    for (std::int64_t m = low; m + length <= high; ++m) {
      if (Sent(m, 0) != window_.At(at, 0)) continue;
      bool bSame = true;
      for (ULONG k = 0; k < length && bSame; ++k)
        for (ULONG c = 0; c < channels_ && bSame; ++c) bSame = Sent(m + k, c) == window_.At(at + k, c);
      if (bSame) return m;
    }
    return std::nullopt;
  }

  // The signal frame in [low, high) whose stretch correlates best with the
  // `length` capture frames from `at`, over every pair of channels.
  std::optional<std::int64_t> FoundByCorrelation(std::int64_t at, ULONG length, std::int64_t low,
                                                 std::int64_t high) const {
    if (high - low < length) return std::nullopt;
    std::vector<Channel> got(channels_, Channel(length)), sent(channels_, Channel(high - low));
    for (ULONG c = 0; c < channels_; ++c) {
      for (ULONG k = 0; k < length; ++k) got[c][k] = window_.At(at + k, c);
      for (std::int64_t m = low; m < high; ++m) sent[c][m - low] = Sent(m, c);
    }
    // The capture's stretch is the pattern, the signal what it is looked for in.
    const std::optional<Placement> placement =
        FindByCorrelation(got, sent, length, 0, sent[0].size());
    if (!placement) return std::nullopt;
    return low + placement->offset;
  }

  // Makes the first channel that carries the signal the one the others'
  // lags are counted from, and the offset its own.
  static void Rebase(PathModel& model, std::int64_t& offset) {
    for (const ChannelModel& m : model.Channels()) {
      if (!m.bSignal) continue;
      const int base = m.lag;
      offset += base;
      model.ShiftLags(-base);
      return;
    }
  }

  // --- Following it ---

  // Whether the stretch of `length` frames from signal frame `from` lies at
  // `offset` as `model` says, frame for frame (but for a few).
  bool Matching(std::int64_t from, std::int64_t offset, const PathModel& model,
                ULONG length) const {
    ULONG matching = 0;
    for (ULONG k = 0; k < length; ++k) matching += Near(from + k, offset, model) ? 1 : 0;
    return matching >= kLeastMatching * length;
  }

  void StartFollowing(std::int64_t from) {
    state_ = State::kFollowing;
    f_ = from;
    segmentFrom_ = from;
    runFrom_.reset();
    identity_ = model_.Identity();
    tallies_.assign(channels_, {});
  }

  // Whether signal frame f lies in the capture at `offset` as `model` says
  // it should, within kNearPart of full scale on every channel that carries
  // the signal (what one that does not holds is told by its tally).
  bool Near(std::int64_t f, std::int64_t offset, const PathModel& model) const {
    const std::int64_t at = f + offset;
    for (ULONG j = 0; j < channels_; ++j) {
      if (!model.Channels()[j].bSignal) continue;
      const double expected = model.Rounded(model.Predicted(j, f, sentAt_));
      if (std::abs(window_.At(at, j) - expected) > kNearPart * full_) return false;
    }
    return true;
  }

  // Follows the signal frame by frame at offset_ through what the capture
  // holds, until it ends or a frame lies far from what was sent.
  void Follow() {
    while (f_ < frames_ && window_.Holds(f_ + offset_)) {
      const std::int64_t at = f_ + offset_;
      if (!Near(f_, offset_, model_)) {
        Lose(f_);
        return;
      }
      bool bSame = true;
      for (ULONG j = 0; j < channels_ && bSame; ++j) bSame = window_.At(at, j) == Sent(f_, j);
      identical_ += bSame ? 1 : 0;
      if (identity_) {
        if (!bSame) {
          if (!runFrom_) {
            if (f_ > segmentFrom_) Emit(Plain(segmentFrom_, f_, Happened::kIdentical));
            runFrom_ = f_;
            tallies_.assign(channels_, {});
          }
          lastChanged_ = f_;
        } else if (runFrom_ && f_ - lastChanged_ > JoinFrames()) {
          EmitRun();
          segmentFrom_ = lastChanged_ + 1;
        }
        if (runFrom_ && !bSame) TallyUpTo(f_);
      } else {
        Tally(f_, at);
      }
      ++f_;
      window_.DropBefore(at - JoinFrames() - kResumeFrames);
    }
  }

  // Identical frames between two changed ones closer than this (50 ms)
  // leave them one stretch.
  std::int64_t JoinFrames() const { return format_.ulSamplesPerSec / 20; }

  // The frames of the open run of changed frames from the last tallied to
  // f, all tallied.
  void TallyUpTo(std::int64_t f) {
    for (std::int64_t g = std::max(tallied_, *runFrom_); g <= f; ++g) Tally(g, g + offset_);
    tallied_ = f + 1;
  }

  void Tally(std::int64_t f, std::int64_t at) {
    const std::uint32_t mask = format_.ulBitsPerSample == 32
                                   ? 0xFFFFFFFFU
                                   : (1U << format_.ulBitsPerSample) - 1;
    for (ULONG j = 0; j < channels_; ++j) {
      StretchTally& t = tallies_[j];
      const double predicted = model_.Predicted(j, f, sentAt_);
      const LONG expected = model_.Rounded(predicted), got = window_.At(at, j);
      const std::int64_t difference = std::int64_t{got} - expected;
      ++t.frames;
      t.sound += got != 0 ? 1 : 0;
      const bool bHeld = model_.Beyond(predicted) && (got >= full_ - 1 || got <= -full_);
      if (bHeld) {
        ++t.clipped;
        t.heldAt = std::max<LONG>(t.heldAt, std::abs(got == -full_ ? got + 1 : got));
      } else {
        t.predictedTimesGot += predicted * got;
        t.predictedSquaresUnheld += predicted * predicted;
        t.gotSquaresUnheld += static_cast<double>(got) * got;
      }
      t.predictedSquares += static_cast<double>(expected) * expected;
      t.residualSquares += static_cast<double>(difference) * static_cast<double>(difference);
      t.changed += difference != 0 ? 1 : 0;
      t.largest = std::max(t.largest, std::abs(difference));
      t.gotBits |= static_cast<std::uint32_t>(got) & mask;
      t.sentBits |= static_cast<std::uint32_t>(expected) & mask;
    }
  }

  void EmitRun() {
    Segment segment = Plain(*runFrom_, lastChanged_ + 1, Happened::kAltered);
    Describe(segment);
    Emit(std::move(segment));
    runFrom_.reset();
  }

  // Ends the steady stretch being followed before signal frame `to`.
  void CloseSteady(std::int64_t to) {
    if (identity_) {
      if (runFrom_) {
        EmitRun();
        segmentFrom_ = lastChanged_ + 1;
      }
      if (to > segmentFrom_) Emit(Plain(segmentFrom_, to, Happened::kIdentical));
    } else if (to > segmentFrom_) {
      Segment segment = Plain(segmentFrom_, to, Happened::kAltered);
      Describe(segment);
      Emit(std::move(segment));
    }
    segmentFrom_ = to;
  }

  // What the model and the tallies say of the stretch: the changes, in the
  // order they are told.
  void Describe(Segment& segment) const {
    std::vector<Alteration>& out = segment.alterations;
    double predicted = 0, residual = 0;
    for (ULONG j = 0; j < channels_; ++j) {
      const ChannelModel& m = model_.Channels()[j];
      const StretchTally& t = tallies_[j];
      if (!m.bSignal) {
        out.push_back(Of(t.sound == 0 ? Change::kSilent : Change::kNoSignal, j));
        continue;
      }
      std::vector<ULONG> sources;
      for (ULONG i = 0; i < channels_; ++i)
        if (m.gains[i] != 0) sources.push_back(i);
      // A level other than the model's over the stretch (a volume moved by
      // less than the frames' tolerance since the model was fitted) is a
      // level, and what is left beyond it the residual.
      double scale = 1, residualSquares = t.residualSquares;
      if (t.predictedSquaresUnheld > 0) {
        const double level = t.predictedTimesGot / t.predictedSquaresUnheld;
        const double left = t.gotSquaresUnheld - level * t.predictedTimesGot;
        if (std::abs(20 * std::log10(std::abs(level))) >= kLeastLevel &&
            left < residualSquares / 2) {
          scale = level;
          residualSquares = std::max(left, 0.0);
        }
      }
      predicted += t.predictedSquares;
      residual += residualSquares;
      bool bUnity = false;
      if (sources.size() == 1) {
        const ULONG i = sources[0];
        const double gain = m.gains[i] * scale;
        if (i != j) {
          out.push_back(Of(Change::kSwapped, j));
          out.back().source = i;
        }
        if (gain < 0) out.push_back(Of(Change::kInverted, j));
        // The model makes a gain within rounding of 1 exactly 1.
        bUnity = std::abs(gain) == 1;
        if (!bUnity) {
          out.push_back(Of(Change::kLevel, j));
          out.back().decibels = 20 * std::log10(std::abs(gain));
        }
      } else {
        Alteration mixed = Of(Change::kMixed, j);
        for (double g : m.gains) mixed.gains.push_back(g * scale);
        out.push_back(mixed);
      }
      if (m.lag != 0) {
        out.push_back(Of(Change::kSkew, j));
        out.back().frames = m.lag;
      }
      if (t.clipped != 0) {
        out.push_back(Of(Change::kClipped, j));
        out.back().decibels = 20 * std::log10(t.heldAt / full_);
        out.back().count = t.clipped;
      }
      if (t.far != 0) {
        out.push_back(Of(Change::kGlitches, j));
        out.back().count = t.far;
      }
      if (t.changed == 0 || t.frames == 0) continue;
      const double rms = std::sqrt(residualSquares / static_cast<double>(t.frames));
      if (rms > std::max(kOtherSoundPart * full_, kOtherSoundCodes)) {
        out.push_back(Of(Change::kOtherSound, j));
        out.back().decibels = 10 * std::log10(t.predictedSquares / residualSquares);
      } else if (bUnity) {
        out.push_back(Bits(j, t));
      }
    }
    std::stable_sort(out.begin(), out.end(), [](const Alteration& a, const Alteration& b) {
      return a.change < b.change;
    });
    if (residual > 0) segment.residualDb = 10 * std::log10(predicted / residual);
  }

  // Low bits that are always 0 where the signal's vary are fewer bits; any
  // other change of them, low bits changed.
  Alteration Bits(ULONG j, const StretchTally& t) const {
    const int bits = static_cast<int>(format_.ulBitsPerSample);
    const int zeroGot = t.gotBits == 0 ? bits : std::countr_zero(t.gotBits);
    const int zeroSent = t.sentBits == 0 ? bits : std::countr_zero(t.sentBits);
    Alteration bitsChanged = Of(Change::kLowBits, j);
    // Over a few frames the sent samples' low bits may all be 0 by chance.
    if (t.frames >= kResumeFrames && zeroGot > zeroSent &&
        t.largest < (std::int64_t{1} << zeroGot)) {
      bitsChanged.change = Change::kFewerBits;
      bitsChanged.bits = zeroGot;
      return bitsChanged;
    }
    bitsChanged.count = t.changed;
    bitsChanged.bits = static_cast<int>(std::bit_width(static_cast<std::uint64_t>(t.largest)));
    bitsChanged.largest = t.largest;
    return bitsChanged;
  }

  // --- Following a path that alters the samples ---

  // The channel the blocks are followed on: the one its single source
  // comes back strongest on.
  void StartDrifting(std::int64_t from) {
    state_ = State::kDrifting;
    double strongest = 0;
    for (ULONG j = 0; j < channels_; ++j) {
      const ChannelModel& m = model_.Channels()[j];
      for (ULONG i = 0; i < channels_; ++i) {
        if (std::abs(m.gains[i]) <= strongest) continue;
        strongest = std::abs(m.gains[i]);
        timing_ = {j, i, m.gains[i] < 0 ? -1 : 1};
      }
    }
    drift_ = InexactPath(format_.ulSamplesPerSec);
    silentFrom_.reset();
    block_ = (from + kBlockFrames - 1) / kBlockFrames * kBlockFrames;
    segmentFrom_ = from;
    blockOffset_ = static_cast<double>(offset_);
  }

  // Follows the signal block by block, each placed to a fraction of a frame
  // by correlation within a block of where the one before it lay (once the
  // capture ended, in what it holds).
  void Drift(bool bFinal) {
    const std::int64_t size = kBlockFrames;
    while (block_ + size <= frames_) {
      const std::int64_t expected = block_ + std::llround(blockOffset_);
      const std::int64_t low = std::max(window_.Begin(), expected - size);
      const std::int64_t high = bFinal ? std::min(window_.End(), expected + 2 * size)
                                       : expected + 2 * size;
      if (!window_.Holds(high - 1) || high < expected + size) return;
      Channel sent(size), got(high - low);
      for (std::int64_t k = 0; k < size; ++k) sent[k] = Sent(block_ + k, timing_.source);
      for (std::size_t k = 0; k < got.size(); ++k) got[k] = window_.At(low + k, timing_.channel);
      // A block that came back silent places nothing: told in blocks.
      const auto from = got.begin() + (expected - low);
      if (std::all_of(from, from + size, [](LONG v) { return v == 0; })) {
        if (!silentFrom_) {
          CloseDrifting(block_);
          silentFrom_ = block_;
        }
        block_ += size;
        window_.DropBefore(block_ + std::llround(blockOffset_) - 2 * size);
        continue;
      }
      if (silentFrom_) {
        Emit(Plain(*silentFrom_, block_, Happened::kDropout));
        silentFrom_.reset();
        drift_ = InexactPath(format_.ulSamplesPerSec);
        segmentFrom_ = block_;
      }
      const std::vector<BlockOffset> found =
          FollowBlocks(sent, timing_.sign, got, expected - low, 0, kBlockFrames);
      if (found.empty()) return;
      const double offset = static_cast<double>(low) + found[0].offset - static_cast<double>(block_);
      const long jump = drift_.Jump(block_, offset);
      if (jump != 0) {
        CloseDrifting(block_);
        Segment segment = Plain(block_, block_, jump < 0 ? Happened::kDropped : Happened::kInserted);
        segment.count = static_cast<ULONGLONG>(std::labs(jump));
        if (jump < 0) segment.ullTo = block_ + segment.count;
        segment.bAbout = true;
        Emit(std::move(segment));
        drift_ = InexactPath(format_.ulSamplesPerSec);
        segmentFrom_ = block_;
      }
      drift_.AddOffset(block_, offset);
      blockOffset_ = offset;
      std::vector<double> x(size), y(size);
      const std::int64_t at = block_ + std::llround(offset);
      for (std::int64_t k = 0; k < size; ++k) {
        x[k] = sent[k];
        y[k] = window_.Holds(at + k) ? window_.At(at + k, timing_.channel) : 0;
      }
      drift_.AddResponse(x, y);
      block_ += size;
      window_.DropBefore(block_ + std::llround(blockOffset_) - 2 * size);
    }
  }

  // Ends the stretch followed block by block at signal frame `to`.
  void CloseDrifting(std::int64_t to) {
    if (to <= segmentFrom_) return;
    Segment segment = Plain(segmentFrom_, to, Happened::kAltered);
    Alteration drift = Of(Change::kDrift, timing_.channel);
    drift.ppm = drift_.Ppm();
    drift.frames = drift_.DriftFrames();
    if (std::abs(drift.frames) < 0.5) {
      drift.change = Change::kFractional;
      drift.frames = drift_.Fraction();
    }
    segment.alterations.push_back(drift);
    const std::vector<ResponsePoint> response = drift_.Response();
    if (!response.empty()) {
      const auto [low, high] = std::minmax_element(
          response.begin(), response.end(),
          [](const ResponsePoint& a, const ResponsePoint& b) { return a.decibels < b.decibels; });
      if (high->decibels - low->decibels > 1) {
        Alteration filtered = Of(Change::kFiltered, timing_.channel);
        filtered.response = response;
        filtered.hertz = drift_.FallsAt().value_or(0);
        segment.alterations.push_back(filtered);
      } else if (std::abs(response[0].decibels) >= 0.01) {
        Alteration level = Of(Change::kLevel, timing_.channel);
        level.decibels = response[0].decibels;
        segment.alterations.push_back(level);
      }
    }
    Emit(std::move(segment));
    segmentFrom_ = to;
  }

  // The capture ended while followed block by block: a drifting capture
  // has no one place for its end, so all but a lost last block counts.
  void CloseDrifting() {
    if (silentFrom_) {
      Emit(Ending(*silentFrom_));
      return;
    }
    if (block_ + kBlockFrames > frames_) {
      CloseDrifting(frames_);
      return;
    }
    CloseDrifting(block_);
    Emit(Ending(block_));
  }

  // --- Where it was lost, until it is found again ---

  void Lose(std::int64_t f) {
    state_ = State::kLost;
    lostFrom_ = f;
    lostAt_ = f + offset_;
    walk_ = lostAt_;
    matching_ = 0;
    soundFrom_.reset();
    tryFrom_ = walk_;
    tryStep_ = kStretch;
  }

  // Walks the capture from where the signal was lost, looking for it again:
  // at the same offset (frames silenced or replaced in place), or by
  // correlation anywhere near (frames dropped or inserted, a new level).
  // True when it was found again.
  bool Wander(bool bFinal) {
    for (; window_.Holds(walk_); ++walk_) {
      const std::int64_t f = walk_ - offset_;
      // The signal ended matching again, before as many frames as it takes.
      if (f == frames_ && matching_ > 0) {
        Resume(frames_ - matching_, offset_, model_, true);
        return true;
      }
      matching_ = f < frames_ && Near(f, offset_, model_) ? matching_ + 1 : 0;
      if (matching_ >= kResumeFrames) {
        Resume(f - kResumeFrames + 1, offset_, model_, true);
        return true;
      }
      if (!soundFrom_ && !window_.Silent(walk_)) soundFrom_ = walk_;
      if (soundFrom_ && walk_ + 1 - *soundFrom_ >= kStretch && walk_ >= tryFrom_) {
        if (Refind(*soundFrom_, kStretch)) return true;
        soundFrom_.reset();
        tryFrom_ = walk_ + tryStep_;
        tryStep_ = std::min<std::int64_t>(2 * tryStep_, format_.ulSamplesPerSec);
      }
      // The frames of an open run of changed ones before it too.
      KeepFrom(lostAt_ - JoinFrames() - kResumeFrames);
    }
    if (bFinal && soundFrom_ && window_.End() - *soundFrom_ >= kResumeFrames) {
      const auto length = static_cast<ULONG>(window_.End() - *soundFrom_);
      const std::int64_t from = *soundFrom_;
      soundFrom_.reset();
      return Refind(from, std::min(length, kStretch));
    }
    return false;
  }

  // Keeps the capture from `frame` on, or as much of it as the window may
  // hold: what was lost is measured on what was kept of it.
  void KeepFrom(std::int64_t frame) {
    const std::int64_t most = 12 * std::int64_t{format_.ulSamplesPerSec};
    window_.DropBefore(std::max(frame, window_.End() - most));
  }

  // Looks for the `length` capture frames from `at` among the signal's
  // frames from a second before it was lost to a second after where they
  // would lie at the old offset.
  bool Refind(std::int64_t at, ULONG length) {
    const std::int64_t rate = format_.ulSamplesPerSec;
    const std::int64_t high = std::min(frames_, at - offset_ + length + rate);
    const std::int64_t low = std::max<std::int64_t>({0, lostFrom_ - rate, high - 10 * rate});
    if (high - low < length) return false;
    std::optional<std::int64_t> found;
    if (identity_) found = FoundExactly(at, length, low, high);
    if (!found) found = FoundByCorrelation(at, length, low, high);
    if (!found) return false;
    std::int64_t offset = at - *found;
    // The path as it was, at the new offset (frames dropped or inserted), or
    // as it is now (a new level).
    PathModel model = model_;
    const bool bSameModel = Matching(*found, offset, model, length);
    if (!bSameModel) {
      model = PathModel(channels_, full_, sentAt_, gotAt_, *found, offset, length);
      Rebase(model, offset);
      if (!model.AnySignal() || !Matching(*found, offset, model, length)) return false;
    }
    // Where it came back: the first of kResumeFrames frames that match,
    // from where the capture was lost on (never before it, so that the
    // signal is followed on and not again).
    std::int64_t from = std::max(lostFrom_, lostAt_ - offset);
    from = std::max(from, window_.Begin() - offset);
    std::int64_t run = 0;
    for (std::int64_t f = from; f < *found + length; ++f) {
      run = Near(f, offset, model) ? run + 1 : 0;
      if (run == kResumeFrames) {
        Resume(f - kResumeFrames + 1, offset, std::move(model), bSameModel);
        return true;
      }
    }
    return false;
  }

  // The signal is followed again from frame `resume`, at `offset` in the
  // capture, as `model` says (bSameModel: the path's as before): what lay
  // between is told.
  void Resume(std::int64_t resume, std::int64_t offset, PathModel model, bool bSameModel) {
    const std::int64_t end = resume + offset;  // the capture's frames [lostAt_, end) were not the signal
    bool bSilent = true;
    for (std::int64_t c = std::max(lostAt_, window_.Begin()); c < end && bSilent; ++c)
      bSilent = window_.Silent(c);
    // A few frames of other values where the signal goes on as before (a
    // code the path cannot carry, a click) leave the stretch as it was.
    if (offset == offset_ && !bSilent && resume - lostFrom_ <= kResumeFrames && bSameModel) {
      Glitch(resume);
      return;
    }
    CloseSteady(lostFrom_);
    Segment segment = Plain(lostFrom_, std::max(lostFrom_, resume), Happened::kOtherFrames);
    segment.bExactAfter = model.Identity();
    if (offset == offset_) {
      if (bSilent) segment.happened = Happened::kDropout;
    } else if (offset < offset_) {
      segment.happened = Happened::kDropped;
      segment.count = static_cast<ULONGLONG>(resume - lostFrom_);
      segment.bSilence = bSilent && end > lostAt_;
    } else {
      segment.happened = Happened::kInserted;
      segment.count = static_cast<ULONGLONG>(offset - offset_);
      segment.bSilence = bSilent;
      segment.bRepeated = !bSilent && Repeats(lostAt_, end, offset, model);
    }
    if (segment.ullTo > segment.ullFrom || offset != offset_) Emit(std::move(segment));
    offset_ = offset;
    model_ = std::move(model);
    StartFollowing(resume);
  }

  // Counts the frames from where the signal was lost to `resume`, in place,
  // as far from it in the stretch being followed, which goes on.
  void Glitch(std::int64_t resume) {
    if (identity_) {
      if (!runFrom_) {
        if (lostFrom_ > segmentFrom_) Emit(Plain(segmentFrom_, lostFrom_, Happened::kIdentical));
        runFrom_ = lostFrom_;
        tallies_.assign(channels_, {});
      } else {
        TallyUpTo(lostFrom_ - 1);
      }
      lastChanged_ = resume - 1;
      tallied_ = resume;
    }
    for (std::int64_t f = lostFrom_; f < resume; ++f) {
      for (ULONG j = 0; j < channels_; ++j) {
        const double expected = model_.Rounded(model_.Predicted(j, f, sentAt_));
        if (std::abs(window_.At(f + offset_, j) - expected) > kNearPart * full_) ++tallies_[j].far;
        ++tallies_[j].frames;
      }
    }
    state_ = State::kFollowing;
    f_ = resume;
  }

  // Whether the capture's frames [from, to), inserted before the signal's
  // frames that follow them at `offset`, are the frames before those played
  // again: the signal at `offset` too.
  bool Repeats(std::int64_t from, std::int64_t to, std::int64_t offset,
               const PathModel& model) const {
    if (from < window_.Begin() || to <= from) return false;
    for (std::int64_t c = from; c < to; ++c)
      if (c - offset < 0 || !Near(c - offset, offset, model)) return false;
    return true;
  }

  // The capture ended while the signal was lost.
  void CloseLost() {
    CloseSteady(lostFrom_);
    bool bSilent = true;
    const std::int64_t end = std::min(window_.End(), frames_ + offset_);
    for (std::int64_t c = std::max(lostAt_, window_.Begin()); c < end && bSilent; ++c)
      bSilent = window_.Silent(c);
    if (bSilent) {
      Emit(Ending(lostFrom_));
      return;
    }
    const std::int64_t other = std::clamp(end - offset_, lostFrom_, frames_);
    if (other > lostFrom_) Emit(Plain(lostFrom_, other, Happened::kOtherFrames));
    if (other < frames_) Emit(Ending(other));
  }

  // --- The timeline ---

  Segment Plain(std::int64_t from, std::int64_t to, Happened happened) const {
    Segment segment;
    segment.ullFrom = static_cast<ULONGLONG>(from);
    segment.ullTo = static_cast<ULONGLONG>(to);
    segment.happened = happened;
    return segment;
  }

  Segment Ending(std::int64_t from) const { return Plain(from, frames_, Happened::kEndMissing); }

  void Emit(Segment segment) {
    if (start_ > 0 && segment.happened != Happened::kStartMissing) {
      const std::int64_t start = start_;
      start_ = 0;
      Emit(Plain(0, start, Happened::kStartMissing));
    }
    if (segment.happened != Happened::kIdentical)
      for (std::string& line : SegmentLines(segment, format_, signal_.Frames()))
        news_.push_back(std::move(line));
    timeline_.Add(std::move(segment));
  }

  const CheckSignal& signal_;
  CaptureFormat format_;
  ULONG channels_;
  std::int64_t frames_;
  double full_;
  CaptureWindow window_;
  PathModel::SentAt sentAt_;
  PathModel::GotAt gotAt_;
  std::int64_t lead_ = 0;
  bool bSound_ = false;  // the capture held anything but silence
  State state_ = State::kSeeking;
  // Seeking: the next capture frame a placement is tried from, and the step
  // after a failed one.
  std::int64_t soundAt_ = 0, seekStep_ = kStretch;
  // Where the signal lies: frame f at capture frame f + offset_, first found
  // at placedAt_; the signal's frames before start_ did not come back (not
  // yet told).
  std::int64_t offset_ = 0, placedAt_ = 0, start_ = 0;
  PathModel model_;
  bool identity_ = false;
  // Drifting: the channel followed, its source and sign; the next block and
  // the last one's offset; what the blocks showed.
  struct {
    ULONG channel = 0, source = 0;
    int sign = 1;
  } timing_;
  std::int64_t block_ = 0;
  std::optional<std::int64_t> silentFrom_;  // the first of the blocks that came back silent
  double blockOffset_ = 0;
  InexactPath drift_{1};
  // Following: the next frame, the stretch's first, the open run of changed
  // frames (the identity model only), and the tallies of the stretch or run.
  std::int64_t f_ = 0, segmentFrom_ = 0, lastChanged_ = 0, tallied_ = 0;
  std::optional<std::int64_t> runFrom_;
  std::vector<StretchTally> tallies_;
  ULONGLONG identical_ = 0;
  // Lost: the signal's first frame lost and its capture frame, the capture
  // frame walked, the frames matching at the old offset since, the first
  // sound since the last search and where and how often one is tried.
  std::int64_t lostFrom_ = 0, lostAt_ = 0, walk_ = 0, matching_ = 0, tryFrom_ = 0, tryStep_ = 0;
  std::optional<std::int64_t> soundFrom_;
  Timeline timeline_;
  std::vector<std::string> news_;
};

LoopbackAnalyser::LoopbackAnalyser(const CheckSignal& sent)
    : follower_(std::make_unique<Follower>(sent)) {}

LoopbackAnalyser::~LoopbackAnalyser() = default;

void LoopbackAnalyser::MarkSignalStart(ULONG ulCapturedFrames) { follower_->Mark(ulCapturedFrames); }

void LoopbackAnalyser::Feed(std::span<const BYTE> frames) { follower_->Feed(frames); }

std::vector<std::string> LoopbackAnalyser::TakeNews() { return follower_->TakeNews(); }

LoopbackVerdict LoopbackAnalyser::Finish() { return follower_->Finish(); }

const Timeline& LoopbackAnalyser::TheTimeline() const { return follower_->TheTimeline(); }
