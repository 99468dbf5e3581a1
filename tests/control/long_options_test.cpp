// SPDX-License-Identifier: MIT
// The command line's words: flags and values are taken wherever they stand
// before "--" and leave the argument text, which keeps every other word as it
// was; an unknown "--" word and a bad value are refused. (The answers print,
// and are run end to end.)
#include "control/long_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "doubles/fake_error_console.h"

namespace {

CommandLine Read(std::vector<std::string> words,
                 std::span<const LongOption> options = LongOptions()) {
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  return ReadCommandLine(argv, options);
}

// A table with a value row beside a flag: the values it took, in order.
std::vector<std::string> taken;
std::string TakeLength(std::string_view value, LongOptionValues& /*values*/) {
  if (value == "bad") return "not a length";
  taken.emplace_back(value);
  return "";
}
const LongOption kValueTable[] = {
    {.name = "quiet", .shortForm = 'q', .flag = &LongOptionValues::bQuiet},
    {.name = "length", .shortForm = 'L', .Take = TakeLength, .valueName = "S"},
    {.name = "turn", .Take = TakeLength, .valueName = "S", .valueWhenAbsent = "2"},
};

TEST(ReadCommandLine, TakesTheFlagsAndLeavesTheRestAsTheArgumentText) {
  struct Case {
    std::vector<std::string> words;
    bool bStrict;
    bool bQuiet;
    std::string text;
  };
  const Case cases[] = {
      {{}, false, false, ""},
      {{"/a0/r1", "/f440"}, false, false, "/a0/r1 /f440"},
      {{"--strict", "/a0"}, true, false, "/a0"},
      {{"/a0", "-q", "/r1"}, false, true, "/a0 /r1"},
      {{"--quiet", "--strict", "/f440"}, true, true, "/f440"},
      {{"-q", "-q"}, false, true, ""},
      // After "--" a flag is text, like every word; so is a second "--".
      {{"/a0", "--", "-q", "--strict", "--"}, false, false, "/a0 -q --strict --"},
      {{"--strict", "--", "/?"}, true, false, "/?"},
      // Only whole words: "/q" is not the flag; words not shaped like an
      // option stay text.
      {{"/q", "-", "-20", "-?x"}, false, false, "/q - -20 -?x"},
      {{"", "/f440", ""}, false, false, " /f440 "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.words));
    FakeErrorConsole errors;
    const CommandLine line = Read(c.words);
    EXPECT_FALSE(line.answered.has_value());
    EXPECT_EQ(line.values.bStrict, c.bStrict);
    EXPECT_EQ(line.values.bQuiet, c.bQuiet);
    EXPECT_EQ(line.text, c.text);
    EXPECT_TRUE(errors.Lines().empty());
  }
}

TEST(ReadCommandLine, RefusesAnUnknownLongOptionAndAFlagOrAnswerWithAValue) {
  struct Case {
    const char* word;
    std::string line;
  };
  const Case cases[] = {
      {"--Strict", "tonegen: --Strict: there is no such option; write --strict"},
      {"--stric", "tonegen: --stric: there is no such option; write --strict"},
      {"--quite=2", "tonegen: --quite=2: there is no such option; write --quiet=2"},
      {"--qq", "tonegen: unknown option \"--qq\"; tonegen --help lists the options"},
      {"--quiet=1", "tonegen: --quiet takes no value; write --quiet"},
      {"--strict=", "tonegen: --strict takes no value; write --strict"},
      {"--help=x", "tonegen: --help takes no value; write --help"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    FakeErrorConsole errors;
    const CommandLine line = Read({"-q", c.word, "/a0"});
    EXPECT_EQ(line.answered, 2);
    EXPECT_EQ(errors.Lines(), std::vector<std::string>{c.line});
  }
}

TEST(ReadCommandLine, TakesAValueInEachOfItsFormsAndLeavesTheRestAsText) {
  struct Case {
    std::vector<std::string> words;
    std::vector<std::string> values;
    std::string text;
  };
  const Case cases[] = {
      {{"--length=2.5", "/a0"}, {"2.5"}, "/a0"},
      {{"/a0", "--length", "3", "/r1"}, {"3"}, "/a0 /r1"},
      {{"-L", "4", "-L5", "--length="}, {"4", "5", ""}, ""},
      // The next word is the value, whatever it looks like.
      {{"--length", "--quiet", "-q"}, {"--quiet"}, ""},
      {{"--length=a=b"}, {"a=b"}, ""},
      // After "--" it is text.
      {{"--", "--length=1", "-L2", "-f", "440"}, {}, "--length=1 -L2 -f 440"},
      // An optional value: only joined by "="; the next word stays text.
      {{"--turn", "/a0"}, {"2"}, "/a0"},
      {{"--turn", "/f3", "--turn=4"}, {"2", "4"}, "/f3"},
      {{"--turn="}, {""}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.words));
    FakeErrorConsole errors;
    taken.clear();
    const CommandLine line = Read(c.words, kValueTable);
    EXPECT_FALSE(line.answered.has_value());
    EXPECT_EQ(taken, c.values);
    EXPECT_EQ(line.text, c.text);
    EXPECT_TRUE(errors.Lines().empty());
  }
}

