// SPDX-License-Identifier: MIT
// The scripted mixer is what the program's tests stand on: its records, its
// scripted failures and its hand-back thread must be exact.
#include "doubles/scripted_mixer.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <thread>
#include <vector>

#include "event_log.h"

namespace {

using namespace std::chrono_literals;

// Drives the scripted mixer through mciSendCommand and the write pointer it supplies, then
// compares its records with what was sent. A test starts with a cleared event log and a ring of
// eight buffer records. OpenAll must come before SubmitAll, which uses the write pointer and
// handle that the set-up command fills in. Hand-backs reach EventLog::Record on another thread, so
// the tests wait for them before they read the events.
class ScriptedMixerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EventLog::Clear();
    // The records form a circle: record 0 points to record 1, and record 7 to (7 + 1) % 8 = 0.
    for (std::size_t i = 0; i < ring.size(); ++i) ring[i].ulUserParm = &ring[(i + 1) % ring.size()];
    setup.ulBitsPerSample = 16;
    setup.ulFormatTag = MCI_WAVE_FORMAT_PCM;
    setup.ulSamplesPerSec = 48000;
    setup.ulChannels = 2;
    setup.ulFormatMode = MCI_PLAY;
    setup.ulDeviceType = MCI_DEVTYPE_WAVEFORM_AUDIO;
    setup.pmixEvent = &EventLog::Record;
  }

  // The order matters: the open supplies the device ID for the next two commands, and the set-up
  // supplies the buffer size for the allocation.
  void OpenAll() {
    ASSERT_EQ(mciSendCommand(0, MCI_OPEN, MCI_WAIT | MCI_OPEN_SHAREABLE, &open, 0), 0U);
    ASSERT_EQ(
        mciSendCommand(open.usDeviceID, MCI_MIXSETUP, MCI_WAIT | MCI_MIXSETUP_INIT, &setup, 0), 0U);
    buffers.ulNumBuffers = 8;
    buffers.ulBufferSize = setup.ulBufferSize;
    buffers.pBufList = ring.data();
    ASSERT_EQ(
        mciSendCommand(open.usDeviceID, MCI_BUFFER, MCI_WAIT | MCI_ALLOCATE_MEMORY, &buffers, 0),
        0U);
  }

  void SubmitAll() {
    // One record a call, so a full ring makes eight submissions.
    for (auto& record : ring) setup.pmixWrite(setup.ulMixHandle, &record, 1);
  }

  ScriptedMixer mixer;
  MCI_AMP_OPEN_PARMS open{.pszDeviceType = "Ampmix05"};
  MCI_MIXSETUP_PARMS setup;
  MCI_BUFFER_PARMS buffers;
  // Tests tell records apart by address, so the array must stay in place while the mixer holds
  // pointers into it.
  std::array<MCI_MIX_BUFFER, 8> ring{};
};

TEST_F(ScriptedMixerTest, RecordsEveryCommandWithItsKeyFields) {
  // Both values must be scripted before OpenAll, whose commands return them. Tests that skip this
  // get device 1 and 64-byte buffers.
  mixer.SetDeviceId(7);
  mixer.SetBufferSize(96);
  OpenAll();
  EXPECT_EQ(open.usDeviceID, 7);
  EXPECT_EQ(setup.ulBufferSize, 96U);
  EXPECT_EQ(setup.ulMixHandle, mixer.MixHandle());
  for (std::size_t i = 0; i < ring.size(); ++i) {
    EXPECT_NE(ring[i].pBuffer, nullptr);
    EXPECT_EQ(ring[i].ulBufferLength, 96U);
    EXPECT_EQ(ring[i].ulUserParm, &ring[(i + 1) % ring.size()]) << "ulUserParm must be left alone";
  }
  EXPECT_EQ(mciSendCommand(7, MCI_BUFFER, MCI_WAIT | MCI_DEALLOCATE_MEMORY, &buffers, 0), 0U);
  EXPECT_EQ(mciSendCommand(7, MCI_MIXSETUP, MCI_WAIT | MCI_MIXSETUP_DEINIT, &setup, 0), 0U);
  EXPECT_EQ(mciSendCommand(7, MCI_CLOSE, MCI_WAIT, &open, 0), 0U);
  EXPECT_EQ(mciSendCommand(7, 99, MCI_WAIT, &open, 0), ScriptedMixer::kUnknownCommand);

  const auto commands = mixer.Commands();
  // Three commands from OpenAll and four sent here; the unknown one is recorded too.
  ASSERT_EQ(commands.size(), 7U);
  EXPECT_EQ(commands[0].usMessage, MCI_OPEN);
  // Literal flags pin the numbers themselves: 0x2 is MCI_WAIT and 0x2000 is MCI_OPEN_SHAREABLE.
  EXPECT_EQ(commands[0].ulFlags, 0x2002U);
  EXPECT_EQ(commands[0].deviceName, "Ampmix05");
  EXPECT_EQ(commands[1].ulFlags, 0x10002U);
  EXPECT_EQ(commands[1].setup.ulBitsPerSample, 16U);
  EXPECT_EQ(commands[1].setup.ulSamplesPerSec, 48000U);
  EXPECT_EQ(commands[1].setup.ulChannels, 2U);
  EXPECT_EQ(commands[1].setup.pmixEvent, &EventLog::Record);
  EXPECT_EQ(commands[2].ulFlags, 0x40002U);
  EXPECT_EQ(commands[2].buffers.ulNumBuffers, 8U);
  EXPECT_EQ(commands[2].buffers.ulBufferSize, 96U);
  EXPECT_EQ(commands[3].ulFlags, 0x80002U);
  EXPECT_EQ(commands[3].usDeviceID, 7);
  EXPECT_EQ(commands[4].ulFlags, 0x20002U);
  EXPECT_EQ(commands[5].usMessage, MCI_CLOSE);
  EXPECT_EQ(commands[6].ulResult, ScriptedMixer::kUnknownCommand);
}

