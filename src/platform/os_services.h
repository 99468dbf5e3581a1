// SPDX-License-Identifier: MIT
#pragma once
// Operating-system services the program reaches the system through: console
// and file output, the file pointer, writing a file through to the disk,
// counting event semaphores, sleeping, the process exit list and process exit. The real implementation is POSIX; tests
// put a double in its place with UseOsServices.
#include "platform/types.h"

using HFILE = ULONG;
using HEV = ULONG;
using PFNEXITLIST = void (*)(ULONG ulReason);

// Result codes.
inline constexpr APIRET NO_ERROR = 0;
inline constexpr APIRET ERROR_FILE_NOT_FOUND = 2;
inline constexpr APIRET ERROR_PATH_NOT_FOUND = 3;
inline constexpr APIRET ERROR_ACCESS_DENIED = 5;
inline constexpr APIRET ERROR_INVALID_HANDLE = 6;
inline constexpr APIRET ERROR_WRITE_PROTECT = 19;
inline constexpr APIRET ERROR_GEN_FAILURE = 31;
inline constexpr APIRET ERROR_SHARING_VIOLATION = 32;
inline constexpr APIRET ERROR_INVALID_PARAMETER = 87;
inline constexpr APIRET ERROR_INTERRUPT = 95;
inline constexpr APIRET ERROR_DISK_FULL = 112;
inline constexpr APIRET ERROR_TIMEOUT = 640;

inline constexpr HFILE HF_STDOUT = 1;

// DosOpen open flags and open mode.
inline constexpr ULONG OPEN_ACTION_REPLACE_IF_EXISTS = 0x0002;
inline constexpr ULONG OPEN_ACTION_CREATE_IF_NEW = 0x0010;
inline constexpr ULONG OPEN_ACCESS_WRITEONLY = 0x0001;
inline constexpr ULONG OPEN_SHARE_DENYREADWRITE = 0x0010;
inline constexpr ULONG OPEN_FLAGS_NOINHERIT = 0x0080;
inline constexpr ULONG OPEN_FLAGS_SEQUENTIAL = 0x0100;
inline constexpr ULONG FILE_NORMAL = 0;

// DosOpen action taken.
inline constexpr ULONG FILE_CREATED = 2;
inline constexpr ULONG FILE_TRUNCATED = 3;

// DosSetFilePtr origin.
inline constexpr ULONG FILE_BEGIN = 0;
inline constexpr ULONG FILE_CURRENT = 1;
inline constexpr ULONG FILE_END = 2;

// DosCreateEventSem attribute.
inline constexpr ULONG DC_SEM_SHARED = 0x01;

// DosExitList order codes and DosExit action.
inline constexpr ULONG EXLST_ADD = 1;
inline constexpr ULONG EXLST_EXIT = 3;
inline constexpr ULONG EXIT_PROCESS = 1;

// Why an exit routine runs: the process ended itself, or it was ended from
// outside (a break key, another process).
inline constexpr ULONG TC_EXIT = 0;
inline constexpr ULONG TC_KILLPROCESS = 3;

// DosDeferBreak actions. While deferred, the first break key that would end
// the process is held for the program instead: sleeps and waits go on, and
// the program, which asks for it, may finish what it plays first; a second
// break key ends the process as it would have at once. On release a held
// break key takes effect (the exit list runs at the next call), and later
// ones act as they did before.
inline constexpr ULONG BREAK_DEFER = 1;
inline constexpr ULONG BREAK_QUERY = 2;
inline constexpr ULONG BREAK_RELEASE = 3;

// What the system said about a failed file call: the file it was made on
// and the system's own words ("No space left on device").
struct FAILURE_NOTE {
  char szObject[256];
  char szReason[128];
};

APIRET DosWrite(HFILE hFile, const void* pBuffer, ULONG cbWrite, ULONG* pcbActual);
APIRET DosOpen(const char* pszFileName, HFILE* phf, ULONG* pulAction, ULONG cbFile,
               ULONG ulAttribute, ULONG fsOpenFlags, ULONG fsOpenMode, PVOID peaop2);
