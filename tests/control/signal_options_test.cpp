// SPDX-License-Identifier: MIT
// --signal with the options around it: a signal says nothing of the options
// it reads and tells each one it does not read, refuses a rate at or below
// the one it needs, and takes every name --help lists and no other; --period
// takes the powers of two it allows.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "control/signal_options.h"
#include "doubles/argument_words.h"
#include "doubles/program_fixture.h"
#include "records/run_state.h"

namespace {

// Drives --signal and --period through tables of accepted and refused command lines. The fixture
// tests go through Apply, which scans the slash options first, then reads the long ones and hands
// them to ApplySignal; it gives back the reason for a refusal, empty when accepted, while remarks
// on unused options arrive as error console lines. That console outlives a single row, and so do
// the run states, which each row restores first. The TakeSignal and TakePeriod tests need no
// fixture and pass a fresh LongOptionValues to each call.
class SignalOptionsTest : public ProgramFixture {
 protected:
  // Scans `text`, reads the long options of `words` and applies the signal's;
  // the reason when refused.
  std::string Apply(const char* pszText, std::vector<std::string> words) {
    return ApplySignal(ReadArguments(pszText, std::move(words)));
  }
};

// Each row lists the exact lines expected, in order, so an extra remark fails as surely as a
// missing one and an empty list demands silence. The signal may come from a slash option: /w2 with
// only --seed=9 is reported as --signal=square.
TEST_F(SignalOptionsTest, TellsTheOptionsASignalDoesNotReadAndOnlyThose) {
  struct Case {
    const char* pszText;
    std::vector<std::string> words;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"/v3", {"--signal=white", "--seed=5", "--rms=-10"},
       {"tonegen: /v3 is not used by --signal=white: --rms sets its level"}},
      {"", {"--signal=pink", "--seed=3", "--rms=-20"}, {}},
      {"/v6", {"--signal=sweep", "--from=30", "--to=300", "--sweep-law=linear", "--sweep-seconds=2"}, {}},
      {"/v6", {"--signal=sweep", "--seed=2"}, {"tonegen: --seed is not used by --signal=sweep"}},
      {"/w3", {"--signal=square", "--rms=-3", "--seed=1"},
       {"tonegen: --signal=square holds over /w3", "tonegen: --rms is not used by --signal=square"}},
      {"/w2", {"--seed=9"}, {"tonegen: --seed is not used by --signal=square"}},
      {"/v1", {"--signal=jtest", "--sweep-seconds=1"},
       {"tonegen: /v1 is not used by --signal=jtest",
        "tonegen: --from, --to, --sweep-seconds and --sweep-law are not used by --signal=jtest"}},
      {"/v2", {"--signal=pink", "--to=300", "--seed=4"},
       {"tonegen: /v2 is not used by --signal=pink: --rms sets its level",
        "tonegen: --from, --to, --sweep-seconds and --sweep-law are not used by --signal=pink"}},
      {"", {"--signal=pink-pn", "--period=4096", "--seed=2", "--rms=-20"}, {}},
      {"", {"--signal=pink", "--period=4096"}, {"tonegen: --period is not used by --signal=pink"}},
      {"", {"--signal=white", "--decorrelate"}, {}},
      {"", {"--signal=pink-pn", "--decorrelate"}, {}},
      {"/v6", {"--signal=sweep", "--decorrelate"}, {"tonegen: --decorrelate is not used by --signal=sweep"}},
      {"", {"--decorrelate"}, {"tonegen: --decorrelate is not used by --signal=sine"}},
      {"/f440/w2", {"--signal=pink"},
       {"tonegen: /f440 is not used by --signal=pink", "tonegen: /w2 is not used by --signal=pink"}},
      {"/f440", {"--signal=sweep"}, {"tonegen: /f440 is not used by --signal=sweep"}},
      {"/w3/f440", {"--signal=jtest"},
       {"tonegen: /f440 is not used by --signal=jtest", "tonegen: /w3 is not used by --signal=jtest"}},
      {"/f440/w2", {"--signal=square"}, {}},
      {"/v10/w1", {"--signal=sine"}, {}},
      {"/s48000", {"--signal=smpte-imd"}, {}},
      {"/s48000/v20", {"--signal=ccif-imd"}, {}},
  };
  for (const Case& c : cases) {
    // The first long option labels the row, so a row needs at least one.
    SCOPED_TRACE(std::string(c.pszText) + " " + c.words[0]);
    RestoreRunStates();
    // Lines of earlier rows stay in the console: with 3 before the call and 5 after it, only the
    // last 2 are compared.
    const std::size_t cBefore = errors.Lines().size();
    EXPECT_EQ(Apply(c.pszText, c.words), "");
    const std::vector<std::string> lines = errors.Lines();
    EXPECT_EQ(std::vector<std::string>(lines.begin() + cBefore, lines.end()), c.lines);
  }
}

// The limits are exclusive: smpte-imd is refused at 14000 and taken at 14001, ccif-imd at 40000
// and 40001. jtest and pink are taken at 8000, below both.
TEST_F(SignalOptionsTest, RefusesARateAtOrBelowTheOneASignalNeeds) {
  struct Case {
    const char* pszText;
    const char* pszSignal;
    bool bTaken;
  };
  const Case cases[] = {
      {"/s14001", "--signal=smpte-imd", true},  {"/s14000", "--signal=smpte-imd", false},
      {"/s40001", "--signal=ccif-imd", true},   {"/s40000", "--signal=ccif-imd", false},
      {"/s8000", "--signal=jtest", true},       {"/s8000", "--signal=pink", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.pszText) + " " + c.pszSignal);
    RestoreRunStates();
    // Only the presence of a reason is checked, not its wording.
    EXPECT_EQ(Apply(c.pszText, {c.pszSignal}).empty(), c.bTaken);
  }
}

TEST(TakeSignal, TakesEachNameHelpListsAndNoOther) {
  for (const char* pszName : {"sine", "square", "triangle", "sawtooth", "pink", "white", "sweep",
                              "smpte-imd", "ccif-imd", "jtest", "pink-pn"}) {
    LongOptionValues values;
    EXPECT_EQ(TakeSignal(pszName, values), "") << pszName;
  }
  // Near misses: a name must match in case and length, so neither a trailing space nor the bare
  // prefix smpte passes.
  for (const char* pszName : {"", "Sine", "dc", "pink ", "smpte", "w2"}) {
    LongOptionValues values;
    EXPECT_EQ(TakeSignal(pszName, values),
              "one of sine square triangle sawtooth pink white sweep smpte-imd ccif-imd jtest "
              "pink-pn")
        << pszName;
  }
}

TEST(TakePeriod, TakesThePowersOfTwoFrom4096To1048576) {
  for (const char* pszFrames : {"4096", "65536", "1048576"}) {
    LongOptionValues values;
    EXPECT_EQ(TakePeriod(pszFrames, values), "") << pszFrames;
    // An empty optional equals no number, so this also proves that the field was set.
    EXPECT_EQ(values.signal.periodFrames, std::stoul(pszFrames));
  }
  // 2048 and 2097152 are powers of two just outside the range, 5000 and 65535 lie inside it
  // without being powers of two, and the others are not plain positive whole numbers.
  for (const char* pszFrames : {"2048", "5000", "65535", "2097152", "", "4096.0", "-4096", "0"}) {
    LongOptionValues values;
    EXPECT_EQ(TakePeriod(pszFrames, values), "a power of two from 4096 to 1048576 frames") << pszFrames;
    EXPECT_FALSE(values.signal.periodFrames.has_value()) << pszFrames;
  }
}

}  // namespace
