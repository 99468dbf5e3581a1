// SPDX-License-Identifier: MIT
// --mute, --invert and --solo name channels by number, range and speaker; a
// speaker means the channel the usual WAVE order gives it for the tone's
// count, and one the count lacks, like a channel past it, refuses the run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "control/option_stages.h"
#include "doubles/argument_words.h"
#include "doubles/fake_error_console.h"
#include "doubles/program_fixture.h"
#include "records/settings.h"

namespace {

class ChannelMasksTest : public ProgramFixture {};

TEST_F(ChannelMasksTest, NumbersRangesAndSpeakersBecomeTheTonesChannels) {
  struct Case {
    const char* pszText;
    std::vector<std::string> words;
    BYTE bMute, bInvert;
    std::vector<std::string> lines;
  };
  // Masks worked out by hand from the WAVE layouts: 5.1 is FL FR FC LFE BL BR,
  // 6.1 FL FR FC LFE BC SL SR, 7.1 FL FR FC LFE BL BR SL SR, mono FC.
  const Case cases[] = {
      {"/c6", {"--mute=3,4"}, 0x0C, 0, {}},
      {"/c6", {"--mute=1-2,5-6"}, 0x33, 0, {}},
      {"/c6", {"--mute=FC,lfe"}, 0x0C, 0, {}},
      {"/c6", {"--mute=1-2,BR", "--invert=RL"}, 0x23, 0x10, {}},
      {"/c8", {"--invert=SL,SR,LFE"}, 0, 0xC8, {}},
      {"/c7", {"--mute=BC"}, 0x10, 0, {}},
      {"/c7", {"--mute=SL"}, 0x20, 0, {}},
      {"/c1", {"--mute=FC"}, 0x01, 0, {}},
      {"/c2", {"--invert=2-2"}, 0, 0x02, {}},
      {"/c6", {"--solo=FC"}, 0x3B, 0, {}},
      {"/c8", {"--solo=8"}, 0x7F, 0, {}},
      {"/c2/m2", {"--solo=2"}, 0x01, 0, {"tonegen: --solo holds over /m2"}},
      {"/c2/m1", {"--solo=FR"}, 0x01, 0, {}},
      {"/c2/m1", {"--mute=FR"}, 0x02, 0, {"tonegen: --mute holds over /m1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pszText + (" " + c.words.front()));
    RestoreRunStates();
    FakeErrorConsole caseErrors;  // this case's lines alone
    ASSERT_TRUE(ApplyLongOptions(ReadArguments(c.pszText, c.words)));
    EXPECT_EQ(Settings.bMuteMask, c.bMute);
    EXPECT_EQ(Settings.bInvertMask, c.bInvert);
    EXPECT_EQ(caseErrors.Lines(), c.lines);
  }
}

TEST_F(ChannelMasksTest, AChannelOrSpeakerTheToneLacksRefusesTheRun) {
  struct Case {
    const char* pszText;
    std::vector<std::string> words;
    std::string line;
  };
  const Case cases[] = {
      {"/c2", {"--mute=FC"},
       "tonegen: --mute names the front centre speaker, but a tone of 2 channels has none"},
      {"/c6", {"--invert=SL"},
       "tonegen: --invert names the side left speaker, but a tone of 6 channels has none"},
      {"/c1", {"--solo=FL"},
       "tonegen: --solo names the front left speaker, but a tone of 1 channel has none"},
      {"/c4", {"--mute=5"}, "tonegen: --mute names channel 5, but the tone has 4 channels"},
      {"/c6", {"--solo=3", "--mute=1"},
       "tonegen: --solo mutes every other channel: give --solo or --mute, not both"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pszText + (" " + c.words.front()));
    RestoreRunStates();
    FakeErrorConsole caseErrors;  // this case's lines alone
    EXPECT_FALSE(ApplyLongOptions(ReadArguments(c.pszText, c.words)));
    EXPECT_EQ(caseErrors.Lines(), std::vector<std::string>{c.line});
  }
}

TEST_F(ChannelMasksTest, AListThatIsNotChannelsIsRefusedWithItsForm) {
  const std::string kForm =
      "channels are numbers from 1 to 8, ranges (4-6) or speakers (FL FR FC LFE BL BR SL SR), "
      "apart by commas";
  struct Case {
    std::string word, reason;
  };
  const Case cases[] = {
      {"--mute=1,,2", "a channel number is missing between the commas"},
      {"--mute=9", "channels are numbered 1 to 8"},
      {"--mute=0-2", "channels are numbered 1 to 8"},
      {"--invert=12", "channels are numbered 1 to 8"},
      {"--invert=4-2", "a range goes up: write 2-4"},
      {"--mute=1-", kForm},
      {"--mute=-3", kForm},
      {"--mute=centre", kForm},
      {"--mute=F C", kForm},
      {"--solo=1,2", "one channel: a number from 1 to 8 or a speaker (FC)"},
      {"--solo=1-2", "one channel: a number from 1 to 8 or a speaker (FC)"},
      {"--solo=", "one channel: a number from 1 to 8 or a speaker (FC)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    std::string word = c.word;
    std::vector<char*> argv{word.data()};
    FakeErrorConsole caseErrors;  // this case's lines alone
    const CommandLine line = ReadCommandLine(argv);
    ASSERT_TRUE(line.answered);
    const std::string name = c.word.substr(0, c.word.find('='));
    const std::string value = c.word.substr(c.word.find('=') + 1);
    const std::string valueName = name == "--solo" ? "CHANNEL" : "LIST";
    EXPECT_EQ(caseErrors.Lines(), std::vector<std::string>{"tonegen: bad value \"" + value + "\" for " +
                                                       name + ": " + c.reason + "; write " + name +
                                                       "=" + valueName});
  }
}

}  // namespace
