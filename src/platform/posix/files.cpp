// SPDX-License-Identifier: MIT
#include "platform/posix/files.h"

#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>

#include "platform/posix/result_codes.h"

namespace {

bool ValidDescriptor(HFILE hFile) { return hFile <= static_cast<HFILE>(INT_MAX); }

// Writes every byte or fails: a write cut short is carried on, and one that
// cannot be completed counts as a full disk. writeSome(fd, bytes, count, done)
// is one write(2)-like call for the bytes that follow the first `done`.
template <typename WriteSome>
APIRET WriteAll(HFILE hFile, const void* pBuffer, ULONG cbWrite, ULONG* pcbActual,
                WriteSome writeSome) {
  if (pcbActual != nullptr) *pcbActual = 0;
  if (!ValidDescriptor(hFile)) return ERROR_INVALID_HANDLE;
  ULONG written = 0;
  APIRET rc = NO_ERROR;
  int fd = static_cast<int>(hFile);
  const char* bytes = static_cast<const char*>(pBuffer);
  while (written < cbWrite) {
    ssize_t count = writeSome(fd, bytes + written, cbWrite - written, written);
    if (count > 0) {
      written += static_cast<ULONG>(count);
    } else if (count < 0 && errno == EINTR) {
      continue;
    } else if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      // A non-blocking descriptor (a console shared with another program):
      // wait until it takes more.
      pollfd ready{fd, POLLOUT, 0};
      poll(&ready, 1, -1);
    } else {
      rc = (count == 0 || written > 0) ? ERROR_DISK_FULL : ResultFromErrno(errno);
      break;
    }
  }
  if (pcbActual != nullptr) *pcbActual = written;
  return rc;
}

}  // namespace

APIRET WriteFile(HFILE hFile, const void* pBuffer, ULONG cbWrite, ULONG* pcbActual) {
  return WriteAll(hFile, pBuffer, cbWrite, pcbActual,
                  [](int fd, const char* bytes, ULONG count, ULONG /*done*/) {
                    return write(fd, bytes, count);
                  });
}

// pwrite(2) leaves the file offset alone, so the sequential writes carry on
// where they were.
APIRET WriteFileAt(HFILE hFile, ULONG ibOffset, const void* pBuffer, ULONG cbWrite,
                   ULONG* pcbActual) {
  return WriteAll(hFile, pBuffer, cbWrite, pcbActual,
                  [ibOffset](int fd, const char* bytes, ULONG count, ULONG done) {
                    return pwrite(fd, bytes, count, static_cast<off_t>(ibOffset) + done);
                  });
}

APIRET SetFilePointer(HFILE hFile, LONG ib, ULONG method, ULONG* pibActual) {
  if (!ValidDescriptor(hFile)) return ERROR_INVALID_HANDLE;
  int whence = method == FILE_BEGIN     ? SEEK_SET
               : method == FILE_CURRENT ? SEEK_CUR
               : method == FILE_END     ? SEEK_END
                                        : -1;
  if (whence < 0) return ERROR_INVALID_PARAMETER;
  int fd = static_cast<int>(hFile);
  off_t before = lseek(fd, 0, SEEK_CUR);
  if (before < 0) return ResultFromErrno(errno);
  off_t position = lseek(fd, ib, whence);
  if (position < 0) return ResultFromErrno(errno);
  if (position > static_cast<off_t>(UINT32_MAX)) {
    // The new position could not be reported: leave the file where it was.
    lseek(fd, before, SEEK_SET);
    return ERROR_INVALID_PARAMETER;
  }
  if (pibActual != nullptr) *pibActual = static_cast<ULONG>(position);
  return NO_ERROR;
}

// Only a regular file has a size to set: a device such as /dev/null keeps
// what it is, as when it was opened.
APIRET SetFileSize(HFILE hFile, ULONG cbSize) {
  if (!ValidDescriptor(hFile)) return ERROR_INVALID_HANDLE;
  int fd = static_cast<int>(hFile);
  struct stat status {};
  if (fstat(fd, &status) != 0) return ResultFromErrno(errno);
  if (!S_ISREG(status.st_mode)) return NO_ERROR;
  while (ftruncate(fd, static_cast<off_t>(cbSize)) != 0) {
    if (errno != EINTR) return ResultFromErrno(errno);
  }
  return NO_ERROR;
}

// fdatasync writes the data and the size, which is all a reader needs; where
// it is not supported, fsync writes them with the rest of the metadata. What
// supports neither (a pipe, a device) has no copy of its own to write.
APIRET SyncFile(HFILE hFile) {
  if (!ValidDescriptor(hFile)) return ERROR_INVALID_HANDLE;
  const int fd = static_cast<int>(hFile);
  int result;
  while ((result = fdatasync(fd)) != 0 && errno == EINTR) {
  }
  if (result != 0 && errno == EINVAL) {
    while ((result = fsync(fd)) != 0 && errno == EINTR) {
    }
  }
  return result == 0 || errno == EINVAL ? NO_ERROR : ResultFromErrno(errno);
}

bool FileIsStream(HFILE hFile) {
  return ValidDescriptor(hFile) && lseek(static_cast<int>(hFile), 0, SEEK_CUR) < 0 &&
         errno == ESPIPE;
}

APIRET CloseFile(HFILE hFile) {
  if (!ValidDescriptor(hFile)) return ERROR_INVALID_HANDLE;
  // On Linux the descriptor is released even when close reports EINTR.
  if (close(static_cast<int>(hFile)) != 0 && errno != EINTR) return ResultFromErrno(errno);
  return NO_ERROR;
}
