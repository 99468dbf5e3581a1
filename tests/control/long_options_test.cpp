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
      // Only whole words: "-qq", "/q" and "--quiet=1" are not the flag.
      {{"-qq", "/q", "-Q"}, false, false, "-qq /q -Q"},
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
      {"--Strict", "tonegen: unknown option \"--Strict\"; tonegen --help lists the options"},
      {"--stric", "tonegen: unknown option \"--stric\"; tonegen --help lists the options"},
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
      // After "--" it is text; a flag's short form takes nothing joined to it.
      {{"--", "--length=1", "-L2"}, {}, "--length=1 -L2"},
      {{"-qL1"}, {}, "-qL1"},
      // An optional value: only joined by "="; the next word stays text.
      {{"--turn", "/a0"}, {"2"}, "/a0"},
      {{"--turn", "3", "--turn=4"}, {"2", "4"}, "3"},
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
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.words));
    FakeErrorConsole errors;
    EXPECT_EQ(Read(c.words, kValueTable).answered, 2);
    EXPECT_EQ(errors.Lines(), std::vector<std::string>{c.line});
  }
}

}  // namespace
