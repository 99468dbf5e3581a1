// SPDX-License-Identifier: MIT
// Standard error while the tone streams: what is playing and the live status
// on a terminal only, redrawn at most four times a second and never standing
// while a console line is written; underruns, the lost output and the
// summary on any standard error.
#include "console/live_status.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "control/long_option.h"
#include "control/options.h"
#include "control/signal_options.h"
#include "control/program.h"
#include "doubles/program_fixture.h"
#include "output/recording.h"
#include "platform/mixer_notices.h"
#include "records/exit_status.h"
#include "records/settings.h"
#include "synth/signal_table.h"

namespace {

// What the settings play, in the words of its row, as the streaming loop tells it.
std::string PlayingWords() { return PlayingSignal(Settings).Words(Settings); }

using Events = std::vector<std::string>;

TEST(DescribeTone, NamesShapeLevelFormatChannelsAndDevice) {
  struct Case {
    const char* pszArguments;
    const char* pszExpected;
  };
  const Case cases[] = {
      {"", "1000 Hz sine, peak 0.0 dBFS, RMS 0.0 dBFS, 32-bit 192000 Hz stereo, Ampmix03 (ALSA default)"},
      {"/f1000/v20/b24/s96000", "1000 Hz sine, peak -20.0 dBFS, RMS -20.0 dBFS, 24-bit 96000 Hz stereo, Ampmix03 (ALSA default)"},
      {"/w1/f440", "440 Hz sine, peak 0.0 dBFS, RMS 0.0 dBFS, 32-bit 192000 Hz stereo, Ampmix03 (ALSA default)"},
      // The samples' own levels: /v192's peak of 1 is one step below 0 at 8
      // bits; at 0 Hz the triangle stays at its starting value, 0.
      {"/w2/v192/b8/c1/s8000", "1000 Hz square, peak -42.1 dBFS, RMS -42.1 dBFS, 8-bit 8000 Hz mono, Ampmix03 (ALSA default)"},
      {"/w3/f0", "0 Hz triangle, peak -999.0 dBFS, RMS -999.0 dBFS, 32-bit 192000 Hz stereo, Ampmix03 (ALSA default)"},
      {"/w4/b16/s48000/f30000",
       "23999 Hz sawtooth, peak 0.0 dBFS, RMS -1.8 dBFS, 16-bit 48000 Hz stereo, Ampmix03 (ALSA default)"},
      {"/m1", "1000 Hz sine, peak 0.0 dBFS, RMS 0.0 dBFS, 32-bit 192000 Hz stereo, first channel muted, Ampmix03 (ALSA default)"},
      {"/m2/i1",
       "1000 Hz sine, peak 0.0 dBFS, RMS 0.0 dBFS, 32-bit 192000 Hz stereo, second channel muted, first channel inverted, "
       "Ampmix03 (ALSA default)"},
      // A muted channel's invert bit changes nothing: it is not named.
      {"/m1/i3",
       "1000 Hz sine, peak 0.0 dBFS, RMS 0.0 dBFS, 32-bit 192000 Hz stereo, first channel muted, second channel inverted, "
       "Ampmix03 (ALSA default)"},
      {"/i3", "1000 Hz sine, peak 0.0 dBFS, RMS 0.0 dBFS, 32-bit 192000 Hz stereo, both channels inverted, Ampmix03 (ALSA default)"},
      {"/m3/i3", "1000 Hz sine, peak 0.0 dBFS, RMS 0.0 dBFS, 32-bit 192000 Hz stereo, both channels muted, Ampmix03 (ALSA default)"},
      // Mono has no second channel to mute or invert.
      {"/c1/m2/i3", "1000 Hz sine, peak 0.0 dBFS, RMS 0.0 dBFS, 32-bit 192000 Hz mono, channel inverted, Ampmix03 (ALSA default)"},
  };
  for (const Case& c : cases) {
    RestoreRunStates();
    ParseOptions(c.pszArguments);
    ApplySignal(LongOptionValues{});
    EXPECT_EQ(DescribeTone(PlayingWords(), "Ampmix03 (ALSA default)"), c.pszExpected) << c.pszArguments;
  }
  RestoreRunStates();
  EXPECT_EQ(DescribeTone(PlayingWords(), "Ampmix01 (ALSA \x1b[2J\n)"),
            "1000 Hz sine, peak 0.0 dBFS, RMS 0.0 dBFS, 32-bit 192000 Hz stereo, Ampmix01 (ALSA \\x1b[2J\\n)");
}

// The signals of --signal: what plays, the seed of a noise, and the levels
// worked out for them.
TEST(DescribeTone, NamesEachSignalWithItsSeedAndLevels) {
  struct Case {
    SIGNAL_ID id;
    const char* pszExpected;
  };
  const Case cases[] = {
      {SIGNAL_ID::kPink, "pink noise (seed 7), peak -6.3 dBFS, RMS -18.5 dBFS, 16-bit 48000 Hz mono"},
      {SIGNAL_ID::kWhite, "white noise (seed 7), peak -6.3 dBFS, RMS -18.5 dBFS, 16-bit 48000 Hz mono"},
      {SIGNAL_ID::kSweep, "linear sweep 20 to 20000 Hz, 10.0000 s, peak -6.3 dBFS, RMS -18.5 dBFS, 16-bit 48000 Hz mono"},
      {SIGNAL_ID::kSmpteImd, "SMPTE two-tone 60 Hz + 7000 Hz 4:1, peak -6.3 dBFS, RMS -18.5 dBFS, 16-bit 48000 Hz mono"},
      {SIGNAL_ID::kCcifImd, "CCIF two-tone 19000 Hz + 20000 Hz, peak -6.3 dBFS, RMS -18.5 dBFS, 16-bit 48000 Hz mono"},
      {SIGNAL_ID::kJtest, "J-test 12000 Hz + 250 Hz LSB square, peak -6.3 dBFS, RMS -18.5 dBFS, 16-bit 48000 Hz mono"},
      {SIGNAL_ID::kPinkPn, "periodic pink noise of 65536 frames (seed 7), peak -6.3 dBFS, RMS -18.5 dBFS, 16-bit 48000 Hz mono"},
  };
  for (const Case& c : cases) {
    RestoreRunStates();
    ParseOptions("/b16/s48000/c1/v3");
    Settings.signal.id = c.id;
    Settings.signal.ullSeed = 7;
    Settings.signal.bLinearSweep = true;
    Settings.signal.dPeakDb = -6.26;
    Settings.signal.dRmsDb = -18.5;
    EXPECT_EQ(DescribeTone(PlayingWords(), "x"), std::string(c.pszExpected) + ", x") << int(c.id);
  }
  // Decorrelated, a noise says each channel plays its own; mono has but one.
  for (const char* pszText : {"/c4", "/c1"}) {
    RestoreRunStates();
    ParseOptions(pszText);
    Settings.signal.id = SIGNAL_ID::kWhite;
    Settings.signal.bDecorrelate = true;
    EXPECT_EQ(PlayingWords(), pszText == std::string("/c4") ? "white noise (seed 1, each channel its own)"
                                                              : "white noise (seed 1)");
  }
  RestoreRunStates();
}

// Tenths are cut off, not rounded: 99 ms is still 0.0 and 7560 ms is 7.5, so the display never
// runs ahead of the clock. Minutes get a leading zero only once hours are shown: 3723400 ms is 1
// h, 2 min and 3.4 s, "1:02:03.4". Hours have no upper limit of two digits.
TEST(ElapsedText, MinutesSecondsAndTenthsThenHours) {
  struct Case {
    ULONGLONG ullMs;
    const char* pszExpected;
  };
  for (const Case& c : {Case{0, "0:00.0"}, Case{99, "0:00.0"}, Case{7560, "0:07.5"},
                        Case{59999, "0:59.9"}, Case{60000, "1:00.0"}, Case{3599900, "59:59.9"},
                        Case{3600000, "1:00:00.0"}, Case{3723400, "1:02:03.4"},
                        Case{360000000, "100:00:00.0"}}) {
    EXPECT_EQ(ElapsedText(c.ullMs), c.pszExpected) << c.ullMs;
  }
}

class LiveStatusTest : public ::testing::Test {
 protected:
  // The device name is kept outside the fixture, so a name noted by an earlier test is cleared
  // here. With none noted, the descriptions fall back to the plain "Ampmix00" form.
  LiveStatusTest() {
    RestoreRunStates();
    NotePlayingDevice("");
  }
  // Ends a status that a test left standing. After a test that ended it already, this second call
  // writes nothing.
  ~LiveStatusTest() override {
    EndLiveStatus();
    ObserveMixer(nullptr);
  }
};

TEST_F(LiveStatusTest, OnATerminalShowsWhatPlaysThenRedrawsAtMostFourTimesASecond) {
  FakeErrorConsole errors(true);
  ParseOptions("/r2/s1000/b16/c1");  // 2000 bytes a second
  NotePlayingDevice("Ampmix03 (ALSA default)");

  StartLiveStatus(PlayingWords());
  errors.Advance(249);
  UpdateLiveStatus(500);  // too soon
  errors.Advance(1);
  UpdateLiveStatus(500);
  errors.Advance(100);
  UpdateLiveStatus(4000);  // too soon
  errors.Advance(1000);
  UpdateLiveStatus(4000);
  EndLiveStatus();
  UpdateLiveStatus(4000);  // over: nothing
  EndLiveStatus();

  EXPECT_EQ(errors.Events(),
            (Events{"line tonegen: playing 499 Hz sine, peak 0.0 dBFS, RMS 0.0 dBFS, 16-bit 1000 Hz mono, Ampmix03 (ALSA default)",
                    "show tonegen: 0:00.0 elapsed, 0.0 of 2 s recorded into test.wav, 0 underruns",
                    "show tonegen: 0:00.2 elapsed, 0.2 of 2 s recorded into test.wav, 0 underruns",
                    "show tonegen: 0:01.3 elapsed, 2.0 of 2 s recorded into test.wav, 0 underruns",
                    "show tonegen: 0:01.3 elapsed, 2.0 of 2 s recorded into test.wav, 0 underruns", "end"}));
}

// On a walk the status line names the channel whose turn it is, round again
// after the last.
TEST_F(LiveStatusTest, OnAWalkTheStatusNamesTheChannelNowPlaying) {
  FakeErrorConsole errors(true);
  ParseOptions("/a0/c3/s1000");
  Settings.ulWalkFrames = 1000;
  StartLiveStatus(PlayingWords());
  for (int i = 0; i < 6; ++i) {
    errors.Advance(500);
    UpdateLiveStatus(0);
  }
  EndLiveStatus();
  EXPECT_EQ(errors.Events(),
            (Events{"line tonegen: playing 499 Hz sine, peak 0.0 dBFS, RMS 0.0 dBFS, 32-bit 1000 Hz "
                    "3 channels (1 front "
                    "left, 2 front right, 3 front centre), one channel at a time, 1 s each, Ampmix00",
                    "show tonegen: 0:00.0 elapsed, 0 underruns, now 1 front left",
                    "show tonegen: 0:00.5 elapsed, 0 underruns, now 1 front left",
                    "show tonegen: 0:01.0 elapsed, 0 underruns, now 2 front right",
                    "show tonegen: 0:01.5 elapsed, 0 underruns, now 2 front right",
                    "show tonegen: 0:02.0 elapsed, 0 underruns, now 3 front centre",
                    "show tonegen: 0:02.5 elapsed, 0 underruns, now 3 front centre",
                    "show tonegen: 0:03.0 elapsed, 0 underruns, now 1 front left",
                    "show tonegen: 0:03.0 elapsed, 0 underruns, now 1 front left", "end"}));
}

TEST_F(LiveStatusTest, UnderrunsAndTheLostOutputAreReportedAsTheyHappenAndSummedUp) {
  for (const bool bTerminal : {true, false}) {
    SCOPED_TRACE(bTerminal);
    FakeErrorConsole errors(bTerminal);
    ParseOptions("/a0");
    StartLiveStatus(PlayingWords());
    errors.Advance(2500);
    NoteUnderrunRecovered(1000);  // ran dry 1.5 s into the run
    errors.Advance(300);
    UpdateLiveStatus(0);
    NoteUnderrunRecovered(20);
    NoteOutputLost("Ampmix00 (ALSA null\x1b]0;x\x07) stopped playing: gone\r\n");
    errors.Advance(60000);
    EndLiveStatus();

    Events expected = {"line tonegen: playing 1000 Hz sine, peak 0.0 dBFS, RMS 0.0 dBFS, 32-bit 192000 Hz "
                       "stereo, Ampmix00",
                       "line tonegen: underrun at 0:01.5: the output went 1.00 s without samples",
                       "line tonegen: underrun at 0:02.7: the output went 0.02 s without samples",
                       "line tonegen: Ampmix00 (ALSA null\\x1b]0;x\\x07) stopped playing: gone\\r\\n",
                       "line tonegen: 2 underruns in 1:02.8: the output went 1.02 s without samples in all"};
    if (bTerminal) {
      expected.insert(expected.begin() + 1, "show tonegen: 0:00.0 elapsed, 0 underruns");
      expected.insert(expected.begin() + 3, "show tonegen: 0:02.8 elapsed, 1 underrun");
      expected.insert(expected.end() - 1, {"show tonegen: 1:02.8 elapsed, 2 underruns", "end"});
    }
    EXPECT_EQ(errors.Events(), expected);
    ObserveMixer(nullptr);
  }
}

// Off a terminal a log keeps what played, and nothing else of a clean run;
// -q leaves it out there.
TEST_F(LiveStatusTest, ARunWithoutUnderrunsOffATerminalTellsOnlyWhatPlayed) {
  for (const bool bQuiet : {false, true}) {
    SCOPED_TRACE(bQuiet);
    FakeErrorConsole errors(false);
    ParseOptions("/a0");
    Settings.bQuiet = bQuiet;
    StartLiveStatus(PlayingWords());
    errors.Advance(1000);
    UpdateLiveStatus(0);
    EndLiveStatus();
    EXPECT_EQ(errors.Events(),
              bQuiet ? Events{}
                     : Events{"line tonegen: playing 1000 Hz sine, peak 0.0 dBFS, RMS 0.0 dBFS, "
                              "32-bit 192000 Hz stereo, Ampmix00"});
  }
}

class LiveStatusProgramTest : public ProgramFixture {
 protected:
  // Tied to the fake system, each event is prefixed with "@" and the number of console bytes
  // written so far, which lets the tests below order events on stderr against lines on stdout.
  LiveStatusProgramTest() : terminal(true) {
    terminal.TieTo(&os);
    NotePlayingDevice("");
  }
  // Detaches the observer while the terminal still exists: this body runs before the member and
  // the base fixture are destroyed.
  ~LiveStatusProgramTest() override { ObserveMixer(nullptr); }
  FakeErrorConsole terminal;  // made after the fixture's: the one installed
};

// Each entry shows how many console bytes had been written: a standing status
// line is ended before the next console line, so no console byte is written
// between its first "show" and its "end".
TEST_F(LiveStatusProgramTest, NoConsoleLineIsWrittenWhileTheLiveStatusStands) {
  EXPECT_EQ(os.Run(ProgramEntry, "/a0/r1/s1000/b8/c1"), kExitAsAsked);
  const std::string console = os.Console();
  // The byte count right after the "writing" line: where the line starts plus its length, with
  // sizeof less one for the literal's terminating zero.
  const std::string streaming = "@" + std::to_string(console.find(" writing audio output file\r\n") +
                                                     sizeof " writing audio output file\r\n" - 1);
  const Events events = terminal.Events();
  // At least the playing line, the last status and the end. The assertion also guards the size() -
  // 2 index further down.
  ASSERT_GE(events.size(), 3u);
  EXPECT_EQ(events.front(),
            streaming + " line tonegen: playing 499 Hz sine, peak 0.0 dBFS, RMS 0.0 dBFS, 8-bit 1000 Hz mono, Ampmix00");
  // Everything between the first and last event must carry the same byte count, so no console
  // output came in between. A search from the back limited to position 0 is a test for a prefix.
  // The elapsed time stays 0:00.0 because this test never advances the clock.
  for (std::size_t i = 1; i + 1 < events.size(); ++i) {
    EXPECT_EQ(events[i].rfind(streaming + " show tonegen: 0:00.0 elapsed, ", 0), 0u) << events[i];
  }
  EXPECT_EQ(events[events.size() - 2], streaming + " show tonegen: 0:00.0 elapsed, 1.0 of 1 s recorded into test.wav, 0 underruns");
  EXPECT_EQ(events.back(), streaming + " end");
}

// A break key ends the run from inside a platform call: the first line of
// the exit routine ends the live status.
TEST_F(LiveStatusProgramTest, ABreakEndsTheLiveStatusBeforeTheClosingLines) {
  os.SimulateBreak(2, 60);
  EXPECT_EQ(os.Run(ProgramEntry, "/a0/s1000/b8/c1"), 130u);
  const Events events = terminal.Events();
  // Stops here on an empty list, since back() on it would be undefined.
  ASSERT_FALSE(events.empty());
  // The position of the first closing line equals the number of bytes written before it, so "end"
  // has to come after all earlier output and before that line's first byte.
  EXPECT_EQ(events.back(), "@" + std::to_string(os.Console().find(" closing event semaphore")) + " end");
}

}  // namespace