TEST_F(ScriptedMixerTest, ScriptedFailureChangesNothingAndHasItsText) {
  // Only the set-up step is scripted to fail, so the open before it still succeeds.
  mixer.FailAt(ScriptedMixer::Step::SetUp, 0x1234);
  mixer.SetErrorText(0x1234, "the format is refused");
  ASSERT_EQ(mciSendCommand(0, MCI_OPEN, MCI_WAIT | MCI_OPEN_SHAREABLE, &open, 0), 0U);
  EXPECT_EQ(mciSendCommand(1, MCI_MIXSETUP, MCI_WAIT | MCI_MIXSETUP_INIT, &setup, 0), 0x1234U);
  EXPECT_EQ(setup.pmixWrite, nullptr);
  EXPECT_EQ(setup.ulBufferSize, 0U);

  std::array<char, 80> text;
  text.fill('x');
  mciGetErrorString(0x1234, text.data(), 80);
  EXPECT_STREQ(text.data(), "the format is refused");
  // The text has 21 characters and its zero is at index 21, so index 22 is the first byte left
  // alone.
  EXPECT_EQ(text[22], 'x') << "only the text and its zero are written";
  // No text was set for 0x99. A length of 10 leaves room for nine characters and the zero, which
  // cuts the default text after "scripted ".
  mciGetErrorString(0x99, text.data(), 10);
  EXPECT_STREQ(text.data(), "scripted ");
  ASSERT_EQ(mixer.ErrorTextRequests().size(), 2U);
  EXPECT_EQ(mixer.ErrorTextRequests()[0].usLength, 80);
}

TEST_F(ScriptedMixerTest, HandsBackInOrderOnItsOwnThreadWithBytesCopiedAtSubmission) {
  OpenAll();
  std::memset(ring[0].pBuffer, 0xAB, ring[0].ulBufferLength);
  SubmitAll();
  // Had the mixer kept only the pointer, the recorded bytes could now read 0xCD instead of 0xAB.
  std::memset(ring[0].pBuffer, 0xCD, ring[0].ulBufferLength);  // the program refills it
  ASSERT_TRUE(mixer.WaitForHandBacks(8, 5s));

  const auto submissions = mixer.Submissions();
  ASSERT_EQ(submissions.size(), 8U);
  EXPECT_EQ(submissions[0].bytes, std::vector<BYTE>(64, 0xAB));
  const auto events = EventLog::Events();
  ASSERT_EQ(events.size(), 8U);
  for (std::size_t i = 0; i < ring.size(); ++i) {
    EXPECT_EQ(submissions[i].pRecord, &ring[i]);
    EXPECT_EQ(events[i].buffer, &ring[i]);
    EXPECT_NE(events[i].thread, std::this_thread::get_id());
  }
}

TEST_F(ScriptedMixerTest, StopsAfterNAndHoldsTheRestInOrder) {
  mixer.SetHandBackDelay(0us);
  mixer.StopHandingBackAfter(3);
  OpenAll();
  SubmitAll();
  ASSERT_TRUE(mixer.WaitForHandBacks(3, 5s));
  // This wait has to time out: five records are still held, and a fourth hand-back would mean the
  // limit leaked.
  EXPECT_FALSE(mixer.WaitForHandBacks(4, 50ms));
  mixer.HandBackAlways();
  ASSERT_TRUE(mixer.WaitForHandBacks(8, 5s));
  const auto events = EventLog::Events();
  // Events 3 to 7 are the held records, so this also shows that they are released in submission
  // order.
  for (std::size_t i = 0; i < ring.size(); ++i) EXPECT_EQ(events[i].buffer, &ring[i]);
}

TEST_F(ScriptedMixerTest, DeallocationWithBuffersQueuedDropsThemAndStopsTheThread) {
  // Set before submission so that all eight records are still queued when the memory is
  // deallocated.
  mixer.HandBackNever();
  OpenAll();
  SubmitAll();
  EXPECT_EQ(mciSendCommand(1, MCI_BUFFER, MCI_WAIT | MCI_DEALLOCATE_MEMORY, &buffers, 0), 0U);
  EXPECT_EQ(setup.pmixWrite(setup.ulMixHandle, &ring[0], 1), ScriptedMixer::kNotStreaming);
  // Lifting the block would let a surviving record through, so the failed wait below shows that
  // the queue was dropped, not just paused.
  mixer.HandBackAlways();
  EXPECT_FALSE(mixer.WaitForHandBacks(1, 50ms));
}

}  // namespace
