// SPDX-License-Identifier: MIT
// A failed file call leaves, for its thread, the file's name and the system's
// own words; the next call that succeeds takes the note away.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/os_services.h"

namespace {

constexpr ULONG kRecordingFlags = OPEN_ACTION_CREATE_IF_NEW | OPEN_ACTION_REPLACE_IF_EXISTS;
constexpr ULONG kRecordingMode = OPEN_ACCESS_WRITEONLY | OPEN_SHARE_DENYREADWRITE |
                                 OPEN_FLAGS_NOINHERIT | OPEN_FLAGS_SEQUENTIAL;

APIRET OpenRecording(const std::string& path, HFILE* hf) {
  ULONG action = 0;
  return DosOpen(path.c_str(), hf, &action, 0, FILE_NORMAL, kRecordingFlags, kRecordingMode, nullptr);
}

APIRET Write(HFILE hf, const std::string& bytes) {
  ULONG written = 0;
  return DosWrite(hf, bytes.data(), static_cast<ULONG>(bytes.size()), &written);
}

// "object: reason" of the note for rc, or "none".
std::string Note(APIRET rc) {
  FAILURE_NOTE note;
  if (!DosQueryFailure(rc, &note)) return "none";
  return std::string(note.szObject) + ": " + note.szReason;
}

class PosixFailureNotes : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/tonegen-notes-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string dir_;
};

TEST_F(PosixFailureNotes, NameTheFileAndTheSystemsReason) {
  const std::string missing = dir_ + "/missing/test.wav";
  HFILE hf = 0;
  EXPECT_EQ(OpenRecording(missing, &hf), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(Note(ERROR_FILE_NOT_FOUND), missing + ": No such file or directory");
  EXPECT_EQ(Note(ERROR_DISK_FULL), "none");  // a note is for the code the call gave

  ASSERT_EQ(OpenRecording("/dev/full", &hf), NO_ERROR);
  EXPECT_EQ(Note(ERROR_FILE_NOT_FOUND), "none");  // taken away by the call that succeeded
  EXPECT_EQ(Write(hf, std::string(4096, 'x')), ERROR_DISK_FULL);
  EXPECT_EQ(Note(ERROR_DISK_FULL), "/dev/full: No space left on device");
  ULONG position = 0;
  EXPECT_EQ(DosSetFilePtr(hf, 0, 7, &position), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(Note(ERROR_INVALID_PARAMETER), "none");  // refused before the system was asked
  EXPECT_EQ(DosClose(hf), NO_ERROR);

  // A closed handle no longer carries its name.
  EXPECT_EQ(Write(hf, "x"), ERROR_INVALID_HANDLE);
  EXPECT_EQ(Note(ERROR_INVALID_HANDLE), "file handle " + std::to_string(hf) + ": Bad file descriptor");
}

TEST_F(PosixFailureNotes, ALockHeldByAnotherOpenerIsSaidInWords) {
  const std::string path = dir_ + "/test.wav";
  HFILE first = 0, second = 0;
  ASSERT_EQ(OpenRecording(path, &first), NO_ERROR);
  EXPECT_EQ(OpenRecording(path, &second), ERROR_SHARING_VIOLATION);
  EXPECT_EQ(Note(ERROR_SHARING_VIOLATION),
            path + ": another process is writing it (the file is locked)");
  EXPECT_EQ(DosClose(first), NO_ERROR);
}

TEST_F(PosixFailureNotes, EachThreadHasItsOwnNote) {
  HFILE hf = 0;
  EXPECT_EQ(OpenRecording(dir_ + "/missing/test.wav", &hf), ERROR_FILE_NOT_FOUND);
  std::string other;
  std::thread([&] { other = Note(ERROR_FILE_NOT_FOUND); }).join();
  EXPECT_EQ(other, "none");
  EXPECT_NE(Note(ERROR_FILE_NOT_FOUND), "none");
}

}  // namespace
