// SPDX-License-Identifier: MIT
// The channels in words: where the mixer places them on the device for the
// tone's count, else in the usual WAVE order; the masks by those names; the
// note where the device plays a channel elsewhere than the recording's order
// says, and the one that says which order a device without a map was taken
// to be in.
#include "console/channel_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/live_status.h"
#include "control/options.h"
#include "platform/mixer_notices.h"
#include "platform/speaker_positions.h"
#include "records/run_state.h"
#include "records/settings.h"
#include "synth/signal_table.h"

namespace {

// What the settings play, in the words of its row, as the streaming loop tells it.
std::string PlayingWords() { return PlayingSignal(Settings).Words(Settings); }

// ALSA's own order of six channels, as its surround devices and sound
// servers' plugins take them.
const std::vector<BYTE> kAlsaSix = {kSpeakerFrontLeft, kSpeakerFrontRight, kSpeakerRearLeft,
                                    kSpeakerRearRight, kSpeakerFrontCentre, kSpeakerLowFrequency};

// The tone's channels as the mixer places them on a device reporting
// `device`, worked out here by hand.
PlayingChannels Placed(std::vector<BYTE> tone, std::vector<BYTE> device,
                       ChannelOrderBasis basis = ChannelOrderBasis::kDeviceMap) {
  return {std::move(tone), std::move(device), basis};
}

class ChannelNamesTest : public ::testing::Test {
 protected:
  ChannelNamesTest() { RestoreRunStates(); }
  ~ChannelNamesTest() override { NotePlayingChannels({}); }
};

TEST_F(ChannelNamesTest, UsualWaveOrderOfEachCountWhereNoDevicePlays) {
  const char* names[] = {
      "",
      "1 front centre",
      "1 front left, 2 front right",
      "1 front left, 2 front right, 3 front centre",
      "1 front left, 2 front right, 3 rear left, 4 rear right",
      "1 front left, 2 front right, 3 front centre, 4 rear left, 5 rear right",
      "1 front left, 2 front right, 3 front centre, 4 low frequency, 5 rear left, 6 rear right",
      "1 front left, 2 front right, 3 front centre, 4 low frequency, 5 rear centre, 6 side left, "
      "7 side right",
      "1 front left, 2 front right, 3 front centre, 4 low frequency, 5 rear left, 6 rear right, "
      "7 side left, 8 side right"};
  for (ULONG ulChannels = 1; ulChannels <= 8; ++ulChannels) {
    ParseOptions(("/c" + std::to_string(ulChannels)).c_str());
    EXPECT_EQ(ChannelNames(), names[ulChannels]);
    EXPECT_EQ(ChannelOrderNote(), "");
    EXPECT_EQ(AssumedOrderNote(), "");
  }
  // A placement of another count is not this tone's.
  NotePlayingChannels(Placed({kSpeakerFrontLeft, kSpeakerFrontRight, kSpeakerSideLeft,
                              kSpeakerSideRight, kSpeakerRearLeft, kSpeakerRearRight},
                             kAlsaSix));
  ParseOptions("/c8");
  EXPECT_EQ(ChannelNames(), names[8]);
  EXPECT_EQ(AssumedOrderNote(), "");
}

TEST_F(ChannelNamesTest, ChannelsWithoutTheirSpeakerAreNamedWhereTheyPlay) {
  // A device with side speakers in place of the front centre and LFE: those
  // two channels play on the sides.
  NotePlayingChannels(Placed({kSpeakerFrontLeft, kSpeakerFrontRight, kSpeakerSideLeft,
                              kSpeakerSideRight, kSpeakerRearLeft, kSpeakerRearRight},
                             {kSpeakerFrontLeft, kSpeakerFrontRight, kSpeakerRearLeft,
                              kSpeakerRearRight, kSpeakerSideLeft, kSpeakerSideRight}));
  ParseOptions("/c6");
  EXPECT_EQ(ChannelNames(),
            "1 front left, 2 front right, 3 side left, 4 side right, 5 rear left, 6 rear right");
  EXPECT_EQ(ChannelOrderNote(),
            "the output plays channels 3 on side left and 4 on side right, where test.wav has "
            "them as front centre and low frequency");
  EXPECT_EQ(MaskedChannels(0x24), "channels 3 side left and 6 rear right");
  EXPECT_EQ(MaskedChannels(0x04), "channel 3 side left");
  EXPECT_EQ(MaskedChannels(0), "");
  EXPECT_EQ(AssumedOrderNote(), "");

  // One channel unknown; a mono output's channel is the file's front centre.
  NotePlayingChannels(Placed({kSpeakerFrontLeft, kSpeakerFrontRight, kSpeakerUnknown},
                             {kSpeakerFrontLeft, kSpeakerFrontRight, kSpeakerUnknown}));
  ParseOptions("/c3");
  EXPECT_EQ(ChannelOrderNote(),
            "the output plays channel 3 on position unknown, where test.wav has it as front centre");
  NotePlayingChannels(Placed({kSpeakerMono}, {kSpeakerMono}));
  ParseOptions("/c1");
  EXPECT_EQ(ChannelNames(), "1 mono");
  EXPECT_EQ(ChannelOrderNote(), "");
}

TEST_F(ChannelNamesTest, TheOrderAssumedForADeviceWithoutAMapIsSaidFromThreeChannelsOn) {
  const std::vector<BYTE> waveSix = {kSpeakerFrontLeft,    kSpeakerFrontRight, kSpeakerFrontCentre,
                                     kSpeakerLowFrequency, kSpeakerRearLeft,   kSpeakerRearRight};
  ParseOptions("/c6");
  NotePlayingChannels(Placed(waveSix, kAlsaSix, ChannelOrderBasis::kAlsaOrder));
  EXPECT_EQ(AssumedOrderNote(),
            "the output reports no channel map; its 6 channels are taken to be in ALSA's order: "
            "front left, front right, rear left, rear right, front centre and low frequency");
  EXPECT_EQ(ChannelNames(),
            "1 front left, 2 front right, 3 front centre, 4 low frequency, 5 rear left, 6 rear right");
  EXPECT_EQ(ChannelOrderNote(), "");
  // A map the device reports, and the null device, which has no speakers.
  NotePlayingChannels(Placed(waveSix, kAlsaSix));
  EXPECT_EQ(AssumedOrderNote(), "");
  NotePlayingChannels(Placed(waveSix, waveSix, ChannelOrderBasis::kNoSpeakers));
  EXPECT_EQ(AssumedOrderNote(), "");

  // 6.1 without a map: ALSA's order of six and one more, the side channels on
  // the rear speakers.
  ParseOptions("/c7");
  NotePlayingChannels(Placed({kSpeakerFrontLeft, kSpeakerFrontRight, kSpeakerFrontCentre,
                              kSpeakerLowFrequency, kSpeakerUnknown, kSpeakerRearLeft,
                              kSpeakerRearRight},
                             {kSpeakerFrontLeft, kSpeakerFrontRight, kSpeakerRearLeft,
                              kSpeakerRearRight, kSpeakerFrontCentre, kSpeakerLowFrequency,
                              kSpeakerUnknown},
                             ChannelOrderBasis::kAlsaOrder));
  EXPECT_EQ(AssumedOrderNote(),
            "the output reports no channel map; its 7 channels are taken to be in ALSA's order "
            "of 6 and one of no known speaker: front left, front right, rear left, rear right, "
            "front centre, low frequency and position unknown");
  EXPECT_EQ(ChannelOrderNote(),
            "the output plays channels 5 on position unknown, 6 on rear left and 7 on rear right, "
            "where test.wav has them as rear centre, side left and side right");
  // Stereo stands alike in every order.
  ParseOptions("/c2");
  NotePlayingChannels(Placed({kSpeakerFrontLeft, kSpeakerFrontRight},
                             {kSpeakerFrontLeft, kSpeakerFrontRight},
                             ChannelOrderBasis::kAlsaOrder));
  EXPECT_EQ(AssumedOrderNote(), "");
}

TEST_F(ChannelNamesTest, TheToneIsDescribedWithItsChannelsAndTheirMasksByName) {
  ParseOptions("/c6/b24/s48000");
  Settings.bMuteMask = 0x04;
  Settings.bInvertMask = 0x24;  // the muted one is not named again
  EXPECT_EQ(DescribeTone(PlayingWords(), "Ampmix03 (ALSA default)"),
            "1000 Hz sine, peak 0.0 dBFS, RMS 0.0 dBFS, 24-bit 48000 Hz 6 channels (1 front "
            "left, 2 front right, 3 front centre, 4 low frequency, 5 rear left, 6 rear right), "
            "channel 3 front centre muted, channel 6 rear right inverted, Ampmix03 (ALSA "
            "default)");
  Settings.ulWalkFrames = 72000;
  EXPECT_EQ(DescribeTone(PlayingWords(), "Ampmix00"),
            "1000 Hz sine, peak 0.0 dBFS, RMS 0.0 dBFS, 24-bit 48000 Hz 6 channels (1 front "
            "left, 2 front right, 3 front centre, 4 low frequency, 5 rear left, 6 rear right), "
            "channel 3 front centre muted, channel 6 rear right inverted, one channel at a time, "
            "1.5 s each, Ampmix00");
}

}  // namespace
