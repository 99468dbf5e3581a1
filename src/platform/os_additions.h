// SPDX-License-Identifier: MIT
#pragma once
// Operating-system calls that tonegen adds beside the Dos* ones of
// os_services.h, on the same handles and result codes: a file written in
// place and cut to size, its bytes made durable, an output name checked
// before it is opened, the system's own words for a failed file call, and a
// break key kept for the program while it finishes what it plays. The real
// implementation is POSIX; tests put a double in its place with
// UseOsAdditions.
#include "platform/os_services.h"

// What the system said about a failed file call: the file it was made on
// and the system's own words ("No space left on device").
struct FailureNote {
  char object[256];
  char reason[128];
};

// While break keys are deferred, the first break key that would end the
// process is held for the program instead: sleeps and waits go on, and the
// program, which asks for it, may finish what it plays first; a second break
// key ends the process as it would have at once. On release a held break key
// takes effect (the exit list runs at the next call), and later ones act as
// they did before.
enum class BreakDeferral { kDefer, kQuery, kRelease };

// Writes at an offset from the start of the file without moving the file
// pointer; like DosWrite, all bytes or an error.
APIRET WriteInPlace(HFILE file, ULONG offset, const void* bytes, ULONG count, ULONG* written);
// Cuts the file to (or extends it with zeros to) `size` bytes; the file
// pointer stays where it is.
APIRET ResizeFile(HFILE file, ULONG size);
// Returns once what was written to the file, and its size, are on the disk
// (a pipe or a device such as /dev/null has nothing to write: NO_ERROR).
APIRET FlushToDisk(HFILE file);
// Whether the file cannot seek (a pipe, a fifo, a socket): what was written
// to it cannot be written again.
bool IsStream(HFILE file);
// Whether DosOpen could create or replace the file for writing, as far as
// the system tells without touching it: NO_ERROR, or the failure an open
// would meet (a folder, a folder not there, no right to write), noted for
// LatestFailureNote. Racy by nature; the open still decides.
APIRET CheckCreatable(const char* fileName);
// True, with *note filled, when the latest file call of the calling thread
// failed with `rc` and the system said why.
bool LatestFailureNote(APIRET rc, FailureNote* note);
// Defers, queries or releases; *signal is the break key held (0 for none).
APIRET DeferBreaks(BreakDeferral action, ULONG* signal);

// The services behind the calls above.
class OsAdditions {
 public:
  virtual ~OsAdditions() = default;
  virtual APIRET WriteInPlace(HFILE file, ULONG offset, const void* bytes, ULONG count,
                              ULONG* written) = 0;
  virtual APIRET ResizeFile(HFILE file, ULONG size) = 0;
  virtual APIRET FlushToDisk(HFILE file) = 0;
  // Services whose files all seek.
  virtual bool IsStream(HFILE /*file*/) { return false; }
  // Services without files of their own take every name.
  virtual APIRET CheckCreatable(const char* /*fileName*/) { return NO_ERROR; }
  // Services that keep no notes have none to give.
  virtual bool LatestFailureNote(APIRET /*rc*/, FailureNote* /*note*/) { return false; }
  // Services without break keys never hold one.
  virtual APIRET DeferBreaks(BreakDeferral /*action*/, ULONG* signal) {
    *signal = 0;
    return NO_ERROR;
  }
};

// Routes the calls to `additions` (UseSystemPlatform puts the system's in
// place); returns the one it replaces, which a test double puts back when it
// is done.
OsAdditions* UseOsAdditions(OsAdditions* additions);
