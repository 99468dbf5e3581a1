// SPDX-License-Identifier: MIT
#include "platform/posix/file_check.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>

#include "platform/posix/failure_notes.h"
#include "platform/posix/result_codes.h"

namespace {

constexpr std::size_t kLinkBytes = 4096;

APIRET Failed(int error, const char* pszFileName, const std::string& before = "") {
  return NoteFailure(ResultFromErrno(error), pszFileName,
                     before + std::generic_category().message(error));
}

// Where a name that is not there would be made: the target of a link
// (relative to the link's folder), else the name itself.
std::string WhereMade(const std::string& name) {
  struct stat status {};
  if (lstat(name.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return name;
  char target[kLinkBytes];
  const ssize_t cb = readlink(name.c_str(), target, sizeof target);
  if (cb <= 0 || static_cast<std::size_t>(cb) >= sizeof target) return name;
  const std::string link(target, static_cast<std::size_t>(cb));
  const std::size_t slash = name.rfind('/');
  if (link.front() == '/' || slash == std::string::npos) return link;
  return name.substr(0, slash + 1) + link;
}

// The folder a new file of this name goes in.
std::string FolderOf(const std::string& name) {
  const std::size_t slash = name.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return name.substr(0, slash);
}

}  // namespace

APIRET CheckNewFile(const char* pszFileName) {
  if (pszFileName == nullptr || *pszFileName == '\0') return Failed(ENOENT, "\"\"");
  struct stat status {};
  if (stat(pszFileName, &status) == 0) {
    if (S_ISDIR(status.st_mode)) return Failed(EISDIR, pszFileName);
    if (faccessat(AT_FDCWD, pszFileName, W_OK, AT_EACCESS) != 0) return Failed(errno, pszFileName);
    return NoteFileCall(NO_ERROR, 0, pszFileName);
  }
  if (errno != ENOENT) return Failed(errno, pszFileName);
  const std::string made = WhereMade(pszFileName);
  // "name/" is a folder's name, which no file can take.
  if (made.back() == '/') return Failed(EISDIR, pszFileName);
  const std::string folder = FolderOf(made);
  if (faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0) {
    const int error = errno;
    return Failed(error, pszFileName,
                  (folder == "." ? std::string("the current folder") : "the folder " + folder) +
                      ": ");
  }
  return NoteFileCall(NO_ERROR, 0, pszFileName);
}
