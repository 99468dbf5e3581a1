// SPDX-License-Identifier: MIT
// The command line's words: flags are taken wherever they stand before "--"
// and leave the argument text, which keeps every other word as it was;
// an unknown "--" word is refused. (The answers print, and are run end to
// end.)
#include "control/long_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "doubles/fake_error_console.h"

namespace {

CommandLine Read(std::vector<std::string> words) {
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  return ReadCommandLine(argv);
}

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
    EXPECT_EQ(line.flags.bStrict, c.bStrict);
    EXPECT_EQ(line.flags.bQuiet, c.bQuiet);
    EXPECT_EQ(line.text, c.text);
    EXPECT_TRUE(errors.Lines().empty());
  }
}

TEST(ReadCommandLine, RefusesAFlagWithAValueLikeAnyUnknownLongOption) {
  for (const char* word : {"--quiet=1", "--strict=yes", "--Strict"}) {
    SCOPED_TRACE(word);
    FakeErrorConsole errors;
    const CommandLine line = Read({"-q", word, "/a0"});
    EXPECT_EQ(line.answered, 2);
    EXPECT_EQ(errors.Lines(), std::vector<std::string>{"tonegen: unknown option \"" +
                                                       std::string(word) +
                                                       "\"; tonegen --help lists the options"});
  }
}

}  // namespace
