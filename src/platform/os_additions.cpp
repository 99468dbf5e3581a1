// SPDX-License-Identifier: MIT
#include "platform/os_additions.h"

#include "platform/installed.h"

namespace {

// Forwards each free function, with its arguments and result unchanged, to the OsAdditions object
// that UseOsAdditions last installed, and keeps no other state.
Installed<OsAdditions> installed;

// Looked up afresh for each call; don't cache the reference, since a test may swap the object
// between calls.
OsAdditions& Current() { return *installed; }

}  // namespace

OsAdditions* UseOsAdditions(OsAdditions* additions) { return installed.Use(additions); }

APIRET WriteInPlace(HFILE file, ULONG offset, const void* bytes, ULONG count, ULONG* written) {
  return Current().WriteInPlace(file, offset, bytes, count, written);
}

APIRET ResizeFile(HFILE file, ULONG size) { return Current().ResizeFile(file, size); }

APIRET FlushToDisk(HFILE file) { return Current().FlushToDisk(file); }

bool IsStream(HFILE file) { return Current().IsStream(file); }

APIRET CheckCreatable(const char* fileName) { return Current().CheckCreatable(fileName); }

bool LatestFailureNote(APIRET rc, FailureNote* note) {
  return Current().LatestFailureNote(rc, note);
}

APIRET DeferBreaks(BreakDeferral action, ULONG* signal) {
  return Current().DeferBreaks(action, signal);
}
