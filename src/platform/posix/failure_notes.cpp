// SPDX-License-Identifier: MIT
#include "platform/posix/failure_notes.h"

#include <cerrno>
#include <cstdio>
#include <map>
#include <mutex>
#include <string>
#include <system_error>

#include "platform/process_model.h"

namespace {

// The default value, NO_ERROR with empty strings, means there is no failure to tell; a success
// resets the note to it.
struct Note {
  APIRET rc = NO_ERROR;
  std::string object;
  std::string reason;
};

// One note per thread, so it needs no lock and a failure on one thread never replaces another's.
thread_local Note latest;

std::mutex namesMutex;
std::map<HFILE, std::string> names;

// The system's words for how a call failed. A lock held by another process
// and a write the disk could not complete leave no telling errno of their own.
std::string Reason(APIRET rc, int error) {
  if (rc == ERROR_SHARING_VIOLATION) return "another process is writing it (the file is locked)";
  // Only errno 0 becomes ENOSPC, as after a write that returned 0; a write stopped partway by EIO
  // keeps the words for EIO.
  if (error == 0 && rc == ERROR_DISK_FULL) error = ENOSPC;
  // LatestFailure takes an empty reason as having nothing to tell.
  if (error == 0) return {};
  return std::generic_category().message(error);
}

}  // namespace

void StartFileCall() {
  EnterPlatformCall();
  errno = 0;
}

APIRET NoteFileCall(APIRET rc, int error, const char* pszName) {
  if (rc == NO_ERROR) {
    latest = {};
  } else {
    latest = {rc, pszName != nullptr ? pszName : "", Reason(rc, error)};
  }
  return rc;
}

APIRET NoteFailure(APIRET rc, const std::string& object, const std::string& reason) {
  latest = {rc, object, reason};
  return rc;
}

APIRET NoteFileCall(APIRET rc, int error, HFILE hFile) {
  if (rc == NO_ERROR) return NoteFileCall(rc, error, static_cast<const char*>(nullptr));
  if (hFile == HF_STDOUT) return NoteFileCall(rc, error, "standard output");
  std::string name;
  {
    // The name is copied under the lock, since another thread may forget the handle meanwhile. An
    // unnamed handle 7 becomes "file handle 7".
    std::lock_guard guard(namesMutex);
    const auto found = names.find(hFile);
    name = found != names.end() ? found->second : "file handle " + std::to_string(hFile);
  }
  return NoteFileCall(rc, error, name.c_str());
}

bool LatestFailure(APIRET rc, FailureNote* note) {
  // The code must match the noted one, so an older failure does not explain a different result.
  if (rc == NO_ERROR || latest.rc != rc || latest.reason.empty() || note == nullptr) return false;
  std::snprintf(note->object, sizeof note->object, "%s", latest.object.c_str());
  std::snprintf(note->reason, sizeof note->reason, "%s", latest.reason.c_str());
  return true;
}

void NameFile(HFILE hFile, const char* pszName) {
  std::lock_guard guard(namesMutex);
  // Descriptor numbers are reused, so a new name replaces any old one.
  names[hFile] = pszName;
}

void ForgetFile(HFILE hFile) {
  std::lock_guard guard(namesMutex);
  names.erase(hFile);
}
