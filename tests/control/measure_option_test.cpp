// SPDX-License-Identifier: MIT
// --measure=CAPTURE and its options: what each takes and refuses, what the
// stage sets (the tests, where the report goes, the files), the runs it
// refuses to share, and the recording of the whole sequence with -o.
#include "control/measure_option.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "control/long_options.h"
#include "control/option_stages.h"
#include "control/options.h"
#include "doubles/fake_error_console.h"
#include "measure/sequence.h"
#include "records/run_state.h"
#include "records/settings.h"

namespace {

// The argument vector points into the strings of words, so words is taken by value and has to
// outlive the call. It holds the options alone: no program name comes first and no null pointer
// ends it.
CommandLine Read(std::vector<std::string> words) {
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  return ReadCommandLine(argv);
}

// The words read and applied as a run applies them: whether they are
// taken, and the lines on standard error.
struct Applied {
  // Stays false until ApplyLongOptions answers.
  bool bTaken = false;
  // Holds notes as well as refusals, in the order printed, so a run that is taken can still have
  // lines here.
  std::vector<std::string> lines;
};

// The steps depend on their order. The run state is reset first, so nothing carries over from an
// earlier case, and the fake console stands before the reading, so that lines from any later step
// are caught. The run state is not restored on the way out, because callers check Settings
// afterwards.
Applied Apply(std::vector<std::string> words) {
  RestoreRunStates();
  FakeErrorConsole errors;
  Applied applied;
  const CommandLine line = Read(std::move(words));
  // EXPECT rather than ASSERT: a fatal assertion returns without a value, which a function
  // returning Applied cannot do.
  EXPECT_FALSE(line.answered);
  // The slash options go into Settings before the long options are applied, since the stages work
  // from the format given there: a recording limit, for instance, is counted in bytes of that
  // format.
  ParseOptions(line.text.c_str());
  applied.bTaken = ApplyLongOptions(line.values);
  applied.lines = errors.Lines();
  return applied;
}

// Only Read is called here, so each refusal comes from reading the words, before any stage runs.
TEST(MeasureOption, TakesItsValuesAndRefusesOthersAsTheyAreRead) {
  struct Case {
    std::vector<std::string> words;
    std::string refusal;  // "" when taken
  };
  // One bad name refuses the whole list, even beside a known one as in "thd,distortion", and so
  // does the empty name in "level,,thd". An ending alone is no file name: ".png" is refused where
  // "loop.png" is taken.
  const Case cases[] = {
      {{"--measure=hw:2,0"}, ""},
      {{"--measure="},
       "tonegen: bad value \"\" for --measure: name the ALSA capture device the output is looped "
       "to, as arecord -L shows it; write --measure=CAPTURE"},
      {{"--measure=x", "--tests=level,thd,jitter"}, ""},
      {{"--measure=x", "--tests=all"}, ""},
      {{"--measure=x", "--tests=thd,distortion"},
       "tonegen: bad value \"thd,distortion\" for --tests: name the tests, a comma between each: "
       "all, or level, response, noise, thd, imd, crosstalk, jitter; write --tests=LIST"},
      {{"--measure=x", "--tests=level,,thd"},
       "tonegen: bad value \"level,,thd\" for --tests: name the tests, a comma between each: "
       "all, or level, response, noise, thd, imd, crosstalk, jitter; write --tests=LIST"},
      {{"--measure=x", "--tests="},
       "tonegen: bad value \"\" for --tests: name the tests, a comma between each: all, or level, "
       "response, noise, thd, imd, crosstalk, jitter; write --tests=LIST"},
      {{"--measure=x", "--report=json"}, ""},
      {{"--measure=x", "--report=out/figures.json"}, ""},
      {{"--measure=x", "--report=figures.txt"},
       "tonegen: bad value \"figures.txt\" for --report: json (on standard output, in place of "
       "the table) or a file name ending .json; write --report=json|FILE"},
      {{"--measure=x", "--plot=loop.png"}, ""},
      {{"--measure=x", "--plot=loop.svg"}, ""},
      {{"--measure=x", "--plot=loop.jpg"},
       "tonegen: bad value \"loop.jpg\" for --plot: a file name ending .png or .svg; write "
       "--plot=FILE"},
      {{"--measure=x", "--plot=.png"},
       "tonegen: bad value \".png\" for --plot: a file name ending .png or .svg; write "
       "--plot=FILE"},
      {{"--measure=x", "--save-capture=-"},
       "tonegen: bad value \"-\" for --save-capture: a file name (standard output carries the "
       "figures); write --save-capture=WAV"},
      {{"--measure=x", "--response="},
       "tonegen: bad value \"\" for --response: a file name; write --response=FILE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.words));
    RestoreRunStates();
    FakeErrorConsole errors;
    // An empty optional means that the reading did not end the run, which differs from ending it
    // with status 0. The 2 is wrapped because nullopt and a plain int have no common type for the
    // conditional.
    EXPECT_EQ(Read(c.words).answered, c.refusal.empty() ? std::nullopt : std::optional<int>(2));
    // The whole list is compared, so a value that is taken must also print nothing.
    EXPECT_EQ(errors.Lines(), c.refusal.empty() ? std::vector<std::string>{}
                                                : std::vector<std::string>{c.refusal});
  }
  RestoreRunStates();
}

// Each Apply starts from a restored state, so the values checked after it come from its own words
// and not from the call before.
TEST(MeasureOption, TheStageSetsTheTestsAndWhereEachOutputGoes) {
  Applied applied = Apply({"--measure=hw:2,0", "/s48000/b24"});
  ASSERT_TRUE(applied.bTaken);
  EXPECT_STREQ(Settings.measure.pszCapture, "hw:2,0");
  // Without --tests every test is chosen.
  EXPECT_EQ(Settings.measure.bTests, kAllTests);
  EXPECT_FALSE(Settings.measure.bJsonOnStdout);
  EXPECT_FALSE(Settings.bConsoleOnStderr);
  EXPECT_EQ(Settings.measure.pszReportFile, nullptr);
  EXPECT_EQ(Settings.ulRecordLimit, 0u);  // no recording without -o or /r

  applied = Apply({"--measure=x", "--tests=thd,crosstalk", "--report=json", "--plot=p.svg",
                   "--save-capture=back.wav", "--response=room.txt", "/s48000/b24"});
  ASSERT_TRUE(applied.bTaken);
  // Tests are bits of one mask; comparing for equality also shows that no unnamed test is set.
  EXPECT_EQ(Settings.measure.bTests, kTestThd | kTestCrosstalk);
  // The JSON takes standard output: the console's lines go to standard error.
  EXPECT_TRUE(Settings.measure.bJsonOnStdout);
  EXPECT_TRUE(Settings.bConsoleOnStderr);
  // "json" is a keyword here, not a file name, so no report file is set.
  EXPECT_EQ(Settings.measure.pszReportFile, nullptr);
  EXPECT_STREQ(Settings.measure.pszPlotFile, "p.svg");
  EXPECT_STREQ(Settings.measure.pszCaptureFile, "back.wav");
  EXPECT_STREQ(Settings.measure.pszResponseFile, "room.txt");

  // A name ending in .json goes to the file instead, and standard output is not given over to
  // JSON.
  applied = Apply({"--measure=x", "--report=f.json", "/s48000/b24"});
  ASSERT_TRUE(applied.bTaken);
  EXPECT_FALSE(Settings.measure.bJsonOnStdout);
  EXPECT_STREQ(Settings.measure.pszReportFile, "f.json");
  RestoreRunStates();
}

// -o (or /r) records the whole sequence, of the tests asked for, whatever
// length /r gives.
TEST(MeasureOption, ARecordingHoldsTheWholeSequence) {
  const std::string file = testing::TempDir() + "sequence.wav";
  struct Case {
    std::vector<std::string> words;
    // Written out per case rather than read from Settings, so that a wrongly chosen set of tests
    // shows up as a wrong length.
    BYTE bTests;
  };
  // The last case has no -o: /r alone asks for the recording. Two seconds of 16-bit stereo at
  // 48000 Hz would be 2 * 48000 * 4 = 384000 bytes, but the limit expected is that of the
  // sequence.
  const Case cases[] = {
      {{"--measure=x", "-o", file, "/s48000/b24"}, kAllTests},
      {{"--measure=x", "-o", file, "--tests=jitter", "/s44100/b16/c1"}, kTestJitter},
      {{"--measure=x", "/r2", "/s48000/b16"}, kAllTests},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.words));
    const Applied applied = Apply(c.words);
    ASSERT_TRUE(applied.bTaken);
    // Built after Apply, from the format it left in Settings, so the expected length follows each
    // case's rate, width and channels.
    const MeasureSequence sequence(
        {Settings.ulBitsPerSample, Settings.ulChannels, Settings.ulSamplesPerSec}, c.bTests);
    // The limit is in bytes, hence frames times block size: 6 bytes a frame for 24-bit stereo, 2
    // for the 16-bit mono case.
    EXPECT_EQ(Settings.ulRecordLimit, sequence.Frames() * Settings.usBlockAlign);
  }
  RestoreRunStates();
}

