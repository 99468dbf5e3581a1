// SPDX-License-Identifier: MIT
// Finishing a recording cuts the file to the header and the counted bytes,
// so a buffer that was written only in part (a full disk) does not stand
// behind the data the header counts.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "control/options.h"
#include "doubles/program_fixture.h"
#include "doubles/recording_names.h"
#include "output/recording.h"
#include "records/settings.h"

namespace {

const std::string kFinishLines = Lines({" writing audio output file", " closing audio output file"});

class FinaliseTruncationTest : public ForEachRecordingName<ProgramFixture> {
 protected:
  // The header, two whole buffers, and a third cut short by a full disk;
  // each buffer is a second of audio, so each is written on its own.
  void RecordUntilTheDiskIsFull() {
    ParseOptions("/r5/s1000/b8/c1");
    os.ShortWrite(4, 300);  // the header is the first file write
    ASSERT_EQ(CreateRecording(), NO_ERROR);
    ASSERT_FALSE(StartRecording());
    const std::string buffer(1000, '\x42');
    ASSERT_FALSE(AppendBuffer(buffer.data(), 1000));
    ASSERT_FALSE(AppendBuffer(buffer.data(), 1000));
    ASSERT_TRUE(AppendBuffer(buffer.data(), 1000));
    ASSERT_EQ(os.FileContents(Name())->size(), 44u + 2300);
    consoleBefore_ = os.Console();
    ASSERT_TRUE(consoleBefore_.ends_with("[00000070]\r\n"));
  }
  std::string File() const { return os.FileContents(Name()).value_or("<no file>"); }

  std::string consoleBefore_;
};
INSTANTIATE_FOR_RECORDING_NAMES(FinaliseTruncationTest);

TEST_P(FinaliseTruncationTest, PartOfABufferBehindTheCountedDataIsCutOff) {
  RecordUntilTheDiskIsFull();
  EXPECT_FALSE(FinaliseRecording());

  const std::string file = File();
  EXPECT_EQ(file.size(), 44u + 2000);
  EXPECT_EQ(LeField(file, 40, 4), 2000u);
  EXPECT_EQ(LeField(file, 4, 4), 2036u);
  EXPECT_EQ(file.substr(44), std::string(2000, '\x42'));
  EXPECT_EQ(os.Console(), consoleBefore_ + kFinishLines);
  // Cut before the header is rewritten: on a full disk the space comes back first.
  const auto log = os.Log();
  const auto cut = std::find(log.begin(), log.end(), "ResizeFile(10, 2044)");
  ASSERT_NE(cut, log.end());
  EXPECT_NE(std::find(cut, log.end(), "DosSetFilePtr(10, 0, 0)"), log.end());
}

// A cut that fails prints nothing and fails nothing: the file is still the
// finished recording with the rest of the last buffer behind it.
TEST_P(FinaliseTruncationTest, FailedCutLeavesTheFinishedFileAsItWas) {
  RecordUntilTheDiskIsFull();
  os.FailCall(FakeOs::Call::kResizeFile, 1, ERROR_ACCESS_DENIED);
  EXPECT_FALSE(FinaliseRecording());

  const std::string file = File();
  EXPECT_EQ(file.size(), 44u + 2300);
  EXPECT_EQ(LeField(file, 40, 4), 2000u);
  EXPECT_EQ(os.Console(), consoleBefore_ + kFinishLines);
  EXPECT_FALSE(os.IsOpen(Name()));
}

}  // namespace
