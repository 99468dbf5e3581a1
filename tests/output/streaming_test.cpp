// SPDX-License-Identifier: MIT
#include "output/streaming.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "doubles/program_fixture.h"
#include "doubles/recording_names.h"
#include "output/playback.h"
#include "output/recording.h"
#include "records/exit_status.h"
#include "records/settings.h"
#include "synth/buffer_fill.h"
#include "synth/fade.h"
#include "synth/oscillator.h"

namespace {

constexpr ULONG kBufferSize = 64;  // eight frames at the default format

// The bytes of every submitted buffer, in order, after checking that the
// buffers went out in the ring's order.
std::string SubmittedInRingOrder(const ScriptedMixer& mixer) {
  std::string bytes;
  const auto submissions = mixer.Submissions();
  for (std::size_t i = 0; i < submissions.size(); ++i) {
    EXPECT_EQ(submissions[i].pRecord, &BufferRing[i % kRingBuffers]) << "submission " << i;
    EXPECT_EQ(submissions[i].bytes.size(), kBufferSize) << "submission " << i;
    bytes.append(submissions[i].bytes.begin(), submissions[i].bytes.end());
  }
  return bytes;
}

// How long the program slept in all (the scripted mixer, unless told, never
// plays out: the closing pause then lasts its whole 3000 ms).
ULONG PausedMs(const FakeOs& os) {
  ULONG ulMs = 0;
  for (const ULONG ulSleep : os.Sleeps()) ulMs += ulSleep;
  return ulMs;
}

// The tone as one unbroken fill of cbBytes.
std::string Tone(std::size_t cbBytes) {
  std::vector<BYTE> tone(cbBytes);
  SetUpOscillator();
  FillBuffer(tone.data(), static_cast<ULONG>(cbBytes));
  return {tone.begin(), tone.end()};
}

// The mixer hands back n buffers and then no more: the loop fills every
// buffer it gets back and, with all eight held, times out.
TEST(RunGenerator, StopsWhenTheMixerStopsHandingBuffersBack) {
  for (const std::size_t cHandedBack : {0u, 1u, 5u, 8u, 13u}) {
    SCOPED_TRACE(cHandedBack);
    RestoreRunStates();
    FakeOs os;
    ScriptedMixer mixer;
    mixer.SetBufferSize(kBufferSize);
    mixer.StopHandingBackAfter(cHandedBack);
    OpenPlayback();

    EXPECT_EQ(RunGenerator(), kExitFailed);

    EXPECT_EQ(mixer.Submissions().size(), 8 + cHandedBack);
    EXPECT_TRUE(os.Console().ends_with(" creating event semaphore\r\n[00000280]\r\n"));
    EXPECT_EQ(os.Waits().back(), 2000u);
    EXPECT_EQ(PausedMs(os), 3000u);
    // The ninth fill goes to the first record again, and the tone runs on
    // unbroken from buffer to buffer.
    const std::string submitted = SubmittedInRingOrder(mixer);
    EXPECT_EQ(submitted, Tone(submitted.size()));
    // Without a recording no buffer ends the mixer's stream.
    for (const auto& submission : mixer.Submissions()) EXPECT_EQ(submission.ulFlags, 0U);
    ClosePlayback();
  }
}

using RecordingRun = ForEachRecordingName<::testing::Test>;
INSTANTIATE_FOR_RECORDING_NAMES(RecordingRun);

// The file holds exactly the limit; of the buffer that reaches it the rest is
// played as silence.
TEST_P(RecordingRun, RecordsExactlyUpToTheLimitAndPlaysTheRestOfTheLastBufferSilent) {
  struct Case {
    ULONG ulLimit;
    bool bHandBack;
    std::size_t cBuffers;  // ceil(limit / buffer size)
    ULONG ulResult;
    const char* pszStreamed;
  };
  const char* const pszDone = " writing audio output file\r\n";
  const char* const pszTimedOut = " writing audio output file\r\n[00000280]\r\n";
  const Case cases[] = {
      {1, true, 1, kExitAsAsked, pszDone},
      {kBufferSize, true, 1, kExitAsAsked, pszDone},
      {kBufferSize + 1, true, 2, kExitAsAsked, pszDone},
      {20 * kBufferSize + 3, true, 21, kExitAsAsked, pszDone},
      // The limit is reached with all eight held: the loop still waits for one.
      {8 * kBufferSize, true, 8, kExitAsAsked, pszDone},
      {8 * kBufferSize, false, 8, kExitFailed, pszTimedOut},
      {7 * kBufferSize + 1, false, 8, kExitFailed, pszTimedOut},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ulLimit);
    RestoreRunStates();
    UseName();
    FakeOs os;
    ScriptedMixer mixer;
    mixer.SetBufferSize(kBufferSize);
    if (!c.bHandBack) mixer.HandBackNever();
    Settings.ulRecordLimit = c.ulLimit;
    OpenPlayback();
    ASSERT_EQ(CreateRecording(), NO_ERROR);
    const std::size_t cbBefore = os.Console().size();

    EXPECT_EQ(RunGenerator(), c.ulResult);
    EXPECT_EQ(os.Console().substr(cbBefore), c.pszStreamed);
    EXPECT_EQ(PausedMs(os), 3000u);
    FinaliseRecording();
    ClosePlayback();

    const ULONG cbData = std::min<ULONG>(c.ulLimit, static_cast<ULONG>(c.cBuffers) * kBufferSize);
    ASSERT_EQ(mixer.Submissions().size(), c.cBuffers);
    const std::string file = os.FileContents(Name()).value();
    // Odd data is followed by a zero pad byte, which the RIFF size counts.
    const ULONG cbPad = cbData % 2;
    ASSERT_EQ(file.size(), 44 + cbData + cbPad);
    EXPECT_EQ(LeField(file, 40, 4), cbData);
    EXPECT_EQ(LeField(file, 4, 4), cbData + cbPad + 36);
    if (cbPad != 0) {
      EXPECT_EQ(file.back(), '\0');
    }
    const std::string played = SubmittedInRingOrder(mixer);
    ASSERT_EQ(played.size(), c.cBuffers * kBufferSize);
    EXPECT_EQ(file.substr(44, cbData), played.substr(0, cbData));  // exactly what was played
    EXPECT_EQ(played.substr(cbData), std::string(played.size() - cbData, '\0'));
    // The buffer that completes the recording ends the mixer's stream, and
    // only that one, though records go round the ring.
    const auto submissions = mixer.Submissions();
    for (std::size_t i = 0; i < submissions.size(); ++i) {
      EXPECT_EQ(submissions[i].ulFlags, i + 1 == submissions.size() ? kBufferEndsStream : 0U)
          << "submission " << i;
    }
  }
}

