// SPDX-License-Identifier: MIT
#include "platform/posix/posix_os_services.h"

#include <cerrno>
#include <mutex>
#include <set>

#include "platform/posix/blocking_wait.h"
#include "platform/posix/event_semaphores.h"
#include "platform/posix/failure_notes.h"
#include "platform/posix/file_open.h"
#include "platform/posix/files.h"
#include "platform/posix/process_end.h"

namespace {

// The files DosOpen opened and DosClose has not closed yet; each holds the
// break keys that would end the process at once.
class OpenFiles {
 public:
  void Add(HFILE hf) {
    std::lock_guard lock(mutex_);
    open_.insert(hf);
  }
  bool Remove(HFILE hf) {
    std::lock_guard lock(mutex_);
    return open_.erase(hf) != 0;
  }

 private:
  std::mutex mutex_;
  std::set<HFILE> open_;
};

// A sleep or wait cut short by the process end: on the first thread the exit
// list runs right here, so the program never sees it fail.
APIRET AfterBlocking(APIRET rc) {
  if (rc == ERROR_INTERRUPT) EnterPlatformCall();
  return rc;
}

// Every call first lets a pending process end take the first thread.
class PosixOs final : public OsServices {
 public:
  APIRET DosWrite(HFILE hFile, const void* pBuffer, ULONG cbWrite, ULONG* pcbActual) override {
    StartFileCall();
    const APIRET rc = WriteFile(hFile, pBuffer, cbWrite, pcbActual);
    return NoteFileCall(rc, errno, hFile);
  }
  APIRET DosOpen(const char* pszFileName, HFILE* phf, ULONG* pulAction, ULONG cbFile,
                 ULONG ulAttribute, ULONG fsOpenFlags, ULONG fsOpenMode, PVOID peaop2) override {
    StartFileCall();
    HoldBreaks();  // from before the open, which may replace a file
    const APIRET rc = OpenFile(pszFileName, phf, pulAction, cbFile, ulAttribute, fsOpenFlags,
                               fsOpenMode, peaop2);
    const int error = errno;
    if (rc == NO_ERROR) {
      NameFile(*phf, pszFileName);
      files_.Add(*phf);
    } else {
      ReleaseBreaks();
    }
    return NoteFileCall(rc, error, pszFileName);
  }
  APIRET DosSetFilePtr(HFILE hFile, LONG ib, ULONG method, ULONG* pibActual) override {
    StartFileCall();
    const APIRET rc = SetFilePointer(hFile, ib, method, pibActual);
    return NoteFileCall(rc, errno, hFile);
  }
  APIRET DosClose(HFILE hFile) override {
    StartFileCall();
    // Forgotten before the number is free for another open.
    const bool held = files_.Remove(hFile);
    const APIRET rc = NoteFileCall(CloseFile(hFile), errno, hFile);
    ForgetFile(hFile);
    if (held) ReleaseBreaks();  // may end the process here, the file complete
    return rc;
  }
  APIRET DosCreateEventSem(const char* pszName, HEV* phev, ULONG flAttr, ULONG fState) override {
    EnterPlatformCall();
    return CreateEventSem(pszName, phev, flAttr, fState);
  }
  APIRET DosPostEventSem(HEV hev) override {
    EnterPlatformCall();
    return PostEventSem(hev);
  }
  APIRET DosResetEventSem(HEV hev, ULONG* pulPostCt) override {
    EnterPlatformCall();
    return ResetEventSem(hev, pulPostCt);
  }
  APIRET DosWaitEventSem(HEV hev, ULONG ulTimeout) override {
    EnterPlatformCall();
    return AfterBlocking(WaitEventSem(hev, ulTimeout));
  }
  APIRET DosCloseEventSem(HEV hev) override {
    EnterPlatformCall();
    return CloseEventSem(hev);
  }
  APIRET DosSleep(ULONG msec) override {
    EnterPlatformCall();
    return AfterBlocking(SleepFor(msec));
  }
  APIRET DosExitList(ULONG ulOrderCode, PFNEXITLIST pfn) override {
    EnterPlatformCall();
    return ExitList(ulOrderCode, pfn);
  }
  // Every action ends the whole process: there are no threads of the
  // program's own to end one by one.
  [[noreturn]] void DosExit(ULONG /*ulAction*/, ULONG ulResult) override {
    EnterPlatformCall();
    ExitProcess(ulResult);
  }

 private:
  OpenFiles files_;
};

}  // namespace

OsServices& PosixOsServices() {
  static auto* services = new PosixOs;  // never destroyed: the mixer's thread may still post
  return *services;
}
