// SPDX-License-Identifier: MIT
// The channels in words: from the device's channel map where it reports one
// for the tone's count, else in the usual WAVE order; the masks by those
// names; and the note where the device plays a channel elsewhere than the
// recording's order says.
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
// servers' plugins report it.
const std::vector<BYTE> kAlsaSix = {kSpeakerFrontLeft, kSpeakerFrontRight, kSpeakerRearLeft,
                                    kSpeakerRearRight, kSpeakerFrontCentre, kSpeakerLowFrequency};

class ChannelNamesTest : public ::testing::Test {
 protected:
  ChannelNamesTest() { RestoreRunStates(); }
  ~ChannelNamesTest() override { NotePlayingChannels({}); }
};

TEST_F(ChannelNamesTest, UsualWaveOrderOfEachCountWhereTheDeviceTellsNone) {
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
  }
  // A map of another count is not this tone's.
  NotePlayingChannels(kAlsaSix);
  ParseOptions("/c8");
  EXPECT_EQ(ChannelNames(), names[8]);
}

TEST_F(ChannelNamesTest, TheDevicesMapNamesTheChannelsAndTheNoteSaysWhereTheFileDiffers) {
  NotePlayingChannels(kAlsaSix);
  ParseOptions("/c6");
  EXPECT_EQ(ChannelNames(),
            "1 front left, 2 front right, 3 rear left, 4 rear right, 5 front centre, "
            "6 low frequency");
  EXPECT_EQ(ChannelOrderNote(),
            "the output plays channels 3 on rear left, 4 on rear right, 5 on front centre and 6 on "
            "low frequency, where test.wav has them as front centre, low frequency, rear left and "
            "rear right");
  EXPECT_EQ(MaskedChannels(0x24), "channels 3 rear left and 6 low frequency");
  EXPECT_EQ(MaskedChannels(0x10), "channel 5 front centre");
  EXPECT_EQ(MaskedChannels(0), "");

  // One channel moved, one unknown; a mono output's channel is the file's front centre.
  NotePlayingChannels({kSpeakerFrontLeft, kSpeakerFrontRight, kSpeakerUnknown});
  ParseOptions("/c3");
  EXPECT_EQ(ChannelOrderNote(),
            "the output plays channel 3 on position unknown, where test.wav has it as front centre");
  NotePlayingChannels({kSpeakerMono});
  ParseOptions("/c1");
  EXPECT_EQ(ChannelNames(), "1 mono");
  EXPECT_EQ(ChannelOrderNote(), "");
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