// With fades a timed run ends in the fade-out at its last frame, recorded or
// only played: frame by frame the unfaded tone at the fade-in's gains,
// mirrored (the last frame silent), the rest of the last buffer silent, and
// that buffer the end.
TEST(RunGenerator, TimedRunWithFadesEndsInTheFadeOutAtItsLastFrame) {
  constexpr ULONG kFrames = 20 * kBufferSize / 8 + 1, kFade = 50;
  for (const bool bRecording : {true, false}) {
    SCOPED_TRACE(bRecording ? "recorded" : "only played");
    RestoreRunStates();
    FakeOs os;
    ScriptedMixer mixer;
    mixer.SetBufferSize(kBufferSize);
    if (bRecording) Settings.ulRecordLimit = kFrames * 8;
    else Settings.ullPlayLimit = kFrames * 8;
    OpenPlayback();
    if (bRecording) {
      ASSERT_EQ(CreateRecording(), NO_ERROR);
    }
    const std::string tone = Tone(kFrames * 8);
    Settings.ulFadeFrames = kFade;

    EXPECT_EQ(RunGenerator(), kExitAsAsked);
    if (bRecording) FinaliseRecording();
    ClosePlayback();

    const std::string played = SubmittedInRingOrder(mixer);
    if (bRecording) {
      const std::string file = os.FileContents("test.wav").value();
      ASSERT_EQ(file.size(), 44 + kFrames * 8);
      EXPECT_EQ(file.substr(44), played.substr(0, kFrames * 8));
    }
    EXPECT_EQ(played.substr(kFrames * 8), std::string(played.size() - kFrames * 8, '\0'));
    EXPECT_EQ(mixer.Submissions().back().ulFlags, kBufferEndsStream);
    for (ULONG f = 0; f < kFrames; ++f) {
      const ULONG j = std::min(f, kFrames - 1 - f);
      const LONG lGain = j < kFade ? FadeInGain(j, kFade) : kFadeUnity;
      const LONG lValue = FadedValue(static_cast<LONG>(LeField(tone, 8 * f, 4)), lGain);
      ASSERT_EQ(static_cast<LONG>(LeField(played, 8 * f, 4)), lValue) << "frame " << f;
      ASSERT_EQ(LeField(played, 4 + 8 * f, 4), LeField(played, 8 * f, 4)) << "frame " << f;
    }
  }
}

