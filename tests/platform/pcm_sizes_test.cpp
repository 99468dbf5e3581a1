// SPDX-License-Identifier: MIT
// ALSA's buffer and period as the mixer sets them up, on ALSA's "null" device:
// 700 ms in quarters where the device takes it, a quarter of what the
// device offers where its buffer is shorter; it starts full and wakes the
// mixer thread once a period is free. The lead-in of silence lasts 50 ms.
#include "platform/alsa/pcm_sizes.h"

#include <gtest/gtest.h>

namespace {

struct Case {
  unsigned rate;
  unsigned longestMicroseconds;  // the device's longest buffer; 0: no limit of ours
  snd_pcm_uframes_t ringFrames;
  snd_pcm_uframes_t periodFrames;
};

class PcmSizesTest : public ::testing::TestWithParam<Case> {};

TEST_P(PcmSizesTest, ChoosesFromWhatTheDeviceOffersAndStartsFull) {
  const Case& c = GetParam();
  snd_pcm_t* pcm = nullptr;
  ASSERT_EQ(snd_pcm_open(&pcm, "null", SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK), 0);
  snd_pcm_hw_params_t* params = nullptr;
  snd_pcm_hw_params_alloca(&params);
  ASSERT_EQ(snd_pcm_hw_params_any(pcm, params), 0);
  ASSERT_EQ(snd_pcm_hw_params_set_access(pcm, params, SND_PCM_ACCESS_RW_INTERLEAVED), 0);
  ASSERT_EQ(snd_pcm_hw_params_set_format(pcm, params, SND_PCM_FORMAT_S32_LE), 0);
  ASSERT_EQ(snd_pcm_hw_params_set_channels(pcm, params, 2), 0);
  ASSERT_EQ(snd_pcm_hw_params_set_rate(pcm, params, c.rate, 0), 0);
  if (c.longestMicroseconds != 0) {
    unsigned longest = c.longestMicroseconds;
    int dir = 0;
    ASSERT_EQ(snd_pcm_hw_params_set_buffer_time_max(pcm, params, &longest, &dir), 0);
  }

  ChoosePcmSizes(pcm, params);
  ASSERT_EQ(snd_pcm_hw_params(pcm, params), 0);
  PcmSizes sizes;
  ASSERT_EQ(SetStartAndWakeUp(pcm, params, &sizes), 0);
  EXPECT_EQ(sizes.ringFrames, c.ringFrames);
  EXPECT_EQ(sizes.periodFrames, c.periodFrames);

  snd_pcm_sw_params_t* sw = nullptr;
  snd_pcm_sw_params_alloca(&sw);
  ASSERT_EQ(snd_pcm_sw_params_current(pcm, sw), 0);
  snd_pcm_uframes_t start = 0, wake = 0;
  snd_pcm_sw_params_get_start_threshold(sw, &start);
  snd_pcm_sw_params_get_avail_min(sw, &wake);
  EXPECT_EQ(start, c.ringFrames);
  EXPECT_EQ(wake, c.periodFrames);
  snd_pcm_close(pcm);
}

INSTANTIATE_TEST_SUITE_P(OnNull, PcmSizesTest,
                         ::testing::Values(Case{192000, 0, 134400, 33600},
                                           Case{44100, 0, 30870, 7717},
                                           Case{8000, 0, 5600, 1400},
                                           Case{192000, 40000, 7680, 1920}));

// 50 ms of the rate, in whole frames, rounded down.
TEST(LeadInFrames, IsFiftyMillisecondsOfFrames) {
  EXPECT_EQ(LeadInFrames(44100), 2205U);
  EXPECT_EQ(LeadInFrames(11025), 551U);
  EXPECT_EQ(LeadInFrames(1999), 99U);
  EXPECT_EQ(LeadInFrames(768000), 38400U);
}

}  // namespace
