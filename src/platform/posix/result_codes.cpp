// SPDX-License-Identifier: MIT
#include "platform/posix/result_codes.h"

#include <cerrno>

#include "platform/os_services.h"

// Folds errno values into fewer result codes, so the exact cause is lost here; a number without a
// case becomes ERROR_GEN_FAILURE.
APIRET ResultFromErrno(int error) {
  switch (error) {
    case 0:
      return NO_ERROR;
    case ENOENT:
      return ERROR_FILE_NOT_FOUND;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EISDIR:
      return ERROR_ACCESS_DENIED;
    case EBADF:
      return ERROR_INVALID_HANDLE;
    case EROFS:
      return ERROR_WRITE_PROTECT;
    case EINVAL:
      return ERROR_INVALID_PARAMETER;
    case EINTR:
      return ERROR_INTERRUPT;
    case ENOSPC:
    case EDQUOT:
    // RunProcess ignores SIGXFSZ, so a write past the file size limit fails with this number.
    case EFBIG:
      return ERROR_DISK_FULL;
    default:
      return ERROR_GEN_FAILURE;
  }
}
