// SPDX-License-Identifier: MIT
// The device's order and the tone's channels on it: the map it reports, the
// WAVE order where it takes that, else ALSA's own order for the count; and
// the samples moved between the two orders on their way to the device. The
// expected channels are written out by hand from the speaker names.
#include "platform/alsa/channel_order.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/alsa/reordering_port.h"
#include "platform/alsa/repacking_port.h"
#include "platform/speaker_positions.h"
#include "scripted_port.h"

namespace {

constexpr BYTE FL = kSpeakerFrontLeft, FR = kSpeakerFrontRight, FC = kSpeakerFrontCentre,
               LFE = kSpeakerLowFrequency, RL = kSpeakerRearLeft, RR = kSpeakerRearRight,
               RC = kSpeakerRearCentre, SL = kSpeakerSideLeft, SR = kSpeakerSideRight,
               MONO = kSpeakerMono, NA = kSpeakerNotConnected, UNKNOWN = kSpeakerUnknown;

// A device's channel maps as scripted: the one in effect, the one it offers,
// and whether it takes another (then reporting it, or not).
class FakeMaps : public ChannelMapPort {
 public:
  std::vector<BYTE> current, offered;
  bool settable = false, reportsWhatIsSet = true, speakers = true;
  std::vector<std::vector<BYTE>> asked;