// A length without a recording (--seconds alone): exactly that many bytes
// are played, the rest of the last buffer is silence, and that buffer ends
// the mixer's stream; no file is made.
TEST(RunGenerator, PlaysExactlyThePlayLimitWithoutAFile) {
  struct Case {
    ULONGLONG ullLimit;
    std::size_t cBuffers;  // ceil(limit / buffer size)
  };
  for (const Case c : {Case{8, 1}, Case{kBufferSize, 1}, Case{kBufferSize + 8, 2},
                       Case{20 * kBufferSize + 16, 21}}) {
    SCOPED_TRACE(c.ullLimit);
    RestoreRunStates();
    FakeOs os;
    ScriptedMixer mixer;
    mixer.SetBufferSize(kBufferSize);
    Settings.ullPlayLimit = c.ullLimit;
    OpenPlayback();

    EXPECT_EQ(RunGenerator(), kExitAsAsked);
    EXPECT_TRUE(os.Console().ends_with(" creating event semaphore\r\n"));
    ClosePlayback();

    ASSERT_EQ(mixer.Submissions().size(), c.cBuffers);
    const std::string played = SubmittedInRingOrder(mixer);
    EXPECT_EQ(played.substr(0, c.ullLimit), Tone(c.ullLimit));
    EXPECT_EQ(played.substr(c.ullLimit), std::string(played.size() - c.ullLimit, '\0'));
    const auto submissions = mixer.Submissions();
    for (std::size_t i = 0; i < submissions.size(); ++i) {
      EXPECT_EQ(submissions[i].ulFlags, i + 1 == submissions.size() ? kBufferEndsStream : 0U)
          << "submission " << i;
    }
    EXPECT_FALSE(os.FileContents("test.wav").has_value());
  }
}

class StreamingTest : public ForEachRecordingName<ProgramFixture> {
 protected:
  StreamingTest() { mixer.SetBufferSize(kBufferSize); }

  // Records as a run does: device and file open before, finished and
  // closed after. Keeps what the loop wrote to the console.
  ULONG Record(ULONG ulLimitBytes) {
    Settings.ulRecordLimit = ulLimitBytes;
    OpenPlayback();
    EXPECT_EQ(CreateRecording(), NO_ERROR);
    const std::size_t cbBefore = os.Console().size();
    const ULONG ulResult = RunGenerator();
    streamed = os.Console().substr(cbBefore);
    FinaliseRecording();
    ClosePlayback();
    return ulResult;
  }

  std::string File() const { return os.FileContents(Name()).value_or("<no file>"); }

  std::string streamed;
};
INSTANTIATE_FOR_RECORDING_NAMES(StreamingTest);

TEST_P(StreamingTest, FailedHeaderWriteStreamsNothing) {
  os.FailCall(FakeOs::Call::kFileWrite, 1, ERROR_DISK_FULL);
  EXPECT_EQ(Record(10 * kBufferSize), kExitFailed);

  EXPECT_EQ(streamed, " writing audio output file\r\n[00000070]\r\n");
  EXPECT_TRUE(mixer.Submissions().empty());
  EXPECT_EQ(PausedMs(os), 3000u);
  ASSERT_EQ(File().size(), 44u);
  EXPECT_EQ(LeField(File(), 40, 4), 0u);
  EXPECT_EQ(LeField(File(), 4, 4), 36u);
}

