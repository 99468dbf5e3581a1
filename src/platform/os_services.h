// SPDX-License-Identifier: MIT
#pragma once
// Operating-system services the program reaches the system through: console
// and file output, the file pointer, counting event semaphores, sleeping, the
// process exit list and process exit (the calls tonegen adds beside these
// are in os_additions.h). The real implementation is POSIX; tests put a
// double in its place with UseOsServices.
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
inline constexpr HFILE HF_STDERR = 2;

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

APIRET DosWrite(HFILE hFile, const void* pBuffer, ULONG cbWrite, ULONG* pcbActual);
APIRET DosOpen(const char* pszFileName, HFILE* phf, ULONG* pulAction, ULONG cbFile,
               ULONG ulAttribute, ULONG fsOpenFlags, ULONG fsOpenMode, PVOID peaop2);
APIRET DosSetFilePtr(HFILE hFile, LONG ib, ULONG method, ULONG* pibActual);
APIRET DosClose(HFILE hFile);
APIRET DosCreateEventSem(const char* pszName, HEV* phev, ULONG flAttr, ULONG fState);
APIRET DosPostEventSem(HEV hev);
APIRET DosResetEventSem(HEV hev, ULONG* pulPostCt);
APIRET DosWaitEventSem(HEV hev, ULONG ulTimeout);
APIRET DosCloseEventSem(HEV hev);
APIRET DosSleep(ULONG msec);
APIRET DosExitList(ULONG ulOrderCode, PFNEXITLIST pfn);
[[noreturn]] void DosExit(ULONG ulAction, ULONG ulResult);

// The services behind the calls above.
class OsServices {
 public:
  virtual ~OsServices() = default;
  virtual APIRET DosWrite(HFILE hFile, const void* pBuffer, ULONG cbWrite, ULONG* pcbActual) = 0;
  virtual APIRET DosOpen(const char* pszFileName, HFILE* phf, ULONG* pulAction, ULONG cbFile,
                         ULONG ulAttribute, ULONG fsOpenFlags, ULONG fsOpenMode, PVOID peaop2) = 0;
  virtual APIRET DosSetFilePtr(HFILE hFile, LONG ib, ULONG method, ULONG* pibActual) = 0;
  virtual APIRET DosClose(HFILE hFile) = 0;
  virtual APIRET DosCreateEventSem(const char* pszName, HEV* phev, ULONG flAttr, ULONG fState) = 0;
  virtual APIRET DosPostEventSem(HEV hev) = 0;
  virtual APIRET DosResetEventSem(HEV hev, ULONG* pulPostCt) = 0;
  virtual APIRET DosWaitEventSem(HEV hev, ULONG ulTimeout) = 0;
  virtual APIRET DosCloseEventSem(HEV hev) = 0;
  virtual APIRET DosSleep(ULONG msec) = 0;
  virtual APIRET DosExitList(ULONG ulOrderCode, PFNEXITLIST pfn) = 0;
  [[noreturn]] virtual void DosExit(ULONG ulAction, ULONG ulResult) = 0;
};

// Routes the calls to `services` (UseSystemPlatform puts the system's in place);
// returns the one it replaces, which a test double puts back when it is done.
OsServices* UseOsServices(OsServices* services);

// Starts the process model on the calling (first) thread, runs `entry` with
// the argument text there, and ends the process as DosExit does with the
// result code that `entry` returns. Never returns.
[[noreturn]] void RunProcess(ULONG (*entry)(const char* pszArguments), const char* pszArguments);