TEST(MeasureOption, RefusesWhatCannotGoTogetherAndNamesWhatItLeavesUnused) {
  struct Case {
    std::vector<std::string> words;
    // Kept apart from the lines because a printed line need not be a refusal: three of these cases
    // print notes and are still taken.
    bool bTaken;
    std::vector<std::string> lines;
  };
  // --seed and --seconds are noted on separate lines, the second giving the fixed length as its
  // reason. With --strict, an option left unused refuses the run, though the line reads as the
  // plain note does.
  const Case cases[] = {
      {{"--measure=x", "--loopback=y", "/s48000/b16"},
       false,
       {"tonegen: --loopback and --measure are runs of their own: give one of them"}},
      {{"--measure=x", "-o", "-", "/s48000/b16"},
       false,
       {"tonegen: --measure writes its figures on standard output, and -o - the recording: give -o "
        "a file"}},
      {{"--measure=x", "--signal=pink", "--fade=10", "/s48000/b16"},
       true,
       {"tonegen: --measure plays its own sequence: --signal, --fade not used"}},
      {{"--measure=x", "--seed=2", "--seconds=3", "/s48000/b16"},
       true,
       {"tonegen: --measure plays its own sequence: --seed not used",
        "tonegen: --measure plays its own sequence, of a fixed length: --seconds not used"}},
      {{"--tests=thd", "--plot=p.png", "/s48000/b16"},
       true,
       {"tonegen: --tests, --plot not used without --measure"}},
      {{"--strict", "--report=json", "/s48000/b16"},
       false,
       {"tonegen: --report not used without --measure"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.words));
    const Applied applied = Apply(c.words);
    EXPECT_EQ(applied.bTaken, c.bTaken);
    // Compares number and order too, so an extra note or a swapped pair fails.
    EXPECT_EQ(applied.lines, c.lines);
  }
  // Settings outlives the test, so the last case's values are cleared for whichever test runs
  // next.
  RestoreRunStates();
}

}  // namespace
