// SPDX-License-Identifier: MIT
// What came back of the measurement sequence: placed by its marker wherever
// it lies, with the path's delay, and refused with its reason when it cannot
// be measured (silence, another signal, a capture or a loop that stops
// early, a clipped level tone, a channel with no tone), never measured then.
#include "control/measure_capture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "control/measure_figures.h"
#include "measure/sequence.h"

namespace {

const CaptureFormat kFormat{16, 2, 48000};
constexpr long kLate = 3000;      // where the sequence lies in the capture
constexpr ULONG kLead = 1000;     // what the capture held when it began to play

// A path: what it makes of frame f of channel c, given the sequence's
// samples (its own channel's and the other's), as 16-bit codes.
using Path = std::function<double(const std::vector<std::vector<LONG>>& sent, std::size_t f, ULONG c)>;

// The sequence through the path, kLate frames into a capture that runs a
// second past its end.
std::vector<BYTE> Captured(const MeasureSequence& sequence, const Path& path, double seconds_kept = 1e9) {
  const std::size_t frames = sequence.Frames();
  std::vector<BYTE> played(frames * 4);
  sequence.Write(0, static_cast<ULONG>(frames), played.data());
  std::vector<std::vector<LONG>> sent(2, std::vector<LONG>(frames));
  for (std::size_t f = 0; f < frames; ++f)
    for (ULONG c = 0; c < 2; ++c) sent[c][f] = ReadSample(&played[f * 4 + c * 2], 16);
  const auto total = static_cast<std::size_t>(
      std::min<double>(kLate + frames + 48000, kLate + seconds_kept * 48000));
  std::vector<BYTE> capture(total * 4, 0);
  for (std::size_t f = kLate; f < total && f - kLate < frames; ++f) {
    for (ULONG c = 0; c < 2; ++c) {
      const double value = std::clamp(std::round(path(sent, f - kLate, c)), -32768.0, 32767.0);
      WriteSample(static_cast<LONG>(value), 16, &capture[f * 4 + c * 2]);
    }
  }
  return capture;
}

const Path kExact = [](const auto& sent, std::size_t f, ULONG c) { return double(sent[c][f]); };

TEST(MeasureCapture, PlacesTheSequenceByItsMarkerAndTellsChannelsThatCameBackOtherwise) {
  const MeasureSequence sequence(kFormat, kTestJitter);
  struct Case {
    const char* name;
    Path path;
    std::vector<std::string> notes;
  };
  const Case cases[] = {
      {"exact", kExact, {}},
      {"half the level", [](const auto& s, std::size_t f, ULONG c) { return s[c][f] / 2.0; }, {}},
      {"swapped",
       [](const auto& s, std::size_t f, ULONG c) { return double(s[1 - c][f]); },
       {"channel 1 carries channel 2's sound", "channel 2 carries channel 1's sound"}},
      {"second inverted",
       [](const auto& s, std::size_t f, ULONG c) { return c == 1 ? -s[c][f] : s[c][f]; },
       {"channel 2 came back inverted"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<BYTE> capture = Captured(sequence, c.path);
    const CapturedChannels channels(capture, kFormat);
    const CapturePlacement placement = PlaceSequence(sequence, channels, kLead);
    EXPECT_EQ(placement.refusal, "");
    EXPECT_EQ(placement.offset, kLate);
    EXPECT_EQ(placement.delay_frames, kLate - kLead);
    EXPECT_EQ(placement.notes, c.notes);
  }
}

TEST(MeasureCapture, RefusesWhatCannotBeMeasured) {
  const MeasureSequence sequence(kFormat, kTestThd | kTestJitter);
  std::mt19937 noise(7);
  std::uniform_real_distribution<double> codes(-20000, 20000);
  struct Case {
    const char* name;
    std::vector<BYTE> capture;
    std::string refusal;
  };
  const Case cases[] = {
      {"silence", std::vector<BYTE>(4 * 200000, 0), "nothing came back: the capture held only silence"},
      {"another signal", Captured(sequence, [&](const auto&, std::size_t, ULONG) { return codes(noise); }),
       "nothing recognisable came back: the capture holds sound, but not the measurement "
       "sequence's marker (another signal, or a loop to another output)"},
      {"capture ends early", Captured(sequence, kExact, 2.0), "the capture stops 2.00 s into the sequence's "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CapturedChannels channels(c.capture, kFormat);
    const std::string refusal = PlaceSequence(sequence, channels, kLead).refusal;
    EXPECT_EQ(refusal.substr(0, c.refusal.size()), c.refusal) << refusal;
  }
}

TEST(MeasureCapture, TheLevelToneDecidesWhetherToGoOn) {
  const MeasureSequence sequence(kFormat, kTestThd | kTestJitter);
  const SEQUENCE_PART& thd = *sequence.Find(PART_KIND::kThd);
  struct Case {
    const char* name;
    Path path;
    std::string refusal;  // "" when measured
  };
  const Case cases[] = {
      {"exact", kExact, ""},
      {"6 dB of gain",
       [](const auto& s, std::size_t f, ULONG c) { return s[c][f] * 2.0; },
       "the loop clips"},
      {"channel 2 silent after the marker",
       [](const auto& s, std::size_t f, ULONG c) { return c == 1 && f >= kMarkerLength ? 0.0 : s[c][f]; },
       "nothing came back on channel 2: its level tone reads"},
      {"the loop stops at the THD tone",
       [&](const auto& s, std::size_t f, ULONG c) { return f >= thd.ulFirst ? 0.0 : double(s[c][f]); },
       "the loop stops halfway: nothing came back on channel 1 from 1.59 s into the sequence on, "
       "where its THD part plays"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<BYTE> capture = Captured(sequence, c.path);
    const CapturedChannels channels(capture, kFormat);
    const CapturePlacement placement = PlaceSequence(sequence, channels, kLead);
    ASSERT_EQ(placement.refusal, "");
    const MeasureOutcome outcome = MeasureSequenceCapture(sequence, channels, placement);
    EXPECT_EQ(outcome.refusal.substr(0, c.refusal.size()), c.refusal) << outcome.refusal;
    EXPECT_EQ(outcome.refusal.empty(), c.refusal.empty()) << outcome.refusal;
    EXPECT_EQ(outcome.report.summary.empty(), !c.refusal.empty());
  }
}

}  // namespace