TEST(ReadCommandLine, RefusesABadOrMissingValueNamingTheForm) {
  struct Case {
    std::vector<std::string> words;
    std::string line;
  };
  const Case cases[] = {
      {{"--length=bad", "/a0"}, "tonegen: bad value \"bad\" for --length: not a length; write --length=S"},
      {{"-L", "bad"}, "tonegen: bad value \"bad\" for --length: not a length; write --length=S"},
      {{"/a0", "--length"}, "tonegen: --length needs a value; write --length=S"},
      {{"-L"}, "tonegen: --length needs a value; write --length=S"},
      {{"--turn=bad"}, "tonegen: bad value \"bad\" for --turn: not a length; write --turn[=S]"},
      // A bare number after an optional value is meant for it.
      {{"--turn", "3"}, "tonegen: --turn 3: the value needs \"=\"; write --turn=3"},
      {{"--turn", "-2.5"}, "tonegen: --turn -2.5: the value needs \"=\"; write --turn=-2.5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.words));
    FakeErrorConsole errors;
    EXPECT_EQ(Read(c.words, kValueTable).answered, 2);
    EXPECT_EQ(errors.Lines(), std::vector<std::string>{c.line});
  }
}

// Words written as other tools take them are refused with what they are
// written as here, the next word too when it is their number.
TEST(ReadCommandLine, RefusesAHabitOfOtherToolsSayingHowItIsWrittenHere) {
  struct Case {
    std::vector<std::string> words;
    std::string line;
  };
  const Case cases[] = {
      {{"-f", "440", "-v", "20"}, "tonegen: -f 440: the frequency is written /f440"},
      {{"-f440"}, "tonegen: -f440: the frequency is written /f440"},
      {{"-f", "/a0"}, "tonegen: -f: the frequency is written /f440"},
      {{"-r", "48000"}, "tonegen: -r 48000: the rate is /s48000 (/r is seconds recorded)"},
      {{"-s", "44100"}, "tonegen: -s 44100: the rate is written /s44100"},
      {{"-t", "5"}, "tonegen: -t 5: a length is --seconds=5"},
      {{"-d2.5"}, "tonegen: -d2.5: a length is --seconds=2.5"},
      {{"-v", "-20"}, "tonegen: -v -20: the level is written /v20 (dB below full scale)"},
      {{"-c", "6"}, "tonegen: -c 6: the channel count is written /c6"},
      {{"-b", "24"}, "tonegen: -b 24: the bits per sample are written /b24"},
      {{"-x"}, "tonegen: -x: tonegen has no such option; its short options are -q -L "
               "(tonegen --help lists them all)"},
      {{"-qL1"}, "tonegen: -qL1: tonegen has no such option; its short options are -q -L "
                 "(tonegen --help lists them all)"},
      {{"--frequency=440"}, "tonegen: --frequency=440: write /f440"},
      {{"--frequency", "440"}, "tonegen: --frequency 440: write /f440"},
      {{"--rate"}, "tonegen: --rate: write /s48000"},
      {{"--duration=5"}, "tonegen: --duration=5: write --seconds=5"},
      {{"--volume=-20"}, "tonegen: --volume=-20: write /v20 (dB below full scale)"},
      {{"--lenght=2"}, "tonegen: --lenght=2: there is no such option; write --length=2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.words));
    FakeErrorConsole errors;
    const CommandLine line = Read(c.words, kValueTable);
    EXPECT_EQ(line.answered, 2);
    EXPECT_EQ(errors.Lines(), std::vector<std::string>{c.line});
  }
}

}  // namespace