  std::vector<BYTE> CurrentMap() override { return current; }
  std::vector<BYTE> OfferedMap(unsigned channels) override {
    return offered.size() == channels ? offered : std::vector<BYTE>{};
  }
  bool SetMap(const std::vector<BYTE>& map) override {
    asked.push_back(map);
    if (settable && reportsWhatIsSet) current = map;
    return settable;
  }
  bool HasSpeakers() override { return speakers; }
};

const std::vector<BYTE> kWaveSix = {FL, FR, FC, LFE, RL, RR};
const std::vector<BYTE> kAlsaSix = {FL, FR, RL, RR, FC, LFE};
// ALSA's six in the tone's channels: device channel 3 (rear left) plays the
// tone's channel 5, ...
const std::vector<BYTE> kFromAlsaSix = {0, 1, 4, 5, 2, 3};
using Basis = ChannelOrderBasis;

struct Case {
  const char* what;
  unsigned channels;
  std::vector<BYTE> current, offered;
  bool settable, reportsWhatIsSet, speakers;
  std::vector<BYTE> deviceChannels, toneChannelOfDevice;
  Basis basis;
};

TEST(ChooseChannelOrder, TakesTheDevicesMapAsksForTheWaveOrderOrAssumesAlsasOrder) {
  const std::vector<BYTE> none;
  const Case cases[] = {
      {"a map in the WAVE order", 6, kWaveSix, none, false, true, true, kWaveSix, none,
       Basis::kDeviceMap},
      {"ALSA's order, fixed", 6, kAlsaSix, none, false, true, true, kAlsaSix, kFromAlsaSix,
       Basis::kDeviceMap},
      {"ALSA's order, set to the WAVE order", 6, kAlsaSix, none, true, true, true, kWaveSix, none,
       Basis::kDeviceMap},
      {"a set the device then does not report", 6, kAlsaSix, none, true, false, true, kAlsaSix,
       kFromAlsaSix, Basis::kDeviceMap},
      {"no map in effect, one offered", 6, none, kAlsaSix, false, true, true, kAlsaSix,
       kFromAlsaSix, Basis::kDeviceMap},
      {"a map of another count", 6, {FL, FR}, none, false, true, true, kAlsaSix, kFromAlsaSix,
       Basis::kAlsaOrder},
      {"no map, 5.1", 6, none, none, false, true, true, kAlsaSix, kFromAlsaSix, Basis::kAlsaOrder},
      {"no map, 7.1", 8, none, none, false, true, true, {FL, FR, RL, RR, FC, LFE, SL, SR},
       {0, 1, 4, 5, 2, 3, 6, 7}, Basis::kAlsaOrder},
      {"no map, 5.0", 5, none, none, false, true, true, {FL, FR, RL, RR, FC}, {0, 1, 3, 4, 2},
       Basis::kAlsaOrder},
      {"no map, quad", 4, none, none, false, true, true, {FL, FR, RL, RR}, none, Basis::kAlsaOrder},
      {"no map, mono", 1, none, none, false, true, true, {MONO}, none, Basis::kAlsaOrder},
      // 3 and 7 as the pulse plugin takes them: the order of 2 and 6, and
      // one more; side channels go to the rear speakers.
      {"no map, 3.0", 3, none, none, false, true, true, {FL, FR, UNKNOWN}, none,
       Basis::kAlsaOrder},
      {"no map, 6.1", 7, none, none, false, true, true, {FL, FR, RL, RR, FC, LFE, UNKNOWN},
       {0, 1, 5, 6, 2, 3, 4}, Basis::kAlsaOrder},
      {"no map, no speakers", 6, none, none, false, true, false, kWaveSix, none,
       Basis::kNoSpeakers},
      // The front centre and LFE have no speaker: they take the sides, in order.
      {"sides for the centre and LFE", 6, {FL, FR, RL, RR, SL, SR}, none, false, true, true,
       {FL, FR, RL, RR, SL, SR}, {0, 1, 4, 5, 2, 3}, Basis::kDeviceMap},
      {"an unconnected channel first", 3, {NA, FR, FL}, none, false, true, true, {NA, FR, FL},
       {2, 1, 0}, Basis::kDeviceMap},
      {"a mono map", 1, {MONO}, none, false, true, true, {MONO}, none, Basis::kDeviceMap},
      {"7.1 on a 7.1 device with rear speakers only", 8, {FL, FR, FC, LFE, RL, RR, UNKNOWN, UNKNOWN},
       none, false, true, true, {FL, FR, FC, LFE, RL, RR, UNKNOWN, UNKNOWN}, none,
       Basis::kDeviceMap},
      {"6.1 on a 7.1 device", 7, {FL, FR, FC, LFE, RL, RR, SL}, none, false, true, true,
       {FL, FR, FC, LFE, RL, RR, SL}, {0, 1, 2, 3, 4, 6, 5}, Basis::kDeviceMap},
  };
  for (const Case& c : cases) {
    FakeMaps device;
    device.current = c.current;
    device.offered = c.offered;
    device.settable = c.settable;
    device.reportsWhatIsSet = c.reportsWhatIsSet;
    device.speakers = c.speakers;
    const ChannelOrder order = ChooseChannelOrder(device, c.channels);
    EXPECT_EQ(order.deviceChannels, c.deviceChannels) << c.what;
    EXPECT_EQ(order.toneChannelOfDevice, c.toneChannelOfDevice) << c.what;
    EXPECT_EQ(order.basis, c.basis) << c.what;
  }
}

TEST(ChooseChannelOrder, AsksForTheWaveOrderOnlyWhereTheDevicesMapDiffers) {
  FakeMaps wave;
  wave.current = kWaveSix;
  wave.settable = true;
  ChooseChannelOrder(wave, 6);
  EXPECT_TRUE(wave.asked.empty());
  FakeMaps alsa;
  alsa.current = kAlsaSix;
  ChooseChannelOrder(alsa, 6);
  EXPECT_EQ(alsa.asked, (std::vector<std::vector<BYTE>>{kWaveSix}));
}

TEST(ToneChannelPositions, PutsTheDevicesPositionsInTheTonesOrder) {
  ChannelOrder order{{FL, FR, RL, RR, SL, SR}, {0, 1, 4, 5, 2, 3}, Basis::kDeviceMap};
  EXPECT_EQ(ToneChannelPositions(order), (std::vector<BYTE>{FL, FR, SL, SR, RL, RR}));
  order = {kWaveSix, {}, Basis::kDeviceMap};
  EXPECT_EQ(ToneChannelPositions(order), kWaveSix);
}

// Frames whose every sample names its tone channel and frame: 0xCF is
// channel C of frame F, in each byte of the sample.
std::vector<BYTE> NamedFrames(ULONG frames, ULONG channels, ULONG sampleBytes) {
  std::vector<BYTE> bytes;
  for (ULONG f = 0; f < frames; ++f) {
    for (ULONG c = 0; c < channels; ++c) bytes.insert(bytes.end(), sampleBytes, c << 4 | f);
  }
  return bytes;
}

// 5.1 24-bit frames, at most 4 at a time, into a device in ALSA's order that
// takes only some of them: every frame arrives, in order, each sample on the
// device's channel of its speaker.
TEST(ReorderingPort, MovesEachSampleToItsSpeakersChannelThroughPartialWrites) {
  constexpr ULONG kFrames = 11;
  const std::vector<BYTE> in = NamedFrames(kFrames, 6, 3);
  DevicePort device({1, -EAGAIN, 3, 0, 2}, 18);
  ReorderingPort port(device, kFromAlsaSix, 3, 4);

  const std::vector<long> results = WriteAll(port, in.data(), kFrames, 18);
  EXPECT_EQ(results, (std::vector<long>{1, -EAGAIN, 3, 0, 2, 4, 1}));
  ASSERT_EQ(device.taken.size(), in.size());
  // The device's order: front left, front right, rear left, rear right,
  // front centre, LFE; in the tone, those are channels 0, 1, 4, 5, 2, 3.
  const BYTE deviceHasTone[6] = {0, 1, 4, 5, 2, 3};
  for (ULONG f = 0; f < kFrames; ++f) {
    for (ULONG d = 0; d < 6; ++d) {
      for (ULONG b = 0; b < 3; ++b) {
        EXPECT_EQ(device.taken[(f * 6 + d) * 3 + b], deviceHasTone[d] << 4 | f)
            << "frame " << f << ", device channel " << d;
      }
    }
  }
}

// Reordered, then repacked: 8-bit 7.1 into S16_LE in ALSA's order.
TEST(ReorderingPort, HandsItsFramesOnToTheRepackingStep) {
  const std::vector<BYTE> in = NamedFrames(3, 8, 1);
  DevicePort device({}, 16);
  RepackingPort repacker(device, Repacking::kUnsigned8InHigh, 8, 8);
  ReorderingPort port(repacker, {0, 1, 4, 5, 2, 3, 6, 7}, 1, 8);
  ASSERT_EQ(WriteAll(port, in.data(), 3, 8), (std::vector<long>{3}));
  const BYTE deviceHasTone[8] = {0, 1, 4, 5, 2, 3, 6, 7};
  for (ULONG f = 0; f < 3; ++f) {
    for (ULONG d = 0; d < 8; ++d) {
      EXPECT_EQ(device.taken[(f * 8 + d) * 2], 0) << "the low byte";
      EXPECT_EQ(device.taken[(f * 8 + d) * 2 + 1], static_cast<BYTE>((deviceHasTone[d] << 4 | f) - 0x80))
          << "frame " << f << ", device channel " << d;
    }
  }
  port.Drain();
  EXPECT_EQ(device.drains, 1);
}

}  // namespace
