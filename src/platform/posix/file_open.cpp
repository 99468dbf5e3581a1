// SPDX-License-Identifier: MIT
#include "platform/posix/file_open.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/posix/result_codes.h"

namespace {

constexpr ULONG kActionMask = 0x000F;  // what to do when the file exists
constexpr ULONG kNewMask = 0x00F0;     // what to do when it does not
constexpr ULONG kAccessMask = 0x0007;
constexpr ULONG kShareMask = 0x0070;
// Access hints that change nothing here.
constexpr ULONG kLocalityMask = 0x0700;

// The only request served: replace (or create) a file for writing that no
// one else may open meanwhile. Anything else is refused rather than guessed.
bool Supported(ULONG flags, ULONG mode) {
  ULONG known = kAccessMask | kShareMask | OPEN_FLAGS_NOINHERIT | kLocalityMask;
  return (flags & kActionMask) == OPEN_ACTION_REPLACE_IF_EXISTS &&
         ((flags & kNewMask) == OPEN_ACTION_CREATE_IF_NEW || (flags & kNewMask) == 0) &&
         (flags & ~(kActionMask | kNewMask)) == 0 &&
         (mode & kAccessMask) == OPEN_ACCESS_WRITEONLY &&
         (mode & kShareMask) == OPEN_SHARE_DENYREADWRITE && (mode & ~known) == 0;
}

// Opens without truncating, creating the file when allowed; tells whether it
// was created. Three steps at most, never a loop: a name that exists but
// cannot be opened as it stands (a link to a file not yet there) is opened as
// any writer opens it, following the link and creating its target.
int OpenOrCreate(const char* name, bool mayCreate, int flags, bool* created) {
  *created = false;
  int fd = open(name, flags);
  if (fd >= 0 || errno != ENOENT || !mayCreate) return fd;
  fd = open(name, flags | O_CREAT | O_EXCL, 0666);
  if (fd >= 0 || errno != EEXIST) {
    *created = fd >= 0;
    return fd;
  }
  // A dangling link, or someone else created the file in between: either
  // way it may hold bytes by now, so it is emptied under the lock as found.
  return open(name, flags | O_CREAT, 0666);
}

}  // namespace

// "Deny read and write" is an exclusive lock that is taken before the file
// is emptied, so a second opener gets 32 and the file it found stays as it was.
APIRET OpenFile(const char* pszFileName, HFILE* phf, ULONG* pulAction, ULONG cbFile,
                ULONG ulAttribute, ULONG fsOpenFlags, ULONG fsOpenMode, PVOID peaop2) {
  if (pszFileName == nullptr || phf == nullptr || pulAction == nullptr || cbFile != 0 ||
      ulAttribute != FILE_NORMAL || peaop2 != nullptr || !Supported(fsOpenFlags, fsOpenMode)) {
    return ERROR_INVALID_PARAMETER;
  }
  int flags = O_WRONLY | ((fsOpenMode & OPEN_FLAGS_NOINHERIT) != 0 ? O_CLOEXEC : 0);
  bool created = false;
  int fd = OpenOrCreate(pszFileName, (fsOpenFlags & OPEN_ACTION_CREATE_IF_NEW) != 0, flags,
                        &created);
  if (fd < 0) return ResultFromErrno(errno);
  APIRET rc = NO_ERROR;
  struct stat status {};
  while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    rc = errno == EWOULDBLOCK ? ERROR_SHARING_VIOLATION : ResultFromErrno(errno);
    break;
  }
  // Devices such as /dev/null have nothing to empty.
  if (rc == NO_ERROR && fstat(fd, &status) != 0) rc = ResultFromErrno(errno);
  if (rc == NO_ERROR && !created && S_ISREG(status.st_mode) && ftruncate(fd, 0) != 0) {
    rc = ResultFromErrno(errno);
  }
  if (rc != NO_ERROR) {
    close(fd);
    return rc;
  }
  *phf = static_cast<HFILE>(fd);
  *pulAction = created ? FILE_CREATED : FILE_TRUNCATED;
  return NO_ERROR;
}
