// SPDX-License-Identifier: MIT
#include "output/recording.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "control/options.h"
#include "doubles/program_fixture.h"
#include "doubles/recording_names.h"
#include "records/settings.h"

namespace {

// Creates the recording and writes the header, as a run does before streaming.
void StartTestRecording() {
  ASSERT_EQ(CreateRecording(), NO_ERROR);
  ASSERT_FALSE(StartRecording());
}

bool Logged(const std::vector<std::string>& log, std::size_t from, const std::string& entry) {
  return std::find(log.begin() + static_cast<std::ptrdiff_t>(from), log.end(), entry) != log.end();
}

class RecordingTest : public ForEachRecordingName<ProgramFixture> {
 protected:
  std::string File() const { return os.FileContents(Name()).value_or("<no file>"); }
};
INSTANTIATE_FOR_RECORDING_NAMES(RecordingTest);

TEST_P(RecordingTest, HeaderCarriesTheFormatAndPlaceholderSizes) {
  os.SetFile(Name(), std::string(1000, 'x'));  // an earlier recording is replaced
  ParseOptions("/r5/c1/b16/s48000");
  StartTestRecording();

  const std::string expected{
      "RIFF" "\x24\x00\x0F\x00" "WAVE"
      "fmt " "\x10\x00\x00\x00" "\x01\x00" "\x01\x00"
      "\x80\xBB\x00\x00" "\x00\x77\x01\x00" "\x02\x00" "\x10\x00"
      "data" "\x00\x00\x0F\x00",
      44};
  EXPECT_EQ(File(), expected);
  EXPECT_EQ(os.Console(), Lines({" opening audio output file", " writing audio output file"}));
  EXPECT_TRUE(Logged(os.Log(), 0, "DosOpen(\"" + Name() + "\", 0x12, 0x191)"));
}

// A file that cannot seek (a pipe) gets its header once, first, with the
// sizes of the length asked for, or all ones without one; nothing is written
// in place, cut or sought.
TEST_P(RecordingTest, StreamGetsOneHeaderWithTheSizesKnownAtTheStart) {
  for (const bool bUntilStopped : {false, true}) {
    SCOPED_TRACE(bUntilStopped);
    RestoreRunStates();
    UseName();
    os.MarkStream(Name());
    const std::size_t logged = os.Log().size();
    ParseOptions("/r1/c1/b16/s1000");  // 2000 bytes
    Settings.bRecordUntilStopped = bUntilStopped;
    StartTestRecording();
    const std::string buffer(700, '\x5A');
    for (int i = 0; i < 3; ++i) ASSERT_FALSE(AppendBuffer(buffer.data(), 700));
    EXPECT_FALSE(FinaliseRecording());

    const std::string file = File();
    ASSERT_EQ(file.size(), 44u + 2100u);
    EXPECT_EQ(LeField(file, 4, 4), bUntilStopped ? 0xFFFFFFFFu : 2036u);
    EXPECT_EQ(LeField(file, 40, 4), bUntilStopped ? 0xFFFFFFFFu : 2000u);
    EXPECT_EQ(file.substr(44), std::string(2100, '\x5A'));
    const std::vector<std::string> log = os.Log();
    for (const std::string& entry : std::vector(log.begin() + static_cast<std::ptrdiff_t>(logged), log.end())) {
      EXPECT_FALSE(entry.starts_with("WriteInPlace") || entry.starts_with("DosSetFilePtr") ||
                   entry.starts_with("ResizeFile"))
          << entry;
    }
  }
}

TEST_P(RecordingTest, FinishedFileHoldsTheCountedSizes) {
  StartTestRecording();
  const std::string buffer(100, '\x5A');
  for (int i = 0; i < 3; ++i) ASSERT_FALSE(AppendBuffer(buffer.data(), 100));
  EXPECT_EQ(RecordedBytes(), 300u);
  FinaliseRecording();

  const std::string file = File();
  ASSERT_EQ(file.size(), 344u);
  EXPECT_EQ(LeField(file, 4, 4), 336u);
  EXPECT_EQ(LeField(file, 40, 4), 300u);
  EXPECT_EQ(file.substr(0, 4), "RIFF");
  EXPECT_EQ(LeField(file, 24, 4), 192000u);
  EXPECT_EQ(file.substr(44), std::string(300, '\x5A'));
  EXPECT_FALSE(os.IsOpen(Name()));
}

// The final header is never on the disk without the samples it counts: they
// are written through before it is written, and it after them, before the
// close. The refreshes while recording (each second of 1000 bytes here) are
// never written through: slow media must not hold up the stream.
TEST_P(RecordingTest, TheSamplesReachTheDiskBeforeTheHeaderThatCountsThemAndTheHeaderAfter) {
  ParseOptions("/r5/s1000/b8/c1");
  StartTestRecording();
  const std::string buffer(400, '\x5A');
  for (int i = 0; i < 7; ++i) ASSERT_FALSE(AppendBuffer(buffer.data(), 400));
  const auto whileRecording = os.Log();
  FinaliseRecording();

  EXPECT_EQ(std::count(whileRecording.begin(), whileRecording.end(), "WriteInPlace(10, 4, 4)"), 3);
  EXPECT_EQ(std::count(whileRecording.begin(), whileRecording.end(), "FlushToDisk(10)"), 0);
  const auto log = os.Log();
  const std::vector<std::string> finishing(
      log.begin() + static_cast<std::ptrdiff_t>(whileRecording.size()), log.end());
  EXPECT_EQ(finishing, (std::vector<std::string>{
                           "DosWrite(10, 400)",  // the last buffer, still gathered
                           "ResizeFile(10, 2844)",
                           "DosWrite(1, \" writing audio output file\r\n\")",
                           "FlushToDisk(10)",
                           "DosSetFilePtr(10, 0, 0)",
                           "DosWrite(10, 44)",
                           "FlushToDisk(10)",
                           "DosWrite(1, \" closing audio output file\r\n\")",
                           "DosClose(10)",
                       }));
  EXPECT_EQ(LeField(File(), 40, 4), 2800u);
}

// Buffers gather and reach the file together: the first at once, then those
// up to the one that begins the next second of audio (1000 bytes here) in
// one write. A write that fails is reported and counts the buffers that
// reached the file whole, as writes of one buffer each would have; the file
// is finished with them.
TEST_P(RecordingTest, BuffersReachTheFileTogetherAndAFailedWriteCountsTheWholeOnes) {
  struct Case {
    const char* pszName;
    bool bShort;      // the batch's write stops part-way, else it writes nothing
    ULONG cbWritten;  // of the batch of three 300-byte buffers
    ULONG ulCounted;
  };
  const Case cases[] = {
      {"nothing written", false, 0, 300},
      {"stopped inside the first", true, 299, 300},
      {"stopped at the end of the first", true, 300, 600},
      {"stopped inside the third", true, 899, 900},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pszName);
    RestoreRunStates();
    UseName();
    FakeOs os;
    ParseOptions("/r5/s1000/b8/c1");
    // The header and the first buffer are the first two file writes.
    if (c.bShort) {
      os.ShortWrite(3, c.cbWritten);
    } else {
      os.FailCall(FakeOs::Call::kFileWrite, 3, ERROR_DISK_FULL);
    }
    StartTestRecording();
    std::string data;
    for (int i = 0; i < 3; ++i) {
      const std::string buffer(300, static_cast<char>('a' + i));
      data += buffer;
      ASSERT_FALSE(AppendBuffer(buffer.data(), 300)) << "buffer " << i + 1;
    }
    EXPECT_EQ(ulBytesWritten, 300u);  // the first; the next two are gathered
    const std::string fourth(300, 'd');
    data += fourth;
    EXPECT_TRUE(AppendBuffer(fourth.data(), 300));  // begins the second second
    EXPECT_EQ(ulBytesWritten, c.ulCounted);
    EXPECT_TRUE(os.Console().ends_with("[00000070]\r\n"));

    EXPECT_FALSE(FinaliseRecording());
    const std::string file = os.FileContents(Name()).value();
    EXPECT_EQ(LeField(file, 40, 4), c.ulCounted);
    EXPECT_EQ(LeField(file, 4, 4), c.ulCounted + 36);
    EXPECT_EQ(file.substr(44), data.substr(0, c.ulCounted));
  }
}