// A write of gathered buffers that fails ends the run: the buffer whose
// append brought the write (here the one that reaches the limit) is not
// played, and the file holds the buffers that reached it whole (the first,
// written at once, and three of the batch), a start of what was played.
TEST_P(StreamingTest, FailedWriteEndsTheRunBeforeTheBufferThatBroughtItIsPlayed) {
  os.ShortWrite(3, 3 * kBufferSize + 10);  // after the header and the first buffer
  EXPECT_EQ(Record(10 * kBufferSize), kExitFailed);

  EXPECT_EQ(streamed, " writing audio output file\r\n[00000070]\r\n");
  EXPECT_EQ(mixer.Submissions().size(), 9u);
  EXPECT_EQ(LeField(File(), 40, 4), 4 * kBufferSize);
  EXPECT_EQ(File().substr(44), SubmittedInRingOrder(mixer).substr(0, 4 * kBufferSize));
  EXPECT_EQ(PausedMs(os), 3000u);
}

// The closing pause asks the mixer, between sleeps of 10 ms, whether the
// output has played all it was given, and ends once it has; it sleeps 3000 ms
// at most, also when the mixer cannot tell. The console shows nothing of it.
TEST_P(StreamingTest, ClosingPauseLastsUntilTheOutputHasPlayedOut) {
  struct Case {
    const char* pszName;
    std::optional<std::size_t> cPlayingAnswers;  // nullopt: never played out
    ULONG ulStatusError;
    std::size_t cSleeps;
    std::size_t cQueries;
  };
  const Case cases[] = {
      {"played out at once", 0, 0, 0, 1},
      {"played out after one sleep", 1, 0, 1, 2},
      {"played out after 57 sleeps", 57, 0, 57, 58},
      {"played out just in time", 299, 0, 299, 300},
      {"still playing at 3000 ms", 300, 0, 300, 300},
      {"never played out", std::nullopt, 0, 300, 300},
      {"the mixer cannot tell", 0, 77, 300, 300},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pszName);
    RestoreRunStates();
    UseName();
    FakeOs os;
    ScriptedMixer mixer;
    mixer.SetBufferSize(kBufferSize);
    if (c.cPlayingAnswers) mixer.PlayOutAfter(*c.cPlayingAnswers);
    if (c.ulStatusError != 0) mixer.FailAt(ScriptedMixer::Step::LeftToPlay, c.ulStatusError);
    Settings.ulRecordLimit = 3 * kBufferSize;
    OpenPlayback();
    ASSERT_EQ(CreateRecording(), NO_ERROR);
    const std::size_t cbBefore = os.Console().size();

    EXPECT_EQ(RunGenerator(), kExitAsAsked);
    EXPECT_EQ(os.Console().substr(cbBefore), " writing audio output file\r\n");
    EXPECT_EQ(os.Sleeps(), std::vector<ULONG>(c.cSleeps, 10));
    // Each query asks the open device.
    EXPECT_EQ(mixer.LeftToPlayQueries(), std::vector<USHORT>(c.cQueries, mixer.DeviceId()));
    FinaliseRecording();
    ClosePlayback();
  }
}

// The end of the process cuts a sleep short (it returns 95): the pause ends there.
TEST_P(StreamingTest, ClosingPauseEndsWhenTheProcessEnds) {
  os.FailCall(FakeOs::Call::kSleep, 3, ERROR_INTERRUPT);
  EXPECT_EQ(Record(3 * kBufferSize), kExitAsAsked);

  EXPECT_EQ(os.Sleeps(), (std::vector<ULONG>{10, 10}));
  EXPECT_EQ(mixer.LeftToPlayQueries().size(), 3u);
  EXPECT_EQ(streamed, " writing audio output file\r\n");
}

}  // namespace
