// SPDX-License-Identifier: MIT
#include "platform/posix/posix_os_additions.h"

#include <cerrno>

#include "platform/posix/failure_notes.h"
#include "platform/posix/file_check.h"
#include "platform/posix/files.h"
#include "platform/posix/process_end.h"

namespace {

// Every call first lets a pending process end take the first thread.
class PosixAdditions final : public OsAdditions {
 public:
  // Leaves the thread's note as it was, as ResizeFile does, so LatestFailureNote cannot explain a
  // failure here.
  APIRET WriteInPlace(HFILE file, ULONG offset, const void* bytes, ULONG count,
                      ULONG* written) override {
    EnterPlatformCall();
    return WriteFileAt(file, offset, bytes, count, written);
  }
  APIRET ResizeFile(HFILE file, ULONG size) override {
    EnterPlatformCall();
    return SetFileSize(file, size);
  }
  APIRET FlushToDisk(HFILE file) override {
    StartFileCall();
    // A statement of its own, because errno must be read after SyncFile and the order of arguments
    // within one call is not fixed.
    const APIRET rc = SyncFile(file);
    return NoteFileCall(rc, errno, file);
  }
  bool IsStream(HFILE file) override {
    EnterPlatformCall();
    return FileIsStream(file);
  }
  APIRET CheckCreatable(const char* fileName) override {
    StartFileCall();
    // CheckNewFile notes its own result.
    return CheckNewFile(fileName);
  }
  bool LatestFailureNote(APIRET rc, FailureNote* note) override { return LatestFailure(rc, note); }
  // With signal 2 deferred, kQuery reports 2 and leaves it waiting; kRelease also reports 2 but
  // ends the waits, so the first thread's next entering call runs the exit list.
  APIRET DeferBreaks(BreakDeferral action, ULONG* signal) override {
    EnterPlatformCall();
    return DeferBreak(action, signal);
  }
};

}  // namespace

OsAdditions& PosixOsAdditions() {
  static auto* additions = new PosixAdditions;  // never destroyed, as the services it goes with
  return *additions;
}
