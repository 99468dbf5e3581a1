// SPDX-License-Identifier: MIT
// Files on POSIX: the recording file is created or replaced under a lock
// that keeps a second opener out, and every failure gives its own code and
// leaves, for its thread, the file's name and the system's own words.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "child_process.h"
#include "platform/os_additions.h"
#include "platform/os_services.h"
#include "platform/posix/result_codes.h"

namespace {

constexpr ULONG kRecordingFlags = OPEN_ACTION_CREATE_IF_NEW | OPEN_ACTION_REPLACE_IF_EXISTS;
constexpr ULONG kRecordingMode = OPEN_ACCESS_WRITEONLY | OPEN_SHARE_DENYREADWRITE |
                                 OPEN_FLAGS_NOINHERIT | OPEN_FLAGS_SEQUENTIAL;

APIRET OpenRecording(const std::string& path, HFILE* hf, ULONG* action = nullptr) {
  ULONG ignored = 0;
  return DosOpen(path.c_str(), hf, action != nullptr ? action : &ignored, 0, FILE_NORMAL,
                 kRecordingFlags, kRecordingMode, nullptr);
}

APIRET Write(HFILE hf, const std::string& bytes, ULONG* written = nullptr) {
  ULONG ignored = 0;
  return DosWrite(hf, bytes.data(), static_cast<ULONG>(bytes.size()),
                  written != nullptr ? written : &ignored);
}

std::string Contents(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// "object: reason" of the note for rc, or "none".
std::string Note(APIRET rc) {
  FailureNote note;
  if (!LatestFailureNote(rc, &note)) return "none";
  return std::string(note.object) + ": " + note.reason;
}

class PosixFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/tonegen-files-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    path_ = dir_ + "/test.wav";
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::string dir_;
  std::string path_;
};

TEST_F(PosixFiles, CreatesThenReplacesAndRewritesTheStart) {
  mode_t mask = umask(027);
  HFILE hf = 0;
  ULONG action = 0;
  ASSERT_EQ(OpenRecording(path_, &hf, &action), NO_ERROR);
  umask(mask);
  EXPECT_EQ(action, FILE_CREATED);
  struct stat status {};
  ASSERT_EQ(stat(path_.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0640u);
  EXPECT_NE(fcntl(static_cast<int>(hf), F_GETFD) & FD_CLOEXEC, 0) << "inherited by children";
  EXPECT_EQ(Write(hf, "an older and longer recording"), NO_ERROR);
  EXPECT_EQ(DosClose(hf), NO_ERROR);

  ASSERT_EQ(OpenRecording(path_, &hf, &action), NO_ERROR);
  EXPECT_EQ(action, FILE_TRUNCATED);
  EXPECT_EQ(Contents(path_), "");
  ULONG written = 0;
  EXPECT_EQ(Write(hf, "headerdata", &written), NO_ERROR);
  EXPECT_EQ(written, 10u);
  ULONG position = 99;
  EXPECT_EQ(DosSetFilePtr(hf, 0, FILE_BEGIN, &position), NO_ERROR);
  EXPECT_EQ(position, 0u);
  EXPECT_EQ(Write(hf, "HEADER"), NO_ERROR);
  EXPECT_EQ(DosSetFilePtr(hf, -2, FILE_END, &position), NO_ERROR);
  EXPECT_EQ(position, 8u);
  EXPECT_EQ(DosSetFilePtr(hf, 1, FILE_CURRENT, &position), NO_ERROR);
  EXPECT_EQ(position, 9u);
  EXPECT_EQ(DosSetFilePtr(hf, -1, FILE_BEGIN, &position), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(DosSetFilePtr(hf, 0, 3, &position), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(DosClose(hf), NO_ERROR);
  EXPECT_EQ(Contents(path_), "HEADERdata");
}

// The pointer stays where the sequential writes left it: "XY" lands at 10.
TEST_F(PosixFiles, WriteAtAndSetFileSizeLeaveTheFilePointerAlone) {
  HFILE hf = 0;
  ASSERT_EQ(OpenRecording(path_, &hf), NO_ERROR);
  ASSERT_EQ(Write(hf, "0123456789"), NO_ERROR);
  ULONG written = 0;
  EXPECT_EQ(WriteInPlace(hf, 2, "ab", 2, &written), NO_ERROR);
  EXPECT_EQ(written, 2u);
  EXPECT_EQ(WriteInPlace(hf, 12, "yz", 2, &written), NO_ERROR);
  EXPECT_EQ(Contents(path_), std::string("01ab456789\0\0yz", 14));  // a gap of zeros
  EXPECT_EQ(ResizeFile(hf, 13), NO_ERROR);
  ASSERT_EQ(Write(hf, "XY"), NO_ERROR);
  EXPECT_EQ(Contents(path_), "01ab456789XYy");
  EXPECT_EQ(ResizeFile(hf, 4), NO_ERROR);
  EXPECT_EQ(Contents(path_), "01ab");
  EXPECT_EQ(ResizeFile(hf, 6), NO_ERROR);
  EXPECT_EQ(FlushToDisk(hf), NO_ERROR);
  EXPECT_EQ(Contents(path_), std::string("01ab\0\0", 6));
  EXPECT_EQ(DosClose(hf), NO_ERROR);
}

// The pointer is a 32-bit offset: 4294967295 is as far as it goes, and a move
// past it is refused and leaves the pointer where it was. (The file is
// sparse: it takes no room on the disk.)
TEST_F(PosixFiles, ThePointerGoesNoFurtherThanA32BitOffset) {
  HFILE hf = 0;
  ASSERT_EQ(OpenRecording(path_, &hf), NO_ERROR);
  ASSERT_EQ(ResizeFile(hf, 0xFFFFFFFF), NO_ERROR);
  ULONG position = 0;
  EXPECT_EQ(DosSetFilePtr(hf, 0, FILE_END, &position), NO_ERROR);
  EXPECT_EQ(position, 0xFFFFFFFFu);
  EXPECT_EQ(DosSetFilePtr(hf, -10, FILE_END, &position), NO_ERROR);
  EXPECT_EQ(DosSetFilePtr(hf, 11, FILE_CURRENT, &position), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(DosSetFilePtr(hf, 0, FILE_CURRENT, &position), NO_ERROR);
  EXPECT_EQ(position, 0xFFFFFFF5u);
  EXPECT_EQ(DosClose(hf), NO_ERROR);
}

// In place: a device has no size to set and nothing of its own to write
// through, and takes writes anywhere, or refuses them with its own code; a
// handle that is not open gives 6. (The devices are opened without the
// recording's lock, which other programs may hold on them.)
TEST_F(PosixFiles, InPlaceCallsOnDevicesAndBadHandles) {
  const HFILE null = static_cast<HFILE>(open("/dev/null", O_WRONLY | O_CLOEXEC));
  ULONG written = 99;
  EXPECT_EQ(ResizeFile(null, 44), NO_ERROR);
  EXPECT_EQ(FlushToDisk(null), NO_ERROR);
  EXPECT_EQ(WriteInPlace(null, 4, "abcd", 4, &written), NO_ERROR);
  EXPECT_EQ(DosClose(null), NO_ERROR);

  const HFILE full = static_cast<HFILE>(open("/dev/full", O_WRONLY | O_CLOEXEC));
  EXPECT_EQ(WriteInPlace(full, 4, "abcd", 4, &written), ERROR_DISK_FULL);
  EXPECT_EQ(written, 0u);
  EXPECT_EQ(DosClose(full), NO_ERROR);

  int pipeEnds[2];
  ASSERT_EQ(pipe(pipeEnds), 0);
  EXPECT_EQ(WriteInPlace(static_cast<HFILE>(pipeEnds[1]), 4, "abcd", 4, &written),
            ERROR_GEN_FAILURE);
  EXPECT_EQ(ResizeFile(static_cast<HFILE>(pipeEnds[1]), 0), NO_ERROR);
  EXPECT_EQ(FlushToDisk(static_cast<HFILE>(pipeEnds[1])), NO_ERROR);
  close(pipeEnds[0]);
  close(pipeEnds[1]);

  HFILE closed = 0;
  ASSERT_EQ(OpenRecording(path_, &closed), NO_ERROR);
  ASSERT_EQ(DosClose(closed), NO_ERROR);
  for (HFILE bad : {closed, HFILE{0x80000000}}) {
    EXPECT_EQ(WriteInPlace(bad, 0, "x", 1, &written), ERROR_INVALID_HANDLE) << bad;
    EXPECT_EQ(ResizeFile(bad, 0), ERROR_INVALID_HANDLE) << bad;
    EXPECT_EQ(FlushToDisk(bad), ERROR_INVALID_HANDLE) << bad;
  }
}

TEST_F(PosixFiles, SecondOpenerGetsSharingViolationAndLeavesTheFileAlone) {
  HFILE first = 0;
  ASSERT_EQ(OpenRecording(path_, &first), NO_ERROR);
  ASSERT_EQ(Write(first, "first recording"), NO_ERROR);

  HFILE second = 0;
  EXPECT_EQ(OpenRecording(path_, &second), ERROR_SHARING_VIOLATION);
  ChildProcess otherProcess([this] {
    HFILE hf = 0;
    _exit(static_cast<int>(OpenRecording(path_, &hf)));
  });
  otherProcess.Finish();
  EXPECT_TRUE(otherProcess.Exited(static_cast<int>(ERROR_SHARING_VIOLATION)))
      << otherProcess.Describe();
  EXPECT_EQ(Contents(path_), "first recording");

  EXPECT_EQ(Write(first, " goes on"), NO_ERROR);
  EXPECT_EQ(DosClose(first), NO_ERROR);
  EXPECT_EQ(Contents(path_), "first recording goes on");
  ASSERT_EQ(OpenRecording(path_, &second), NO_ERROR);
  EXPECT_EQ(DosClose(second), NO_ERROR);
}

TEST_F(PosixFiles, OpenFailuresGiveTheirCodes) {
  std::ofstream(dir_ + "/plain") << "x";
  struct Case {
    std::string path;
    APIRET rc;
  };
  for (const Case& c : {Case{dir_ + "/missing/test.wav", ERROR_FILE_NOT_FOUND},
                        Case{dir_ + "/plain/test.wav", ERROR_PATH_NOT_FOUND},
                        Case{dir_, ERROR_ACCESS_DENIED},
                        Case{dir_ + "/" + std::string(300, 'n'), ERROR_PATH_NOT_FOUND}}) {
    HFILE hf = 12345;
    EXPECT_EQ(OpenRecording(c.path, &hf), c.rc) << c.path;
    EXPECT_EQ(hf, 12345u) << c.path;
  }
}

// A link whose target is not there yet is followed as any writer follows it:
// the target is created when its folder exists, and the open fails at once
// when it does not. Opened in a child, so that a loop shows as a time-out.
TEST_F(PosixFiles, DanglingLinkIsFollowedOrFailsAtOnce) {
  std::filesystem::create_directory(dir_ + "/target");
  struct Case {
    std::string target;
    APIRET rc;
  };
  for (const Case& c : {Case{dir_ + "/target/x.wav", NO_ERROR},
                        Case{"target/relative.wav", NO_ERROR},
                        Case{dir_ + "/missing/x.wav", ERROR_FILE_NOT_FOUND}}) {
    std::filesystem::remove(path_);
    std::filesystem::create_symlink(c.target, path_);
    ChildProcess child([this] {
      HFILE hf = 0;
      APIRET rc = OpenRecording(path_, &hf);
      if (rc == NO_ERROR && (Write(hf, "RIFF") != NO_ERROR || DosClose(hf) != NO_ERROR)) _exit(98);
      _exit(static_cast<int>(rc));
    });
    child.Finish();
    EXPECT_TRUE(child.Exited(static_cast<int>(c.rc))) << c.target << ": " << child.Describe();
    EXPECT_TRUE(std::filesystem::is_symlink(path_)) << c.target << ": the link was replaced";
    if (c.rc == NO_ERROR) {
      EXPECT_EQ(Contents(path_), "RIFF") << c.target;
    }
  }
  // A link to a file that exists already: the file is replaced, the link kept.
  std::ofstream(dir_ + "/target/x.wav") << "an older recording";
  std::filesystem::remove(path_);
  std::filesystem::create_symlink(dir_ + "/target/x.wav", path_);
  HFILE hf = 0;
  ASSERT_EQ(OpenRecording(path_, &hf), NO_ERROR);
  EXPECT_EQ(DosClose(hf), NO_ERROR);
  EXPECT_EQ(Contents(dir_ + "/target/x.wav"), "");
}

TEST_F(PosixFiles, RequestsThatAreNotServedAreRefused) {
  struct Case {
    ULONG flags, mode, size, attributes;
    bool extendedAttributes;
  };
  for (const Case& c : {
           Case{0x01, kRecordingMode, 0, 0, false},            // open if it exists
           Case{0x10, kRecordingMode, 0, 0, false},            // fail if it exists
           Case{0x22, kRecordingMode, 0, 0, false},            // unknown flag
           Case{kRecordingFlags, 0x0190, 0, 0, false},         // read-only access
           Case{kRecordingFlags, 0x0192, 0, 0, false},         // read and write
           Case{kRecordingFlags, 0x0141, 0, 0, false},         // deny none
           Case{kRecordingFlags, 0x4191, 0, 0, false},         // write-through
           Case{kRecordingFlags, kRecordingMode, 1024, 0, false},  // initial size
           Case{kRecordingFlags, kRecordingMode, 0, 1, false},     // read-only file
           Case{kRecordingFlags, kRecordingMode, 0, 0, true},      // extended attributes
       }) {
    HFILE hf = 0;
    ULONG action = 0;
    int eas = 0;
    EXPECT_EQ(DosOpen(path_.c_str(), &hf, &action, c.size, c.attributes, c.flags, c.mode,
                      c.extendedAttributes ? &eas : nullptr),
              ERROR_INVALID_PARAMETER)
        << std::hex << c.flags << " " << c.mode;
  }
  EXPECT_FALSE(std::filesystem::exists(path_));
}

TEST_F(PosixFiles, CallsOnHandlesThatAreNotOpenGiveInvalidHandle) {
  HFILE hf = 0;
  ASSERT_EQ(OpenRecording(path_, &hf), NO_ERROR);
  ASSERT_EQ(DosClose(hf), NO_ERROR);
  for (HFILE bad : {hf, HFILE{0x7FFFFFFF}, HFILE{0x80000000}}) {
    ULONG count = 99;
    EXPECT_EQ(DosWrite(bad, "x", 1, &count), ERROR_INVALID_HANDLE) << bad;
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(DosSetFilePtr(bad, 0, FILE_BEGIN, &count), ERROR_INVALID_HANDLE) << bad;
    EXPECT_EQ(DosClose(bad), ERROR_INVALID_HANDLE) << bad;
  }
}

TEST_F(PosixFiles, FullDeviceGivesDiskFull) {
  HFILE hf = 0;
  ASSERT_EQ(OpenRecording("/dev/full", &hf), NO_ERROR);
  ULONG written = 99;
  EXPECT_EQ(Write(hf, std::string(4096, 'x'), &written), ERROR_DISK_FULL);
  EXPECT_EQ(written, 0u);
  EXPECT_EQ(DosClose(hf), NO_ERROR);
}

TEST_F(PosixFiles, WriteCutShortGivesDiskFullAndCountsWhatWasWritten) {
  ChildProcess child([this] {
    signal(SIGXFSZ, SIG_IGN);
    rlimit limit{100, 100};
    setrlimit(RLIMIT_FSIZE, &limit);
    HFILE hf = 0;
    if (OpenRecording(path_, &hf) != NO_ERROR) _exit(98);
    ULONG written = 0;
    APIRET rc = Write(hf, std::string(150, 'x'), &written);
    std::string report = std::to_string(rc) + " " + std::to_string(written);
    if (write(STDOUT_FILENO, report.data(), report.size()) < 0) _exit(97);
    _exit(0);
  });
  child.Finish();
  EXPECT_TRUE(child.Exited(0)) << child.Describe();
  EXPECT_EQ(child.Output(), "112 100");
  EXPECT_EQ(Contents(path_), std::string(100, 'x'));
}

// The pipe takes what fits, then loses its reader: the error that ends a
// write already begun is not the one reported, the short write is.
TEST(PosixWrite, WriteBegunThenEndedByAnotherErrorGivesDiskFull) {
  ChildProcess child([] {
    signal(SIGPIPE, SIG_IGN);
    int fds[2];
    if (pipe(fds) != 0) _exit(98);
    const int capacity = fcntl(fds[1], F_GETPIPE_SZ);
    std::thread reader([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      close(fds[0]);
    });
    ULONG written = 0;
    APIRET rc = Write(static_cast<HFILE>(fds[1]), std::string(4 * capacity, 'x'), &written);
    reader.join();
    std::string report = std::to_string(rc) + " " + std::to_string(written == ULONG(capacity));
    if (write(STDOUT_FILENO, report.data(), report.size()) < 0) _exit(97);
    _exit(0);
  });
  child.Finish();
  EXPECT_TRUE(child.Exited(0)) << child.Describe();
  EXPECT_EQ(child.Output(), "112 1");
}

TEST_F(PosixFiles, ReadOnlyFileSystemGivesWriteProtect) {
  // A read-only tmpfs over the folder, in a mount namespace of the child's own.
  ChildProcess child([this] {
    if (unshare(geteuid() == 0 ? CLONE_NEWNS : CLONE_NEWUSER | CLONE_NEWNS) != 0 ||
        mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mount("tmpfs", dir_.c_str(), "tmpfs", MS_RDONLY, "size=64k") != 0) {
      std::string reason = std::string("no read-only mount here: ") + std::strerror(errno);
      if (write(STDOUT_FILENO, reason.data(), reason.size()) < 0) _exit(97);
      _exit(77);
    }
    // The check before the open tells the same.
    const std::string checked = std::to_string(CheckCreatable(path_.c_str()));
    if (write(STDOUT_FILENO, checked.data(), checked.size()) < 0) _exit(97);
    HFILE hf = 0;
    _exit(static_cast<int>(OpenRecording(path_, &hf)));
  });
  child.Finish();
  if (child.Exited(77)) GTEST_SKIP() << child.Output();
  EXPECT_TRUE(child.Exited(static_cast<int>(ERROR_WRITE_PROTECT))) << child.Describe();
  EXPECT_EQ(child.Output(), std::to_string(ERROR_WRITE_PROTECT));
}

// The check before a recording is opened tells what the open then meets, with
// the reason, and creates, empties or replaces nothing.
TEST_F(PosixFiles, CheckOfANewFileAgreesWithTheOpenAndTouchesNothing) {
  std::filesystem::create_directory(dir_ + "/target");
  std::ofstream(dir_ + "/plain") << "an older recording";
  std::filesystem::create_symlink("target/x.wav", dir_ + "/into-target.wav");
  std::filesystem::create_symlink(dir_ + "/missing/x.wav", dir_ + "/into-missing.wav");
  struct Case {
    std::string name;
    APIRET rc;
    std::string note;  // "" for none
  };
  const Case cases[] = {
      {dir_ + "/new.wav", NO_ERROR, ""},
      {dir_ + "/plain", NO_ERROR, ""},
      {dir_ + "/into-target.wav", NO_ERROR, ""},
      {dir_, ERROR_ACCESS_DENIED, dir_ + ": Is a directory"},
      {dir_ + "/target/", ERROR_ACCESS_DENIED, dir_ + "/target/: Is a directory"},
      {dir_ + "/new/", ERROR_ACCESS_DENIED, dir_ + "/new/: Is a directory"},
      {dir_ + "/missing/x.wav", ERROR_FILE_NOT_FOUND,
       dir_ + "/missing/x.wav: the folder " + dir_ + "/missing: No such file or directory"},
      {dir_ + "/into-missing.wav", ERROR_FILE_NOT_FOUND,
       dir_ + "/into-missing.wav: the folder " + dir_ + "/missing: No such file or directory"},
      {dir_ + "/plain/x.wav", ERROR_PATH_NOT_FOUND, dir_ + "/plain/x.wav: Not a directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> before;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir_)) {
      before.push_back(entry.path());
    }
    const APIRET rc = CheckCreatable(c.name.c_str());
    EXPECT_EQ(rc, c.rc);
    EXPECT_EQ(Note(rc), c.note.empty() ? "none" : c.note);
    std::vector<std::string> after;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir_)) {
      after.push_back(entry.path());
    }
    EXPECT_EQ(after, before);
    EXPECT_EQ(Contents(dir_ + "/plain"), "an older recording");
    HFILE hf = 0;
    EXPECT_EQ(OpenRecording(c.name, &hf), c.rc) << "the open";
    if (c.rc == NO_ERROR) {
      EXPECT_EQ(DosClose(hf), NO_ERROR);
      std::ofstream(dir_ + "/plain") << "an older recording";
    }
  }
}

// A note is for the code the call gave, and the next call that succeeds takes
// it away.
TEST_F(PosixFiles, AFailureNotesTheFileAndTheSystemsReason) {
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

TEST_F(PosixFiles, ALockHeldByAnotherOpenerIsSaidInWords) {
  const std::string& path = path_;
  HFILE first = 0, second = 0;
  ASSERT_EQ(OpenRecording(path, &first), NO_ERROR);
  EXPECT_EQ(OpenRecording(path, &second), ERROR_SHARING_VIOLATION);
  EXPECT_EQ(Note(ERROR_SHARING_VIOLATION),
            path + ": another process is writing it (the file is locked)");
  EXPECT_EQ(DosClose(first), NO_ERROR);
}

TEST_F(PosixFiles, EachThreadHasItsOwnNote) {
  HFILE hf = 0;
  EXPECT_EQ(OpenRecording(dir_ + "/missing/test.wav", &hf), ERROR_FILE_NOT_FOUND);
  std::string other;
  std::thread([&] { other = Note(ERROR_FILE_NOT_FOUND); }).join();
  EXPECT_EQ(other, "none");
  EXPECT_NE(Note(ERROR_FILE_NOT_FOUND), "none");
}

TEST(ResultCodes, ErrorNumbersMapToTheirCodes) {
  struct Case {
    int error;
    APIRET rc;
  };
  for (const Case& c : {Case{0, NO_ERROR},
                        Case{ENOENT, ERROR_FILE_NOT_FOUND},
                        Case{ENOTDIR, ERROR_PATH_NOT_FOUND},
                        Case{ENAMETOOLONG, ERROR_PATH_NOT_FOUND},
                        Case{ELOOP, ERROR_PATH_NOT_FOUND},
                        Case{EACCES, ERROR_ACCESS_DENIED},
                        Case{EPERM, ERROR_ACCESS_DENIED},
                        Case{EISDIR, ERROR_ACCESS_DENIED},
                        Case{EBADF, ERROR_INVALID_HANDLE},
                        Case{EROFS, ERROR_WRITE_PROTECT},
                        Case{EINVAL, ERROR_INVALID_PARAMETER},
                        Case{EINTR, ERROR_INTERRUPT},
                        Case{ENOSPC, ERROR_DISK_FULL},
                        Case{EDQUOT, ERROR_DISK_FULL},
                        Case{EFBIG, ERROR_DISK_FULL},
                        Case{EIO, ERROR_GEN_FAILURE},
                        Case{EPIPE, ERROR_GEN_FAILURE}}) {
    EXPECT_EQ(ResultFromErrno(c.error), c.rc) << std::strerror(c.error);
  }
}

}  // namespace
