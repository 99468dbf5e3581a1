// SPDX-License-Identifier: MIT
// --seconds and -o/--output: what they take and refuse, the exact frame
// count of a length at each rate, where the length goes (a play limit, a
// recording limit over /r, the longest a WAV file holds), and a run that
// records into the named file.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "control/long_options.h"
#include "control/option_stages.h"
#include "control/options.h"
#include "control/output_option.h"
#include "control/program.h"
#include "control/seconds_option.h"
#include "doubles/argument_words.h"
#include "doubles/program_fixture.h"
#include "records/exit_status.h"
#include "records/settings.h"

namespace {

TEST(TakeSeconds, TakesADecimalNumberExactlyAndRefusesAnythingElse) {
  struct Case {
    const char* pszValue;
    unsigned long long ullTimes1e9;  // 0: refused
  };
  const Case cases[] = {
      {"1", 1'000'000'000},
      {"2.5", 2'500'000'000},
      {"0.000000001", 1},
      {".5", 500'000'000},

      {"0001.250", 1'250'000'000},
      {"999999999.999999999", 999'999'999'999'999'999},
      {"0", 0},
      {"0.000", 0},
      {"-1", 0},
      {"+1", 1'000'000'000},
      {"5.", 0},
      {"-0", 0},
      {"", 0},
      {".", 0},
      {"1.2.3", 0},
      {"1e3", 0},
      {"nan", 0},
      {"inf", 0},
      {" 1", 0},
      {"1000000000", 0},
      {"0.0000000001", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pszValue);
    LongOptionValues values;
    const std::string reason = TakeSeconds(c.pszValue, values);
    EXPECT_EQ(reason.empty(), c.ullTimes1e9 != 0) << reason;
    EXPECT_EQ(values.ullSecondsTimes1e9, c.ullTimes1e9);
  }
}

// round(S x rate), half a frame up, at the rates of the recording tests.
TEST(FramesOfSeconds, AreTheLengthTimesTheRateRounded) {
  struct Case {
    unsigned long long ullTimes1e9;
    ULONG ulRate;
    ULONGLONG ullFrames;
  };
  const Case cases[] = {
      {1'000'000'000, 44100, 44100},      {2'500'000'000, 44100, 110250},
      {2'500'000'000, 11025, 27563},      {2'500'000'000, 22050, 55125},
      {1'000'000'000, 768000, 768000},    {2'500'000'000, 768000, 1920000},
      {1, 8000, 0},                       {62'500, 8000, 1},  // half a frame
      {62'499, 8000, 0},                  {999'999'999'999'999'999, 768000, 768'000'000'000'000},
      {333'333'333, 48000, 16000},        {1'000'000'000, 4294967295u, 4294967295u},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FramesOfSeconds(c.ullTimes1e9, c.ulRate), c.ullFrames)
        << c.ullTimes1e9 << " ns at " << c.ulRate;
  }
}

class RunLengthTest : public ProgramFixture {
 protected:
  // Scans `text`, reads the long options of `words` and applies them; the
  // reason when refused.
  std::string Apply(const char* pszText, std::vector<std::string> words) {
    values = ReadArguments(pszText, std::move(words));
    if (ApplyLongOptions(values)) return "";
    return errors.Lines().empty() ? "?" : errors.Lines().back();
  }
  LongOptionValues values;
};

TEST_F(RunLengthTest, SecondsAloneSetThePlayLimitAndRecordNothing) {
  ASSERT_EQ(Apply("/s44100/b16", {"--seconds=2.5"}), "");
  EXPECT_EQ(Settings.ullPlayLimit, 110250u * 4);
  EXPECT_EQ(Settings.ulRecordLimit, 0u);
  EXPECT_TRUE(errors.Lines().empty());
}

TEST_F(RunLengthTest, SecondsHoldOverSlashRAndSaySo) {
  ASSERT_EQ(Apply("/r5/s11025/b24/c1", {"--seconds", "2.5"}), "");
  EXPECT_EQ(Settings.ulRecordLimit, 27563u * 3);
  EXPECT_EQ(Settings.ullPlayLimit, 0u);
  EXPECT_EQ(errors.Lines(),
            std::vector<std::string>{"tonegen: --seconds=2.5 holds over /r: 2.5 s are recorded"});
}

TEST_F(RunLengthTest, OutputTakesTheLengthOfSlashROrOfSecondsOrRecordsUntilStopped) {
  ASSERT_EQ(Apply("/r2/s8000/b8/c1", {"-o", "a.wav"}), "");
  EXPECT_STREQ(Settings.szRecordFile, "a.wav");
  EXPECT_EQ(Settings.ulRecordLimit, 16000u);
  EXPECT_TRUE(errors.Lines().empty());

  RestoreRunStates();
  ASSERT_EQ(Apply("/s48000/b16", {"--output=b.wav", "--seconds=0.5"}), "");
  EXPECT_STREQ(Settings.szRecordFile, "b.wav");
  EXPECT_EQ(Settings.ulRecordLimit, 24000u * 4);

  // No length: all that a WAV file counts, 2^32 - 1 bytes with the header, in
  // whole frames.
  RestoreRunStates();
  ASSERT_EQ(Apply("/s48000/b24", {"-oc.wav"}), "");
  EXPECT_EQ(Settings.ulRecordLimit, (0xFFFFFFFFu - 44) / 6 * 6);
  EXPECT_EQ(errors.Lines().back(),
            "tonegen: recording into c.wav until stopped, at most 14913.080 s (all that a WAV file holds)");
}

TEST_F(RunLengthTest, WithoutTheOptionsTheScanAloneCounts) {
  ASSERT_EQ(Apply("/r3/s8000/b16", {}), "");
  EXPECT_STREQ(Settings.szRecordFile, "test.wav");
  EXPECT_EQ(Settings.ulRecordLimit, 3u * 8000 * 4);
  EXPECT_EQ(Settings.ullPlayLimit, 0u);
  EXPECT_TRUE(errors.Lines().empty());
}

// The longest recording is what the header's sizes count; beyond it the run
// is refused with the longest allowed, which is then taken as written.
TEST_F(RunLengthTest, ARecordingLongerThanAWavFileHoldsIsRefusedWithTheLongest) {
  EXPECT_EQ(Apply("", {"-o", "x.wav", "--seconds=2796.203"}),
            "tonegen: --seconds=2796.203 is longer than a WAV file holds of 32-bit stereo at "
            "192000 Hz: at most 2796.202 s");
  RestoreRunStates();
  EXPECT_EQ(Apply("/r1", {"--seconds=2796.202"}), "");
  EXPECT_EQ(Settings.ulRecordLimit, 536870784u * 8);
  // Played only, it is no file's business.
  RestoreRunStates();
  EXPECT_EQ(Apply("", {"--seconds=999999999"}), "");
  EXPECT_EQ(Settings.ullPlayLimit, 999999999ull * 192000 * 8);
}

TEST_F(RunLengthTest, ALengthOfNoFrameIsRefused) {
  EXPECT_EQ(Apply("/s8000", {"--seconds=0.00006"}),
            "tonegen: --seconds=0.00006 is less than one frame at 8000 Hz");
  RestoreRunStates();
  EXPECT_EQ(Apply("/s8000", {"--seconds=0.0000625"}), "");
  EXPECT_EQ(Settings.ullPlayLimit, 8u);
}

// A fade is bounded by the run's length however the options are written or
// --help lists them: --seconds sets the length the fades must fit in.
TEST_F(RunLengthTest, FadesFitInTheLengthThatSecondsGive) {
  struct Case {
    std::vector<std::string> words;
    ULONG ulFadeFrames;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {{"--seconds=1", "-o", "a.wav", "--fade=800"}, 24000,
       {"tonegen: --fade=800 is longer than half the recording: each fade takes 24000 frames (500 ms)"}},
      {{"--fade=800", "--seconds=1"}, 24000,
       {"tonegen: --fade=800 is longer than half the run: each fade takes 24000 frames (500 ms)"}},
      {{"--fade=800", "--seconds=2", "-o", "a.wav"}, 38400, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.words));
    RestoreRunStates();
    const FakeErrorConsole caseErrors;
    ASSERT_EQ(Apply("/a0/b16/s48000", c.words), "");
    EXPECT_EQ(Settings.ulFadeFrames, c.ulFadeFrames);
    EXPECT_EQ(caseErrors.Lines(), c.lines);
  }
}

// The first stage that refuses the run is told, and the stages after it
// set nothing.
TEST_F(RunLengthTest, ARefusedLengthStopsTheStagesAfterIt) {
  EXPECT_EQ(Apply("/s8000", {"--mute=1", "--fade=10", "--seconds=0.00006"}),
            "tonegen: --seconds=0.00006 is less than one frame at 8000 Hz");
  EXPECT_EQ(errors.Lines().size(), 1u);
  EXPECT_EQ(Settings.ulFadeFrames, 0u);
  EXPECT_EQ(Settings.bMuteMask, 0u);
}

TEST(TakeOutput, RefusesNoName) {
  LongOptionValues values;
  EXPECT_NE(TakeOutput("", values), "");
  EXPECT_EQ(values.sOutput, "");
}

// A whole run into the named file: its console lines and bytes are those of
// test.wav, and no test.wav is made.
TEST_F(RunLengthTest, ARunRecordsIntoTheNamedFileAsIntoTestWav) {
  std::vector<std::string> words = {"-o", "out/tone.wav", "--seconds=0.0125"};
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  CommandLineValues = ReadCommandLine(argv).values;
  mixer.SetBufferSize(64);
  EXPECT_EQ(os.Run(ProgramEntry, "/a0/s8000/b16/c1"), kExitAsAsked);

  EXPECT_FALSE(os.FileContents("test.wav").has_value());
  const std::string file = os.FileContents("out/tone.wav").value_or("");
  ASSERT_EQ(file.size(), 44u + 100 * 2);
  EXPECT_EQ(LeField(file, 40, 4), 200u);
  EXPECT_FALSE(os.IsOpen("out/tone.wav"));
  EXPECT_EQ(os.Console(),
            Lines({"started.", " opening ampmixer device", " informing dart being used",
                   " allocating dart buffers", " creating event semaphore",
                   " opening audio output file", " writing audio output file",
                   " writing audio output file", " closing audio output file",
                   " closing event semaphore", " deallocating dart buffers",
                   " informing dart use ended", " closing ampmixer device", "stopped."}));
  CommandLineValues = {};
}

}  // namespace
