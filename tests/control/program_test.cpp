// SPDX-License-Identifier: MIT
#include "control/program.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "control/long_options.h"
#include "doubles/program_fixture.h"
#include "records/settings.h"
#include "synth/fade.h"
#include "synth/oscillator.h"
#include "records/exit_status.h"

namespace {

using Step = ScriptedMixer::Step;

const char* const kOpening[] = {" opening ampmixer device", " informing dart being used",
                                " allocating dart buffers", " creating event semaphore"};
const std::string kOpeningLines =
    Lines({"started.", kOpening[0], kOpening[1], kOpening[2], kOpening[3]});
const std::string kClosingLines =
    Lines({" closing event semaphore", " deallocating dart buffers", " informing dart use ended",
           " closing ampmixer device", "stopped."});

// 8-bit mono at 1000 frames per second: one second is 1000 bytes, sixteen
// of the mixer's 64-byte buffers.
constexpr const char* kOneSecond = "/a0/r1/s1000/b8/c1";

class ProgramTest : public ProgramFixture {
 protected:
  ProgramTest() { mixer.SetBufferSize(64); }

  std::size_t Logged(const std::string& entry) const {
    const auto log = os.Log();
    return static_cast<std::size_t>(std::count(log.begin(), log.end(), entry));
  }
};

TEST_F(ProgramTest, RecordingToItsLimitPrintsEveryStepAndEndsWithZero) {
  EXPECT_EQ(os.Run(ProgramEntry, kOneSecond), kExitAsAsked);

  EXPECT_EQ(os.Console(), kOpeningLines +
                              Lines({" opening audio output file", " writing audio output file",
                                     " writing audio output file", " closing audio output file"}) +
                              kClosingLines);
  const std::string file = os.FileContents("test.wav").value();
  ASSERT_EQ(file.size(), 44u + 1000);  // one second exactly, though buffers hold 64 frames
  EXPECT_EQ(LeField(file, 40, 4), 1000u);
  EXPECT_EQ(LeField(file, 22, 2), 1u);     // channels
  EXPECT_EQ(LeField(file, 24, 4), 1000u);  // rate
  EXPECT_EQ(LeField(file, 34, 2), 8u);     // bits
  EXPECT_FALSE(os.IsOpen("test.wav"));
  EXPECT_EQ(mixer.Submissions().size(), 16u);
  EXPECT_EQ(Logged("DosExitList(3)"), 1u);
}

// A recording that reached its limit but could not be finished is no success.
TEST(ExitRoutine, FailedFinishOfARecordingThatReachedItsLimitEndsWithOne) {
  for (const FakeOs::Call call : {FakeOs::Call::kSetFilePtr, FakeOs::Call::kFileWrite, FakeOs::Call::kClose}) {
    SCOPED_TRACE(static_cast<int>(call));
    RestoreRunStates();
    FakeOs os;
    ScriptedMixer mixer;
    mixer.SetBufferSize(64);
    // The header, the first buffer, the fifteen after it (written together
    // once the last reaches the limit), then the rewrite: the 4th file write.
    os.FailCall(call, call == FakeOs::Call::kFileWrite ? 4 : 1, ERROR_GEN_FAILURE);

    EXPECT_EQ(os.Run(ProgramEntry, kOneSecond), kExitFailed);

    const std::string console = os.Console();
    EXPECT_NE(console.find("[0000001F]\r\n"), std::string::npos) << console;
    EXPECT_EQ(console.substr(console.size() - kClosingLines.size()), kClosingLines);
    if (call != FakeOs::Call::kClose) {
      EXPECT_FALSE(os.IsOpen("test.wav"));
    }
  }
}

TEST_F(ProgramTest, PlayingEndsWithOneWhenTheMixerStopsHandingBuffersBack) {
  mixer.StopHandingBackAfter(3);
  EXPECT_EQ(os.Run(ProgramEntry, "/a0"), kExitFailed);

  EXPECT_EQ(os.Console(), kOpeningLines + "[00000280]\r\n" + kClosingLines);
  EXPECT_FALSE(os.FileContents("test.wav").has_value());
  EXPECT_EQ(mixer.Submissions().size(), 11u);
}

// A device step that fails ends the process at once: its text, status 1,
// nothing released and no exit routine.
TEST(ProgramEntry, FailedDeviceStepEndsTheProcessWithItsText) {
  struct Case {
    Step step;
    std::size_t cLinesBefore;  // opening lines up to the failing step
  };
  for (const Case& c : {Case{Step::Open, 1}, Case{Step::SetUp, 2}, Case{Step::Allocate, 3}}) {
    SCOPED_TRACE(c.cLinesBefore);
    RestoreRunStates();
    FakeOs os;
    ScriptedMixer mixer;
    mixer.FailAt(c.step, 42);
    mixer.SetErrorText(42, "The device Ampmix00 failed.");

    EXPECT_EQ(os.Run(ProgramEntry, "/a0/r1"), kExitFailed);

    std::string expected = Lines({"started."});
    for (std::size_t i = 0; i < c.cLinesBefore; ++i) expected += Lines({kOpening[i]});
    EXPECT_EQ(os.Console(), expected + "The device Ampmix00 failed.\r\n");
    EXPECT_EQ(mixer.Commands().size(), c.cLinesBefore);
    const auto log = os.Log();
    EXPECT_EQ(std::count(log.begin(), log.end(), "DosExitList(1)"), 0);
    EXPECT_FALSE(os.FileContents("test.wav").has_value());
  }
}

TEST_F(ProgramTest, FailedFileCreationClosesTheDeviceAndStreamsNothing) {
  os.FailCall(FakeOs::Call::kOpen, 1, ERROR_ACCESS_DENIED);
  EXPECT_EQ(os.Run(ProgramEntry, kOneSecond), kExitFailed);

  EXPECT_EQ(os.Console(),
            kOpeningLines + Lines({" opening audio output file", "[00000005]"}) + kClosingLines);
  EXPECT_TRUE(mixer.Submissions().empty());
  EXPECT_EQ(Logged("DosExitList(1)"), 0u);
}

// A break key while streaming: the exit routine runs once, and test.wav holds
// the sizes of the buffers counted so far.
TEST_F(ProgramTest, BreakWhileRecordingFinishesTheFile) {
  os.SimulateBreak(2, 60);  // some buffers into the stream
  EXPECT_EQ(os.Run(ProgramEntry, "/a0/r300/s1000/b8/c1"), 130u);

  EXPECT_EQ(os.Console(), kOpeningLines +
                              Lines({" opening audio output file", " writing audio output file",
                                     " writing audio output file", " closing audio output file"}) +
                              kClosingLines);
  EXPECT_EQ(Logged("DosExitList(3)"), 1u);
  const std::string file = os.FileContents("test.wav").value();
  const ULONG cbData = LeField(file, 40, 4);
  EXPECT_GT(cbData, 0u);
  EXPECT_EQ(cbData % 64, 0u);
  EXPECT_EQ(file.size(), 44u + cbData);
  EXPECT_EQ(LeField(file, 4, 4), cbData + 36);
  EXPECT_FALSE(os.IsOpen("test.wav"));
}

// With fades a break key is held: the stream goes on with a fade-out of
// 100 frames from the next buffer on and ends with its last, silent frame;
// then the exit routine runs once and the process ends as the signal does.
TEST_F(ProgramTest, BreakWithFadesRecordsTheFadeOutAndEndsAsTheSignal) {
  CommandLineValues.ulFadeMs = 100;  // 100 frames at 1000 per second
  os.SimulateBreak(2, 60);
  EXPECT_EQ(os.Run(ProgramEntry, "/a0/r300/s1000/b8/c1"), 130u);

  EXPECT_EQ(Logged("break 2 held"), 1u);
  EXPECT_EQ(Logged("DosExitList(3)"), 1u);
  const std::string file = os.FileContents("test.wav").value();
  const ULONG cbData = LeField(file, 40, 4);
  ASSERT_EQ(file.size(), 44u + cbData);
  ASSERT_GT(cbData, 164u);
  EXPECT_EQ(cbData % 64, 100u % 64);  // a fade after the start of a buffer
  const auto submissions = mixer.Submissions();
  ASSERT_EQ(submissions.size(), (cbData + 63) / 64);
  EXPECT_EQ(submissions.back().ulFlags, kBufferEndsStream);
  // The fade-out falls to silence at the last frame; what follows it in the
  // last buffer is silent.
  EXPECT_EQ(file.substr(44, 1), "\x80");
  EXPECT_EQ(file.back(), '\x80');
  EXPECT_EQ(std::string(submissions.back().bytes.begin() + 36, submissions.back().bytes.end()),
            std::string(28, '\x80'));
  // Its last 100 frames are the tone's at the fade-in's gains, backwards;
  // the frame before them is the tone's own.
  SetUpOscillator();
  const ULONG cFrames = cbData;
  for (ULONG j = 0; j <= 100; ++j) {
    const ULONG f = cFrames - 1 - j;
    const LONG lTone = ReferenceValue(Settings.bWaveform, ullPhase + f * ullIncrement, lAmplitude);
    const LONG lValue = j < 100 ? FadedValue(lTone, FadeInGain(j, 100)) : lTone;
    ASSERT_EQ(static_cast<BYTE>(file[44 + f]), static_cast<BYTE>((lValue >> 24) + 0x80)) << f;
  }
  EXPECT_FALSE(os.IsOpen("test.wav"));
}

TEST_F(ProgramTest, BreakWhilePlayingClosesTheDevice) {
  os.SimulateBreak(15, 40);
  EXPECT_EQ(os.Run(ProgramEntry, "/a0"), 143u);

  EXPECT_EQ(os.Console(), kOpeningLines + kClosingLines);
  EXPECT_EQ(Logged("DosExitList(3)"), 1u);
  EXPECT_FALSE(os.FileContents("test.wav").has_value());
}

}  // namespace
