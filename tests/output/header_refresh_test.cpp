// SPDX-License-Identifier: MIT
// The header's sizes brought up to the count in place while recording: when
// it happens, what is written, that the appends carry on where they were,
// and that the finished file is what it always was.
#include "output/header_refresh.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "control/options.h"
#include "doubles/program_fixture.h"
#include "doubles/recording_names.h"
#include "output/recording.h"
#include "records/settings.h"

namespace {

// 8-bit mono at 1000 frames per second: 1000 bytes a second, a limit of 2000.
constexpr const char* kTwoSeconds = "/r2/s1000/b8/c1";

class HeaderRefreshTest : public ForEachRecordingName<ProgramFixture> {
 protected:
  void Start(const char* pszArguments) {
    ParseOptions(pszArguments);
    ASSERT_EQ(CreateRecording(), NO_ERROR);
    ASSERT_FALSE(StartRecording());
  }
  // Appends a buffer of cb bytes whose every byte is its number.
  void Append(ULONG cb) {
    const std::string buffer(cb, static_cast<char>('A' + cAppended_ % 26));
    data_ += buffer;
    ++cAppended_;
    ASSERT_FALSE(AppendBuffer(buffer.data(), cb));
  }
  std::string File() const { return os.FileContents(Name()).value_or("<no file>"); }
  std::vector<std::string> WritesAt() const {
    std::vector<std::string> writes;
    for (const std::string& entry : os.Log()) {
      if (entry.starts_with("WriteInPlace") || entry.starts_with("DosSetFilePtr")) {
        writes.push_back(entry);
      }
    }
    return writes;
  }

