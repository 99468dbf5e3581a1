// SPDX-License-Identifier: MIT
// --loopback=CAPTURE: the name is taken, an empty one refused; the check
// compares /r seconds, so /r0 refuses the run, and without the option
// nothing changes.
#include "control/loopback_option.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "control/long_options.h"
#include "control/option_stages.h"
#include "control/options.h"
#include "doubles/fake_error_console.h"
#include "records/run_state.h"
#include "records/settings.h"

namespace {

CommandLine Read(std::vector<std::string> words) {
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  return ReadCommandLine(argv);
}

// The long options of the words, with their argument text scanned into
// Settings, as a run has them before it applies them.
LongOptionValues Scanned(std::vector<std::string> words) {
  const CommandLine line = Read(std::move(words));
  EXPECT_FALSE(line.answered);
  ParseOptions(line.text.c_str());
  return line.values;
}

TEST(LoopbackOption, TakesTheCaptureDeviceAndRefusesNone) {
  EXPECT_EQ(Read({"--loopback=hw:2,0", "/b24"}).values.loopbackCapture, "hw:2,0");
  const CommandLine apart = Read({"--loopback", "plughw:CARD=USB", "/b24"});
  EXPECT_EQ(apart.values.loopbackCapture, "plughw:CARD=USB");
  EXPECT_EQ(apart.text, "/b24");
  FakeErrorConsole errors;
  EXPECT_EQ(Read({"--loopback="}).answered, 2);
  EXPECT_EQ(errors.Lines(),
            std::vector<std::string>{
                "tonegen: bad value \"\" for --loopback: name the ALSA capture device to compare "
                "with, as arecord -L shows it; write --loopback=CAPTURE"});
}

// Up to a day at any rate and channel count (frames past 32 bits), and
// not the length of a recording given none.
TEST(LoopbackOption, ComparesTheRunsLengthUpToADay) {
  struct Case {
    std::vector<std::string> words;
    std::string line;  // "" when taken
  };
  const Case cases[] = {
      {{"--loopback=x", "--seconds=2.5", "/s48000/b16"}, ""},
      {{"--loopback=x", "/r0", "--seconds=2", "/s48000/b16"}, ""},
      {{"--loopback=x", "/r300", "/s48000/b16"}, ""},
      {{"--loopback=x", "--seconds=86400", "/s768000/b32/c8"}, ""},
      {{"--loopback=x", "--seconds=86400", "/s1000/b8/c1"}, ""},
      {{"--loopback=x", "--seconds=86400.001", "/s48000/b16"},
       "tonegen: the loopback check compares at most 86400 s: give its length with /r or "
       "--seconds"},
      {{"--loopback=x", "--seconds=86400.001", "/s768000/b32/c8"},
       "tonegen: the loopback check compares at most 86400 s: give its length with /r or "
       "--seconds"},
      {{"--loopback=x", "-o", "check.wav", "/s48000/b16"},
       "tonegen: the loopback check compares at most 86400 s: give its length with /r or "
       "--seconds"},
      {{"--loopback=x", "-o", "check.wav", "/s1000/b8/c1"},
       "tonegen: the loopback check compares at most 86400 s: give its length with /r or "
       "--seconds"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.words));
    RestoreRunStates();
    FakeErrorConsole errors;
    EXPECT_EQ(ApplyLongOptions(Scanned(c.words)), c.line.empty());
    // The refusal is the last line (-o tells first how long it would record).
    if (c.line.empty()) {
      EXPECT_EQ(errors.Lines(), std::vector<std::string>{});
    } else {
      ASSERT_FALSE(errors.Lines().empty());
      EXPECT_EQ(errors.Lines().back(), c.line);
    }
  }
  RestoreRunStates();
}

TEST(LoopbackOption, AppliesWithAnyLengthButNone) {
  struct Case {
    const char* text;
    std::string capture;
    bool bTaken;
  };
  const Case cases[] = {
      {"/b24/s96000", "hw:2,0", true}, {"/r3", "hw:2,0", true}, {"/r0", "hw:2,0", false},
      {"/r3/r0", "hw:2,0", false},     {"/r0", "", true},  // no check: /r0 is the tone's own "no
                                                           // file"
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    RestoreRunStates();
    FakeErrorConsole errors;
    ParseOptions(c.text);
    LongOptionValues values;
    values.loopbackCapture = c.capture;
    const std::string reason = ApplyLoopback(values, {.ullBytes = RunLengthBytes()});
    EXPECT_EQ(reason.empty(), c.bTaken) << reason;
    if (!c.bTaken) {
      EXPECT_EQ(reason,
                "the loopback check compares /r seconds and /r0 gives none: write /r1 to /r300, or "
                "leave /r out for 5 s");
      EXPECT_EQ(Settings.pszLoopbackCapture, nullptr);
    } else if (!c.capture.empty()) {
      EXPECT_EQ(Settings.pszLoopbackCapture, values.loopbackCapture.c_str());
    } else {
      EXPECT_EQ(Settings.pszLoopbackCapture, nullptr);
    }
  }
  RestoreRunStates();
}


// The check plays its own signal: the tone's long options given with it are
// named in one line as not used, and the check still runs.
TEST(LoopbackOption, NamesTheToneOptionsItDoesNotUse) {
  struct Case {
    std::vector<std::string> words;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {{"--loopback=x", "/s48000/b16"}, {}},
      {{"--loopback=x", "--fade=10", "/s48000/b16"},
       {"tonegen: --loopback plays its own check signal: --fade not used"}},
      {{"--loopback=x", "--signal=pink", "--seed=3", "--mute=2", "--walk", "/s48000/b16/c2"},
       {"tonegen: --loopback plays its own check signal: --signal, --mute, --walk not used"}},
      // --seed is the check signal's.
      {{"--loopback=x", "--seed=3", "/s48000/b16"}, {}},
      {{"--loopback=x", "--sweeps=2", "--inverse=i.wav", "/s48000/b16"},
       {"tonegen: --loopback plays its own check signal: --from, --to and the sweep's options not used"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.words));
    RestoreRunStates();
    FakeErrorConsole errors;
    const LongOptionValues values = Scanned(c.words);
    EXPECT_EQ(ApplyLoopback(values, {.ullBytes = RunLengthBytes()}), "");
    EXPECT_EQ(errors.Lines(), c.lines);
  }
  RestoreRunStates();
}

TEST(LoopbackOption, TheCheckSignalsSeedIsSeedsOrAFreshOneEachRun) {
  RestoreRunStates();
  EXPECT_EQ(ApplyLoopback(Scanned({"--loopback=x", "--seed=18446744073709551615", "/s48000/b16"}),
                          {.ullBytes = RunLengthBytes()}),
            "");
  EXPECT_EQ(Settings.ullCheckSeed, 18446744073709551615u);
  std::set<ULONGLONG> seeds;
  for (int run = 0; run < 4; ++run) {
    RestoreRunStates();
    EXPECT_EQ(ApplyLoopback(Scanned({"--loopback=x", "/s48000/b16"}), {.ullBytes = RunLengthBytes()}),
              "");
    seeds.insert(Settings.ullCheckSeed);
  }
  EXPECT_EQ(seeds.size(), 4u);
  RestoreRunStates();
}

}  // namespace
