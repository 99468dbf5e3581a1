// SPDX-License-Identifier: MIT
#include "control/measure_capture.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "loopback/alignment.h"
#include "loopback/check_signal.h"

namespace {

// The marker's correlation with what came back on its channel, below which
// the channel did not carry it: far above chance for a marker of
// kMarkerLength frames (about 0.01), and met by a loop that keeps a tenth of
// the marker's power (a low-pass filter at a twentieth of the rate).
constexpr double kLeastMatch = 0.1;

double Correlation(std::span<const LONG> a, std::span<const LONG> b) {
  double ab = 0, aa = 0, bb = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    ab += static_cast<double>(a[i]) * b[i];
    aa += static_cast<double>(a[i]) * a[i];
    bb += static_cast<double>(b[i]) * b[i];
  }
  return aa > 0 && bb > 0 ? ab / std::sqrt(aa * bb) : 0;
}

std::string Seconds(double frames, ULONG rate) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f s", frames / rate);
  return text;
}

}  // namespace

CapturedChannels::CapturedChannels(std::span<const BYTE> frames, const CaptureFormat& format)
    : bytes_(frames),
      format_(format),
      frames_(frames.size() / (format.ulBitsPerSample / 8 * format.ulChannels)) {}

std::vector<LONG> CapturedChannels::Codes(ULONG channel, std::size_t first,
                                          std::size_t count) const {
  const ULONG bytes = format_.ulBitsPerSample / 8, frameBytes = bytes * format_.ulChannels;
  std::vector<LONG> codes(count, 0);
  for (std::size_t i = 0; i < count && first + i < frames_; ++i) {
    codes[i] = ReadSample(&bytes_[(first + i) * frameBytes + channel * bytes], format_.ulBitsPerSample);
  }
  return codes;
}

std::vector<double> CapturedChannels::Samples(ULONG channel, long first, std::size_t count) const {
  const double full = std::ldexp(1.0, static_cast<int>(format_.ulBitsPerSample) - 1);
  std::vector<double> samples(count, 0.0);
  const long skip = std::max(0L, -first);
  if (static_cast<std::size_t>(skip) >= count) return samples;
  const std::vector<LONG> codes = Codes(channel, static_cast<std::size_t>(first + skip), count - skip);
  for (std::size_t i = 0; i < codes.size(); ++i) samples[skip + i] = codes[i] / full;
  return samples;
}

CapturePlacement PlaceSequence(const MeasureSequence& sequence, const CapturedChannels& captured,
                               ULONG ulLeadFrames) {
  const CaptureFormat& format = sequence.Format();
  const ULONG channels = format.ulChannels, rate = format.ulSamplesPerSec;
  CapturePlacement placement;
  // The search reaches kMarkerSearchSeconds past where the sequence began to play.
  const std::size_t window =
      std::min(captured.Frames(), std::size_t{ulLeadFrames} + kMarkerSearchSeconds * rate + kMarkerLength);
  std::vector<Channel> got(channels), sent(channels, Channel(kMarkerLength));
  bool bSound = false;
  for (ULONG c = 0; c < channels; ++c) {
    got[c] = captured.Codes(c, 0, window);
    // A constant (an 8-bit input's silence read as signed, a DC offset) is no sound either.
    bSound = bSound || std::any_of(got[c].begin(), got[c].end(), [&](LONG v) { return v != got[c][0]; });
    for (ULONG f = 0; f < kMarkerLength; ++f) sent[c][f] = sequence.MarkerSample(f, c);
  }
  if (!bSound) {
    placement.refusal = "nothing came back: the capture held only silence";
    return placement;
  }
  const std::optional<Placement> found = FindByCorrelation(sent, got, kMarkerFrames, 0, window);
  // Each channel's own marker, where the search placed them all.
  double best = 0;
  if (found && found->offset >= 0) {
    placement.offset = found->offset;
    for (ULONG c = 0; c < channels; ++c) {
      const std::vector<LONG> back = captured.Codes(c, static_cast<std::size_t>(found->offset), kMarkerLength);
      double own = Correlation(sent[c], back), other = 0;
      ULONG from = c;
      for (ULONG s = 0; s < channels; ++s) {
        const double r = s == c ? 0 : std::abs(Correlation(sent[s], back));
        if (r > other) other = r, from = s;
      }
      best = std::max({best, std::abs(own), other});
      const std::string name = "channel " + std::to_string(c + 1);
      if (own <= -kLeastMatch) placement.notes.push_back(name + " came back inverted");
      else if (own < kLeastMatch && other >= kLeastMatch)
        placement.notes.push_back(name + " carries channel " + std::to_string(from + 1) + "'s sound");
      else if (own < kLeastMatch) placement.notes.push_back(name + " did not carry the sequence");
    }
  }
  if (best < kLeastMatch) {
    placement.refusal =
        "nothing recognisable came back: the capture holds sound, but not the measurement "
        "sequence's marker (another signal, or a loop to another output)";
    return placement;
  }
  // A capture that lost its own first frames (or a replayed one, which
  // starts with no tie to the output) leaves the delay unknown.
  placement.delay_frames = placement.offset >= static_cast<long>(ulLeadFrames)
                               ? static_cast<double>(placement.offset - ulLeadFrames)
                               : std::numeric_limits<double>::quiet_NaN();
  const std::size_t end = static_cast<std::size_t>(placement.offset) + sequence.Frames();
  if (captured.Frames() < end) {
    placement.refusal = "the capture stops " + Seconds(static_cast<double>(captured.Frames() - placement.offset), rate) +
                        " into the sequence's " + Seconds(sequence.Frames(), rate) +
                        ": nothing after that came back";
  }
  return placement;
}