// Whether DosOpen could create or replace the file for writing, as far as
// the system tells without touching it: NO_ERROR, or the failure an open
// would meet (a folder, a folder not there, no right to write), noted for
// DosQueryFailure. Racy by nature; the open still decides.
APIRET DosCheckNewFile(const char* pszFileName);
APIRET DosSetFilePtr(HFILE hFile, LONG ib, ULONG method, ULONG* pibActual);
// Writes at an offset from the start of the file without moving the file
// pointer; like DosWrite, all bytes or an error.
APIRET DosWriteAt(HFILE hFile, ULONG ibOffset, const void* pBuffer, ULONG cbWrite, ULONG* pcbActual);
// Cuts the file to (or extends it with zeros to) cbSize bytes; the file
// pointer stays where it is.
APIRET DosSetFileSize(HFILE hFile, ULONG cbSize);
// Returns once what was written to the file, and its size, are on the disk
// (a pipe or a device such as /dev/null has nothing to write: NO_ERROR).
APIRET DosResetBuffer(HFILE hFile);
APIRET DosClose(HFILE hFile);
APIRET DosCreateEventSem(const char* pszName, HEV* phev, ULONG flAttr, ULONG fState);
APIRET DosPostEventSem(HEV hev);
APIRET DosResetEventSem(HEV hev, ULONG* pulPostCt);
APIRET DosWaitEventSem(HEV hev, ULONG ulTimeout);
APIRET DosCloseEventSem(HEV hev);
APIRET DosSleep(ULONG msec);
APIRET DosExitList(ULONG ulOrderCode, PFNEXITLIST pfn);
// One of the BREAK_ actions; *pulSignal is the break key held (0 for none).
APIRET DosDeferBreak(ULONG ulAction, ULONG* pulSignal);
[[noreturn]] void DosExit(ULONG ulAction, ULONG ulResult);
// True, with *pNote filled, when the latest file call of the calling thread
// failed with `rc` and the system said why.
bool DosQueryFailure(APIRET rc, FAILURE_NOTE* pNote);

// The services behind the calls above.
class OsServices {
 public:
  virtual ~OsServices() = default;
  virtual APIRET DosWrite(HFILE hFile, const void* pBuffer, ULONG cbWrite, ULONG* pcbActual) = 0;
  virtual APIRET DosOpen(const char* pszFileName, HFILE* phf, ULONG* pulAction, ULONG cbFile,
                         ULONG ulAttribute, ULONG fsOpenFlags, ULONG fsOpenMode, PVOID peaop2) = 0;
  virtual APIRET DosSetFilePtr(HFILE hFile, LONG ib, ULONG method, ULONG* pibActual) = 0;
  virtual APIRET DosWriteAt(HFILE hFile, ULONG ibOffset, const void* pBuffer, ULONG cbWrite,
                            ULONG* pcbActual) = 0;
  virtual APIRET DosSetFileSize(HFILE hFile, ULONG cbSize) = 0;
  virtual APIRET DosResetBuffer(HFILE hFile) = 0;
  virtual APIRET DosClose(HFILE hFile) = 0;
  virtual APIRET DosCreateEventSem(const char* pszName, HEV* phev, ULONG flAttr, ULONG fState) = 0;
  virtual APIRET DosPostEventSem(HEV hev) = 0;
  virtual APIRET DosResetEventSem(HEV hev, ULONG* pulPostCt) = 0;
  virtual APIRET DosWaitEventSem(HEV hev, ULONG ulTimeout) = 0;
  virtual APIRET DosCloseEventSem(HEV hev) = 0;
  virtual APIRET DosSleep(ULONG msec) = 0;
  virtual APIRET DosExitList(ULONG ulOrderCode, PFNEXITLIST pfn) = 0;
  // Services without break keys never hold one.
  virtual APIRET DosDeferBreak(ULONG /*ulAction*/, ULONG* pulSignal) {
    *pulSignal = 0;
    return NO_ERROR;
  }
  [[noreturn]] virtual void DosExit(ULONG ulAction, ULONG ulResult) = 0;
  // Services without files of their own take every name.
  virtual APIRET DosCheckNewFile(const char* /*pszFileName*/) { return NO_ERROR; }
  // Services that keep no notes have none to give.
  virtual bool DosQueryFailure(APIRET /*rc*/, FAILURE_NOTE* /*pNote*/) { return false; }
};

// Routes the calls to `services` (UseSystemPlatform puts the system's in place);
// returns the one it replaces, which a test double puts back when it is done.
OsServices* UseOsServices(OsServices* services);

// Starts the process model on the calling (first) thread, runs `entry` with
// the argument text there, and ends the process as DosExit does with the
// result code that `entry` returns. Never returns.
[[noreturn]] void RunProcess(ULONG (*entry)(const char* pszArguments), const char* pszArguments);
