// SPDX-License-Identifier: MIT
#include "output/playback.h"

#include <gtest/gtest.h>

#include <string>

#include "control/options.h"
#include "doubles/program_fixture.h"
#include "records/settings.h"

namespace {

using Step = ScriptedMixer::Step;
using PlaybackTest = ProgramFixture;

// Opening sends three mixer commands in a fixed order: open, set up, allocate. The device id
// exists only once the open has answered, so the open carries 0 and the two after it carry the 7
// set here.
TEST_F(PlaybackTest, OpensTheNamedDeviceInTheSettingsFormat) {
  ParseOptions("/a5/b16/c1/s48000");
  mixer.SetDeviceId(7);
  mixer.SetBufferSize(2400);
  OpenPlayback();

  EXPECT_EQ(os.Console(), Lines({" opening ampmixer device", " informing dart being used",
                                 " allocating dart buffers", " creating event semaphore"}));
  const auto commands = mixer.Commands();
  ASSERT_EQ(commands.size(), 3u);
  const auto& open = commands[0];
  EXPECT_EQ(open.usDeviceID, 0);
  EXPECT_EQ(open.usMessage, MCI_OPEN);
  EXPECT_EQ(open.ulFlags, 0x2002u);
  // The number given with /a is padded to two digits in the device name: 5 becomes 05.
  EXPECT_EQ(open.deviceName, "Ampmix05");
  const auto& setUp = commands[1];
  EXPECT_EQ(setUp.usDeviceID, 7);
  EXPECT_EQ(setUp.usMessage, MCI_MIXSETUP);
  EXPECT_EQ(setUp.ulFlags, 0x10002u);
  EXPECT_EQ(setUp.setup.ulBitsPerSample, 16u);
  EXPECT_EQ(setUp.setup.ulSamplesPerSec, 48000u);
  EXPECT_EQ(setUp.setup.ulChannels, 1u);
  EXPECT_EQ(setUp.setup.ulFormatTag, 1u);
  EXPECT_EQ(setUp.setup.ulFormatMode, 4u);
  EXPECT_EQ(setUp.setup.ulDeviceType, 7u);
  // The callback handed over here is the function the last test calls directly.
  EXPECT_EQ(setUp.setup.pmixEvent, &MixerEvent);
  const auto& allocate = commands[2];
  EXPECT_EQ(allocate.usDeviceID, 7);
  EXPECT_EQ(allocate.usMessage, MCI_BUFFER);
  EXPECT_EQ(allocate.ulFlags, 0x40002u);
  EXPECT_EQ(allocate.buffers.ulNumBuffers, 8u);
  EXPECT_EQ(allocate.buffers.ulBufferSize, 2400u);  // the size the mixer suggested
  EXPECT_EQ(allocate.buffers.pBufList, &BufferRing[0]);
  EXPECT_EQ(BufferParms.ulStructLength, 32u);

  // The allocation gave each record its memory and left the ring's links.
  for (ULONG i = 0; i < kRingBuffers; ++i) {
    EXPECT_NE(BufferRing[i].pBuffer, nullptr);
    // The modulo closes the ring: the last record links back to record 0.
    EXPECT_EQ(BufferRing[i].ulUserParm, &BufferRing[(i + 1) % kRingBuffers]);
  }
  EXPECT_EQ(os.Log().back(), "DosCreateEventSem(1, 0)");
  EXPECT_EQ(pCurrentBuffer, &BufferRing[0]);
  // Nothing is queued yet, so all eight buffers count as free and filling starts at record 0.
  EXPECT_EQ(ulFreeBuffers, 8u);
}

TEST_F(PlaybackTest, ClosingRunsEveryStepWhenEachFails) {
  OpenPlayback();
  // Each step fails with its own code and text, so the console shows which failure was reported
  // and that the next step still ran.
  mixer.FailAt(Step::Deallocate, 11);
  mixer.FailAt(Step::DeInit, 12);
  mixer.FailAt(Step::Close, 13);
  mixer.SetErrorText(11, "cannot free");
  mixer.SetErrorText(12, "cannot take down");
  mixer.SetErrorText(13, "cannot close");
  // Remembering the length keeps the opening's lines out of the comparison below.
  const std::size_t cbOpening = os.Console().size();
  ClosePlayback();

  // Closing undoes the opening in reverse: semaphore, buffers, mixer setup, device. Each error
  // text follows the line of the step that failed.
  EXPECT_EQ(os.Console().substr(cbOpening),
            Lines({" closing event semaphore", " deallocating dart buffers", "cannot free",
                   " informing dart use ended", "cannot take down", " closing ampmixer device",
                   "cannot close"}));
  const auto commands = mixer.Commands();
  ASSERT_EQ(commands.size(), 6u);
  // Commands 0 to 2 came from the opening, so the closing's begin at 3.
  EXPECT_EQ(commands[3].usMessage, MCI_BUFFER);
  EXPECT_EQ(commands[3].ulFlags, 0x80002u);
  EXPECT_EQ(commands[3].buffers.pBufList, &BufferRing[0]);
  EXPECT_EQ(commands[4].usMessage, MCI_MIXSETUP);
  EXPECT_EQ(commands[4].ulFlags, 0x20002u);
  EXPECT_EQ(commands[5].usMessage, MCI_CLOSE);
  EXPECT_EQ(commands[5].ulFlags, 0x2u);
  EXPECT_EQ(commands[5].usDeviceID, mixer.DeviceId());
}

TEST_F(PlaybackTest, MixerEventPostsTheSemaphoreAndDoesNoHarmAfterTheClose) {
  OpenPlayback();
  EXPECT_EQ(MixerEvent(0, &BufferRing[0], 0), 0);
  ULONG ulPosts = 0;
  // The reset hands back the posts counted since the semaphore was last reset, so 1 shows that the
  // event posted exactly once.
  ASSERT_EQ(DosResetEventSem(hevBufferDone, &ulPosts), NO_ERROR);
  EXPECT_EQ(ulPosts, 1u);

  ClosePlayback();
  // The semaphore is gone by now, so a late event gets the failed post's error as its result.
  EXPECT_EQ(MixerEvent(0, &BufferRing[1], 0), static_cast<LONG>(ERROR_INVALID_HANDLE));
}

}  // namespace
