// SPDX-License-Identifier: MIT
#include "console/channel_names.h"

#include <vector>

#include "platform/mixer_notices.h"
#include "records/settings.h"
#include "records/speakers.h"

namespace {

ULONG ChannelCount() { return Settings.ulChannels; }

// Where the tone's channels sound on the playing device, for this count.
std::vector<BYTE> DevicePositions() {
  // A list whose length differs from the tone's channel count is dropped, so callers see either an
  // empty list or one entry per channel, which they may index by channel number less one.
  std::vector<BYTE> positions = PlayingChannelPositions().toneChannels;
  if (positions.size() != ChannelCount()) positions.clear();
  return positions;
}

// The bound check keeps position values outside the name table from being used as an index.
std::string PositionName(BYTE bPosition) {
  return bPosition < kSpeakerPositions ? kSpeakerNames[bPosition] : "position unknown";
}

// Positions of one speaker under two names: a mono output's only channel and
// the front centre a mono file has.
bool SamePlace(BYTE a, BYTE b) {
  const auto place = [](BYTE p) { return p == kSpeakerMono ? kSpeakerFrontCentre : p; };
  return place(a) == place(b);
}

// The separator goes in before each item, chosen by its place: three items give "a, b and c", two
// give "a and b", and a single one stands alone.
std::string Joined(const std::vector<std::string>& items) {
  std::string text;
  for (std::size_t i = 0; i < items.size(); ++i) {
    text += i == 0 ? "" : i + 1 == items.size() ? " and " : ", ";
    text += items[i];
  }
  return text;
}

}  // namespace

std::string ChannelCountWords(ULONG ulChannels) {
  if (ulChannels == 1) return "mono";
  if (ulChannels == 2) return "stereo";
  return std::to_string(ulChannels) + " channels";
}

std::string FormatWords(ULONG ulBitsPerSample, ULONG ulSamplesPerSec, ULONG ulChannels) {
  return std::to_string(ulBitsPerSample) + "-bit " + std::to_string(ulSamplesPerSec) + " Hz " +
         ChannelCountWords(ulChannels);
}

// ulChannel must lie between 1 and the channel count: the subtraction would wrap at 0, and the
// device list is indexed without a check.
std::string ChannelName(ULONG ulChannel) {
  const std::vector<BYTE> device = DevicePositions();
  const BYTE bPosition =
      device.empty() ? WavePosition(ChannelCount(), ulChannel - 1) : device[ulChannel - 1];
  return std::to_string(ulChannel) + " " + PositionName(bPosition);
}

std::string ChannelNames() {
  std::string text;
  for (ULONG ulChannel = 1; ulChannel <= ChannelCount(); ++ulChannel) {
    text += (ulChannel == 1 ? "" : ", ") + ChannelName(ulChannel);
  }
  return text;
}

std::string MaskedChannels(BYTE bMask) {
  std::vector<std::string> names;
  // The mask has eight bits, so channels past the eighth can't be named; bits above the tone's
  // channel count are ignored. With six channels, 0x0C names channels 3 and 4.
  for (ULONG ulChannel = 1; ulChannel <= ChannelCount() && ulChannel <= 8; ++ulChannel) {
    if ((bMask >> (ulChannel - 1) & 1) != 0) names.push_back(ChannelName(ulChannel));
  }
  if (names.empty()) return "";
  return (names.size() == 1 ? "channel " : "channels ") + Joined(names);
}

std::string ChannelOrderNote() {
  const std::vector<BYTE> device = DevicePositions();
  std::vector<std::string> played, recorded;
  // With no usable device list this loop never runs, and the note stays empty.
  for (ULONG ulChannel = 1; ulChannel <= device.size(); ++ulChannel) {
    const BYTE bFile = WavePosition(ChannelCount(), ulChannel - 1);
    if (SamePlace(device[ulChannel - 1], bFile)) continue;
    // Both lists grow together, so the n-th place played and the n-th place recorded belong to the
    // same channel when the sentence joins them.
    played.push_back(std::to_string(ulChannel) + " on " + PositionName(device[ulChannel - 1]));
    recorded.push_back(PositionName(bFile));
  }
  if (played.empty()) return "";
  const bool one = played.size() == 1;
  return "the output plays channel" + std::string(one ? " " : "s ") + Joined(played) + ", where " +
         Settings.szRecordFile + " has " + (one ? "it" : "them") + " as " + Joined(recorded);
}

std::string AssumedOrderNote() {
  const PlayingChannels playing = PlayingChannelPositions();
  const std::size_t count = playing.deviceChannels.size();
  // Only a device without a map is taken to be in ALSA's order; one or two
  // channels stand alike in every order.
  if (playing.basis != ChannelOrderBasis::kAlsaOrder || count != ChannelCount() || count <= 2) {
    return "";
  }
  std::vector<std::string> names;
  for (BYTE bPosition : playing.deviceChannels) names.push_back(PositionName(bPosition));
  std::string text = "the output reports no channel map; its " + std::to_string(count) +
                     " channels are taken to be in ALSA's order";
  // The count check above ensures more than two entries, so back() is valid here. Only the last
  // entry is tested: seven channels ending in an unknown one read "ALSA's order of 6 and one of no
  // known speaker".
  if (playing.deviceChannels.back() == kSpeakerUnknown) {
    text += " of " + std::to_string(count - 1) + " and one of no known speaker";
  }
  return text + ": " + Joined(names);
}
