// SPDX-License-Identifier: MIT
// Files on POSIX, the calls that work in place: a write at an offset that
// leaves the file pointer alone, and setting a file's size.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/os_services.h"

namespace {

// Changes files through an open handle, then compares the bytes that reached the file and the
// handle's position with what is expected. Each test has a temporary folder of its own, removed
// afterwards. Open() creates or empties the file, Write() adds at the pointer and moves it on, and
// Contents() reads everything back through a separate stream, which works while the handle is
// still open. Positions are read by a move of 0 from FILE_CURRENT.
std::string Contents(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

class PosixFileInPlace : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/tonegen-in-place-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    path_ = dir_ + "/test.wav";
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  HFILE Open(const std::string& path) {
    HFILE hf = 0;
    ULONG action = 0;
    EXPECT_EQ(DosOpen(path.c_str(), &hf, &action, 0, FILE_NORMAL,
                      OPEN_ACTION_CREATE_IF_NEW | OPEN_ACTION_REPLACE_IF_EXISTS,
                      OPEN_ACCESS_WRITEONLY | OPEN_SHARE_DENYREADWRITE | OPEN_FLAGS_NOINHERIT |
                          OPEN_FLAGS_SEQUENTIAL,
                      nullptr),
              NO_ERROR);
    return hf;
  }
  static APIRET Write(HFILE hf, const std::string& bytes) {
    ULONG written = 0;
    return DosWrite(hf, bytes.data(), static_cast<ULONG>(bytes.size()), &written);
  }

  std::string dir_;
  std::string path_;
};

TEST_F(PosixFileInPlace, WriteAtLeavesTheFilePointerWhereItWas) {
  HFILE hf = Open(path_);
  ASSERT_EQ(Write(hf, "0123456789"), NO_ERROR);
  ULONG written = 0;
  EXPECT_EQ(DosWriteAt(hf, 2, "ab", 2, &written), NO_ERROR);
  EXPECT_EQ(written, 2u);
  // The file ends at 10, so bytes 10 and 11 become the gap.
  EXPECT_EQ(DosWriteAt(hf, 12, "yz", 2, &written), NO_ERROR);  // past the end: a gap of zeros
  ULONG position = 99;
  EXPECT_EQ(DosSetFilePtr(hf, 0, FILE_CURRENT, &position), NO_ERROR);
  EXPECT_EQ(position, 10u);
  // Lands at 10, where the first write left the pointer, and fills the gap exactly: neither "ab"
  // at 2 nor "yz" at 12 moved it.
  ASSERT_EQ(Write(hf, "XY"), NO_ERROR);
  EXPECT_EQ(DosClose(hf), NO_ERROR);
  EXPECT_EQ(Contents(path_), "01ab456789XYyz");
}

TEST_F(PosixFileInPlace, SetFileSizeCutsAndExtendsAndKeepsThePointer) {
  HFILE hf = Open(path_);
  ASSERT_EQ(Write(hf, "0123456789"), NO_ERROR);
  EXPECT_EQ(DosSetFileSize(hf, 4), NO_ERROR);
  EXPECT_EQ(Contents(path_), "0123");
  EXPECT_EQ(DosSetFileSize(hf, 6), NO_ERROR);
  // The length is given because a string built from the literal alone would stop at the first zero
  // byte.
  EXPECT_EQ(Contents(path_), std::string("0123\0\0", 6));
  ULONG position = 99;
  EXPECT_EQ(DosSetFilePtr(hf, 0, FILE_CURRENT, &position), NO_ERROR);
  // Still 10, which now lies beyond the 6-byte end of the file.
  EXPECT_EQ(position, 10u);
  EXPECT_EQ(DosClose(hf), NO_ERROR);
}

// A device has no size to set and takes writes anywhere, or refuses them
// with its own code; a handle that is not open gives 6.
TEST_F(PosixFileInPlace, DevicesAndBadHandles) {
  HFILE null = Open("/dev/null");
  ULONG written = 99;
  EXPECT_EQ(DosSetFileSize(null, 44), NO_ERROR);
  EXPECT_EQ(DosWriteAt(null, 4, "abcd", 4, &written), NO_ERROR);
  EXPECT_EQ(DosClose(null), NO_ERROR);

  HFILE full = Open("/dev/full");
  EXPECT_EQ(DosWriteAt(full, 4, "abcd", 4, &written), ERROR_DISK_FULL);
  // A failed write must set the count to 0, whatever the call before left in it.
  EXPECT_EQ(written, 0u);
  EXPECT_EQ(DosClose(full), NO_ERROR);

  int pipeEnds[2];
  ASSERT_EQ(pipe(pipeEnds), 0);
  // A pipe has no offsets, so a write at one fails even though the pipe is open for writing.
  EXPECT_EQ(DosWriteAt(static_cast<HFILE>(pipeEnds[1]), 4, "abcd", 4, &written), ERROR_GEN_FAILURE);
  EXPECT_EQ(DosSetFileSize(static_cast<HFILE>(pipeEnds[1]), 0), NO_ERROR);
  close(pipeEnds[0]);
  close(pipeEnds[1]);

  // Yields a number that was a valid handle; nothing is opened after the close, so the number
  // stays unused during the loop.
  HFILE closed = Open(path_);
  ASSERT_EQ(DosClose(closed), NO_ERROR);
  // 0x80000000 is one more than the largest 32-bit signed int, so it cannot be a file descriptor.
  for (HFILE bad : {closed, HFILE{0x80000000}}) {
    EXPECT_EQ(DosWriteAt(bad, 0, "x", 1, &written), ERROR_INVALID_HANDLE) << bad;
    EXPECT_EQ(DosSetFileSize(bad, 0), ERROR_INVALID_HANDLE) << bad;
  }
}

}  // namespace
