// SPDX-License-Identifier: MIT
#include "console/console.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "doubles/program_fixture.h"
#include "records/settings.h"

namespace {

using ConsoleTest = ProgramFixture;

// Fake console text adds up over the cases, so expected grows with it. Code 0 adds an empty
// string, which makes the comparison fail if success prints even one byte. 640 is 0x280 and is
// padded to "[00000280]".
TEST_F(ConsoleTest, StatusLinesShowTheCodeInEightUpperCaseHexDigits) {
  struct Case {
    APIRET rc;
    bool bFailure;
    const char* pszLine;
  };
  const Case cases[] = {
      {0, false, ""},
      {640, true, "[00000280]\r\n"},
      {0xFFFFFFFF, true, "[FFFFFFFF]\r\n"},
      {0x1234ABCD, true, "[1234ABCD]\r\n"},
      {5, true, "[00000005]\r\n"},
  };
  std::string expected;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rc);
    EXPECT_EQ(ReportStatus(c.rc), c.bFailure);
    expected += c.pszLine;
    EXPECT_EQ(os.Console(), expected);
  }
}

TEST_F(ConsoleTest, ProgressLinesAreTheFixedTextsEachWithCrLf) {
  struct Case {
    Progress line;
    const char* pszText;
  };
  const Case cases[] = {
      {Progress::kStarted, "started."},
      {Progress::kStopped, "stopped."},
      {Progress::kOpeningDevice, " opening ampmixer device"},
      {Progress::kInformingDartUsed, " informing dart being used"},
      {Progress::kAllocatingBuffers, " allocating dart buffers"},
      {Progress::kCreatingSemaphore, " creating event semaphore"},
      {Progress::kClosingSemaphore, " closing event semaphore"},
      {Progress::kDeallocatingBuffers, " deallocating dart buffers"},
      {Progress::kInformingDartEnded, " informing dart use ended"},
      {Progress::kClosingDevice, " closing ampmixer device"},
      {Progress::kOpeningFile, " opening audio output file"},
      {Progress::kWritingFile, " writing audio output file"},
      {Progress::kClosingFile, " closing audio output file"},
  };
  for (const Case& c : cases) {
    // The length before the call marks where this line begins, so the substring holds exactly what
    // this one call wrote, with any stray extra byte showing up as a mismatch.
    const std::size_t cbBefore = os.Console().size();
    WriteProgress(c.line);
    EXPECT_EQ(os.Console().substr(cbBefore), std::string(c.pszText) + "\r\n");
  }
  // One write per line, so a line is never split on the console.
  EXPECT_EQ(os.Log().size(), std::size(cases));
}

TEST_F(ConsoleTest, DeviceErrorTextIsWrittenUpToItsEndWithCrLf) {
  // 79 characters and their terminating zero fill the 80 bytes offered exactly: the longest text
  // that can still arrive terminated.
  const std::string longText(79, 'L');
  mixer.SetErrorText(1, longText);
  mixer.SetErrorText(2, "short");
  mixer.SetErrorText(3, "");

  // Code 0 means no error. It prints nothing and does not ask the mixer either, as the count of
  // requests below shows.
  ReportMciError(0);
  EXPECT_EQ(os.Console(), "");
  // The longest text goes first on purpose: if a buffer were reused uncleared or written at full
  // length, remains of the 79 letters would appear after "short" or in the empty third line.
  ReportMciError(1);
  ReportMciError(2);
  ReportMciError(3);

  // No zero bytes and nothing left over from the longer text before.
  EXPECT_EQ(os.Console(), longText + "\r\n" + "short\r\n" + "\r\n");
  // Each text is on stderr too, for a run whose stdout is not read.
  EXPECT_EQ(errors.Lines(),
            (std::vector<std::string>{"tonegen: " + longText, "tonegen: short", "tonegen: "}));
  // Four calls but three requests, since code 0 made none. Each request has to offer the full 80
  // bytes.
  const auto requests = mixer.ErrorTextRequests();
  ASSERT_EQ(requests.size(), 3u);
  for (const auto& request : requests) EXPECT_EQ(request.usLength, 80);
}

// Quiet: nothing at all on stdout, the failures' reasons on stderr as always.
TEST_F(ConsoleTest, QuietWritesNothingOnStdoutAndKeepsTheReasonsOnStderr) {
  Settings.bQuiet = true;
  // The escape character reaches stderr as the four visible characters \x1b, so a device text
  // cannot drive the terminal.
  mixer.SetErrorText(4, "Ampmix00 cannot play 12-bit samples;\x1b[2J");
  WriteProgress(Progress::kStarted);
  WriteProgress(Progress::kStopped);
  // The return value still tells failure from success when quiet: only the printing on stdout is
  // dropped.
  EXPECT_TRUE(ReportStatus(ERROR_TIMEOUT));
  ReportMciError(4);
  EXPECT_EQ(os.Console(), "");
  EXPECT_TRUE(os.Log().empty());
  EXPECT_EQ(errors.Lines(),
            (std::vector<std::string>{
                "tonegen: the audio output stopped taking samples: no played buffer came back in "
                "time",
                "tonegen: Ampmix00 cannot play 12-bit samples;\\x1b[2J"}));
}

// A mixer that fills the whole buffer and leaves no terminating zero.
class UnterminatedTextMixer : public AudioMixer {
 public:
  ULONG mciSendCommand(USHORT, USHORT, ULONG, PVOID, USHORT) override { return 0; }
  // Every byte offered becomes 'X', whatever the code, so a reader that looks for a terminating
  // zero without a bound would run past its buffer.
  ULONG mciGetErrorString(ULONG, char* pszBuffer, USHORT usLength) override {
    std::memset(pszBuffer, 'X', usLength);
    return 0;
  }
};

TEST_F(ConsoleTest, DeviceErrorTextWithoutTerminatingZeroStopsAtTheBufferEnd) {
  UnterminatedTextMixer unterminated;
  // UseAudioMixer hands back the mixer installed before. That one is put back before the checks,
  // because this replacement is a local object and must not stay installed after the test returns.
  AudioMixer* const replaced = UseAudioMixer(&unterminated);
  ReportMciError(7);
  UseAudioMixer(replaced);
  EXPECT_EQ(os.Console(), std::string(80, 'X') + "\r\n");
  EXPECT_EQ(errors.Lines(), std::vector<std::string>{"tonegen: " + std::string(80, 'X')});
}

}  // namespace