// A batch holds up to 64 buffers and a mebibyte: the buffer that would pass
// either is gathered after the batch is written, and one larger than a batch
// is written on its own. 1536000 bytes are a second of the default format.
TEST_P(RecordingTest, AFullBatchIsWrittenBeforeTheNextBuffer) {
  struct Case {
    const char* pszName;
    ULONG cbBuffer;
    int cBuffers;
    std::vector<std::string> writes;  // to the file, the header's first
  };
  const Case cases[] = {
      {"64 buffers", 64, 66, {"DosWrite(10, 44)", "DosWrite(10, 64)", "DosWrite(10, 4096)"}},
      {"a mebibyte", 600000, 3,
       {"DosWrite(10, 44)", "DosWrite(10, 600000)", "DosWrite(10, 600000)", "DosWrite(10, 600000)"}},
      {"larger than a batch", 1100000, 2,
       {"DosWrite(10, 44)", "DosWrite(10, 1100000)", "DosWrite(10, 1100000)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pszName);
    RestoreRunStates();
    UseName();
    FakeOs os;
    StartTestRecording();
    const std::string buffer(c.cbBuffer, '\x5A');
    for (int i = 0; i < c.cBuffers; ++i) ASSERT_FALSE(AppendBuffer(buffer.data(), c.cbBuffer));
    std::vector<std::string> writes;
    for (const std::string& entry : os.Log()) {
      if (entry.starts_with("DosWrite(10,")) writes.push_back(entry);
    }
    EXPECT_EQ(writes, c.writes);
    EXPECT_EQ(RecordedBytes(), c.cbBuffer * static_cast<ULONG>(c.cBuffers));
  }
}

// What is still gathered when the recording is finished is written first; a
// failure there is reported and the file is finished without it, which is a
// file not finished.
TEST_P(RecordingTest, WhatIsGatheredAtTheEndIsWrittenFirstAndItsFailureCounts) {
  ParseOptions("/r5/s1000/b8/c1");
  os.FailCall(FakeOs::Call::kFileWrite, 3, ERROR_DISK_FULL);
  StartTestRecording();
  const std::string buffer(300, 'a');
  for (int i = 0; i < 2; ++i) ASSERT_FALSE(AppendBuffer(buffer.data(), 300));
  const std::size_t cbBefore = os.Console().size();
  EXPECT_TRUE(FinaliseRecording());

  EXPECT_EQ(os.Console().substr(cbBefore),
            Lines({"[00000070]", " writing audio output file", " closing audio output file"}));
  const std::string file = File();
  EXPECT_EQ(LeField(file, 40, 4), 300u);
  EXPECT_EQ(file.size(), 344u);
}

TEST_P(RecordingTest, FailedHeaderWriteLeavesAHeaderOfNoSamplesAtTheEnd) {
  ASSERT_EQ(CreateRecording(), NO_ERROR);
  os.FailCall(FakeOs::Call::kFileWrite, 1, ERROR_DISK_FULL);
  EXPECT_TRUE(StartRecording());
  FinaliseRecording();

  const std::string file = File();
  ASSERT_EQ(file.size(), 44u);
  EXPECT_EQ(LeField(file, 4, 4), 36u);
  EXPECT_EQ(LeField(file, 40, 4), 0u);
}

// Every failure at the end is reported and the file is still closed; a
// write-through that fails leaves a file that may not be whole on the disk,
// which is a file not finished, as after a failed write.
using FinaliseRecordingSteps = ForEachRecordingName<::testing::Test>;
INSTANTIATE_FOR_RECORDING_NAMES(FinaliseRecordingSteps);

TEST_P(FinaliseRecordingSteps, GoesOnPastEachFailure) {
  struct Case {
    const char* pszName;
    FakeOs::Call call;
    unsigned nth;  // counted over the run: header, one buffer, rewrite; samples, header
    APIRET rc;
    const char* pszConsole;
    bool bRewriteTried;
    ULONG ulDataSize;  // in the header when the file is closed: without the
                       // rewrite, the in-place refresh after the one buffer
  };
  const Case cases[] = {
      {"samples through", FakeOs::Call::kFlushToDisk, 1, ERROR_GEN_FAILURE,
       " writing audio output file\r\n[0000001F]\r\n closing audio output file\r\n", true, 8},
      {"header through", FakeOs::Call::kFlushToDisk, 2, ERROR_DISK_FULL,
       " writing audio output file\r\n[00000070]\r\n closing audio output file\r\n", true, 8},
      {"seek", FakeOs::Call::kSetFilePtr, 1, ERROR_INVALID_HANDLE,
       " writing audio output file\r\n[00000006]\r\n closing audio output file\r\n", false, 8},
      {"rewrite", FakeOs::Call::kFileWrite, 3, ERROR_DISK_FULL,
       " writing audio output file\r\n[00000070]\r\n closing audio output file\r\n", true, 8},
      {"close", FakeOs::Call::kClose, 1, ERROR_ACCESS_DENIED,
       " writing audio output file\r\n closing audio output file\r\n[00000005]\r\n", true, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pszName);
    RestoreRunStates();
    UseName();
    FakeOs os;
    os.FailCall(c.call, c.nth, c.rc);
    StartTestRecording();
    const std::string buffer(8, '\x01');
    ASSERT_FALSE(AppendBuffer(buffer.data(), 8));
    const std::size_t cbBefore = os.Console().size();
    const std::size_t cCallsBefore = os.Log().size();
    EXPECT_TRUE(FinaliseRecording());

    EXPECT_EQ(os.Console().substr(cbBefore), c.pszConsole);
    const auto log = os.Log();
    EXPECT_EQ(Logged(log, cCallsBefore, "DosWrite(10, 44)"), c.bRewriteTried);
    EXPECT_TRUE(Logged(log, cCallsBefore, "DosClose(10)"));
    EXPECT_EQ(LeField(os.FileContents(Name()).value(), 40, 4), c.ulDataSize);
  }
}

}  // namespace