  std::string data_;
  unsigned cAppended_ = 0;
};
INSTANTIATE_FOR_RECORDING_NAMES(HeaderRefreshTest);

// The header a killed run leaves: the sizes of the last refresh, after the
// first buffer, the buffer that begins each second, and the one that reaches
// the limit.
using HeaderRefresh = ForEachRecordingName<::testing::Test>;
INSTANTIATE_FOR_RECORDING_NAMES(HeaderRefresh);

TEST_P(HeaderRefresh, SizesFollowTheFirstBufferEachSecondAndTheLimit) {
  struct Case {
    const char* pszName;
    ULONG cbBuffer;
    std::vector<ULONG> expectedDataSizes;  // in the file after each append
  };
  const std::vector<ULONG> ofSixtyFour = [] {
    std::vector<ULONG> sizes;
    for (ULONG i = 1; i <= 32; ++i) sizes.push_back(i < 16 ? 64 : i < 32 ? 1024 : 2048);
    return sizes;  // 960..1024 begins the second second; 1984..2048 the third
  }();
  const std::vector<ULONG> ofHundred = [] {
    std::vector<ULONG> sizes;
    for (ULONG i = 1; i <= 20; ++i) sizes.push_back(i < 11 ? 100 : i < 20 ? 1100 : 2000);
    return sizes;  // 1000..1100 begins the second second; 2000 is the limit
  }();
  for (const Case& c : {Case{"buffers across the second marks", 64, ofSixtyFour},
                        Case{"buffers that end on them", 100, ofHundred}}) {
    SCOPED_TRACE(c.pszName);
    RestoreRunStates();
    UseName();
    FakeOs os;
    ParseOptions(kTwoSeconds);
    ASSERT_EQ(CreateRecording(), NO_ERROR);
    ASSERT_FALSE(StartRecording());
    const std::string console = os.Console();
    const std::string buffer(c.cbBuffer, '\x33');
    for (std::size_t i = 0; i < c.expectedDataSizes.size(); ++i) {
      ASSERT_FALSE(AppendBuffer(buffer.data(), c.cbBuffer));
      const std::string file = os.FileContents(Name()).value();
      EXPECT_EQ(LeField(file, 40, 4), c.expectedDataSizes[i]) << "after buffer " << i + 1;
      EXPECT_EQ(LeField(file, 4, 4), c.expectedDataSizes[i] + 36) << "after buffer " << i + 1;
      ASSERT_LE(c.expectedDataSizes[i] + 44, file.size());
    }
    EXPECT_EQ(os.Console(), console) << "a refresh printed something";
  }
}

// Each refresh is two 4-byte writes in place, the RIFF size first; the file
// pointer is never touched, so every buffer lands right behind the one before.
TEST_P(HeaderRefreshTest, WritesTheTwoSizesInPlaceAndAppendsCarryOn) {
  Start(kTwoSeconds);
  for (int i = 0; i < 20; ++i) Append(100);

  const std::vector<std::string> refreshOnce = {"WriteInPlace(10, 4, 4)",
                                                "WriteInPlace(10, 40, 4)"};
  std::vector<std::string> expected;
  for (int i = 0; i < 3; ++i) expected.insert(expected.end(), refreshOnce.begin(), refreshOnce.end());
  EXPECT_EQ(WritesAt(), expected);

  const std::string file = File();
  EXPECT_EQ(file.substr(0, 4), "RIFF");
  EXPECT_EQ(file.substr(8, 32), std::string("WAVEfmt \x10\0\0\0\x01\0\x01\0"
                                            "\xE8\x03\0\0\xE8\x03\0\0\x01\0\x08\0data",
                                            32));
  EXPECT_EQ(file.substr(44), data_);
}

// Odd data: each refresh first writes the zero pad byte behind it, in place,
// and the RIFF size counts it, so that a killed run leaves a whole chunk; the
// next buffer lands on the pad byte. The finished file keeps one.
TEST_P(HeaderRefreshTest, OddDataHasItsPadByteAtEachRefreshAndAtTheEnd) {
  Start(kTwoSeconds);
  Append(101);
  EXPECT_EQ(WritesAt(), (std::vector<std::string>{"WriteInPlace(10, 145, 1)", "WriteInPlace(10, 4, 4)",
                                                  "WriteInPlace(10, 40, 4)"}));
  EXPECT_EQ(File(), File().substr(0, 44) + data_ + std::string(1, '\0'));
  EXPECT_EQ(LeField(File(), 40, 4), 101u);
  EXPECT_EQ(LeField(File(), 4, 4), 101u + 1 + 36);
  for (int i = 0; i < 9; ++i) Append(100);  // 1001: the second second's refresh, over the pad
  EXPECT_EQ(File().substr(44), data_ + std::string(1, '\0'));
  EXPECT_EQ(LeField(File(), 4, 4), 1001u + 1 + 36);
  EXPECT_FALSE(FinaliseRecording());
  EXPECT_EQ(File().substr(44), data_ + std::string(1, '\0'));
  EXPECT_EQ(LeField(File(), 40, 4), 1001u);
  EXPECT_EQ(LeField(File(), 4, 4), 1001u + 1 + 36);
}

// However often the sizes were refreshed, the finished file is the header
// with the final sizes and the samples, byte for byte.
TEST_P(HeaderRefreshTest, FinishedFileIsTheSameAsWithoutRefreshes) {
  Start("/r3/s8000/b16/c2");  // 32000 bytes a second
  for (int i = 0; i < 30; ++i) Append(3200);
  EXPECT_FALSE(FinaliseRecording());

  const std::string expectedHeader{
      "RIFF" "\x24\x77\x01\x00" "WAVE"
      "fmt " "\x10\x00\x00\x00" "\x01\x00" "\x02\x00"
      "\x40\x1F\x00\x00" "\x00\x7D\x00\x00" "\x04\x00" "\x10\x00"
      "data" "\x00\x77\x01\x00",
      44};
  EXPECT_EQ(File(), expectedHeader + data_);
  EXPECT_EQ(os.Console(), Lines({" opening audio output file", " writing audio output file",
                                 " writing audio output file", " closing audio output file"}));
}

// A refresh that fails neither stops the recording nor prints anything; a
// RIFF size that could not be written is not followed by the data size, and
// the next refresh tries again.
TEST_P(HeaderRefreshTest, FailedRefreshIsLeftForTheNextOne) {
  os.FailCall(FakeOs::Call::kWriteInPlace, 1, ERROR_GEN_FAILURE);
  Start(kTwoSeconds);
  const std::string console = os.Console();
  Append(100);
  EXPECT_EQ(WritesAt(), std::vector<std::string>{"WriteInPlace(10, 4, 4)"});
  EXPECT_EQ(LeField(File(), 40, 4), 0x000F0000u);  // still the placeholder
  EXPECT_EQ(LeField(File(), 4, 4), 0x000F0024u);
  for (int i = 1; i < 11; ++i) Append(100);
  EXPECT_EQ(LeField(File(), 40, 4), 1100u);

  os.FailCall(FakeOs::Call::kWriteInPlace, 0, ERROR_DISK_FULL);
  for (int i = 11; i < 20; ++i) Append(100);
  EXPECT_EQ(ulBytesWritten, 2000u);
  EXPECT_EQ(os.Console(), console);
  EXPECT_FALSE(FinaliseRecording());
  EXPECT_EQ(LeField(File(), 40, 4), 2000u);
  EXPECT_EQ(File().substr(44), data_);
}

// More than two channels: the 68-byte header of WAVE_FORMAT_EXTENSIBLE, its
// sizes refreshed in place at 4 and 64 and counting its 60 bytes after the
// RIFF size, and the finished file byte for byte.
TEST_P(HeaderRefreshTest, ExtensibleHeaderIsRefreshedAndFinishedInItsOwnPlaces) {
  Start("/r1/s8000/b24/c6");  // 18 bytes a frame, 144000 a second
  EXPECT_EQ(File().size(), 68u);
  for (int i = 0; i < 9; ++i) {
    Append(14400);
    EXPECT_EQ(LeField(File(), 64, 4), 14400u) << "after buffer " << i + 1;
    EXPECT_EQ(LeField(File(), 4, 4), 14400u + 60) << "after buffer " << i + 1;
  }
  Append(14400);  // reaches the limit
  EXPECT_EQ(WritesAt(), (std::vector<std::string>{"WriteInPlace(10, 4, 4)",
                                                  "WriteInPlace(10, 64, 4)",
                                                  "WriteInPlace(10, 4, 4)",
                                                  "WriteInPlace(10, 64, 4)"}));
  EXPECT_EQ(LeField(File(), 64, 4), 144000u);
  EXPECT_FALSE(FinaliseRecording());

  const std::string expectedHeader{
      "RIFF" "\xBC\x32\x02\x00" "WAVE"
      "fmt " "\x28\x00\x00\x00" "\xFE\xFF" "\x06\x00"
      "\x40\x1F\x00\x00" "\x80\x32\x02\x00" "\x12\x00" "\x18\x00"
      "\x16\x00" "\x18\x00" "\x3F\x00\x00\x00"
      "\x01\x00\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71"
      "data" "\x80\x32\x02\x00",
      68};
  EXPECT_EQ(File().substr(0, 68), expectedHeader);
  EXPECT_TRUE(File().substr(68) == data_);
}

// The placeholder sizes of the longer header, and the channel mask of each
// count: what a file killed before its first refresh holds.
TEST(ExtensibleHeader, PlaceholderSizesAndTheMaskOfEachCount) {
  const ULONG masks[] = {0x7, 0x33, 0x37, 0x3F, 0x70F, 0x63F};
  for (ULONG ulChannels = 1; ulChannels <= 8; ++ulChannels) {
    SCOPED_TRACE(ulChannels);
    RestoreRunStates();
    FakeOs os;
    ParseOptions(("/r1/b16/c" + std::to_string(ulChannels)).c_str());
    ASSERT_EQ(CreateRecording(), NO_ERROR);
    ASSERT_FALSE(StartRecording());
    const std::string file = os.FileContents("test.wav").value();
    if (ulChannels <= 2) {
      ASSERT_EQ(file.size(), 44u);
      EXPECT_EQ(LeField(file, 20, 2), 1u);
      EXPECT_EQ(LeField(file, 4, 4), 0x000F0024u);
      continue;
    }
    ASSERT_EQ(file.size(), 68u);
    EXPECT_EQ(LeField(file, 16, 4), 40u);
    EXPECT_EQ(LeField(file, 20, 2), 0xFFFEu);
    EXPECT_EQ(LeField(file, 22, 2), ulChannels);
    EXPECT_EQ(LeField(file, 32, 2), 2 * ulChannels);
    EXPECT_EQ(LeField(file, 38, 2), 16u);  // valid bits
    EXPECT_EQ(LeField(file, 40, 4), masks[ulChannels - 3]);
    EXPECT_EQ(file.substr(60, 4), "data");
    EXPECT_EQ(LeField(file, 64, 4), 0x000F0000u);
    EXPECT_EQ(LeField(file, 4, 4), 0x000F0000u + 60);
  }
}

}  // namespace
