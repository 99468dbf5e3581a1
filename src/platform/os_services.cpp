// SPDX-License-Identifier: MIT
#include "platform/os_services.h"

#include <cstdlib>

#include "platform/installed.h"

namespace {

// Forwards each Dos* call, with its arguments and result unchanged, to the OsServices object that
// UseOsServices last installed, so that the same callers run on the POSIX services or on a test
// double.
Installed<OsServices> installed;

OsServices& Current() { return *installed; }

}  // namespace

// Keep the returned pointer when installing a double: it is what a second call needs to put the
// earlier services back.
OsServices* UseOsServices(OsServices* services) { return installed.Use(services); }

APIRET DosWrite(HFILE hFile, const void* pBuffer, ULONG cbWrite, ULONG* pcbActual) {
  return Current().DosWrite(hFile, pBuffer, cbWrite, pcbActual);
}

APIRET DosOpen(const char* pszFileName, HFILE* phf, ULONG* pulAction, ULONG cbFile,
               ULONG ulAttribute, ULONG fsOpenFlags, ULONG fsOpenMode, PVOID peaop2) {
  return Current().DosOpen(pszFileName, phf, pulAction, cbFile, ulAttribute, fsOpenFlags,
                           fsOpenMode, peaop2);
}

APIRET DosSetFilePtr(HFILE hFile, LONG ib, ULONG method, ULONG* pibActual) {
  return Current().DosSetFilePtr(hFile, ib, method, pibActual);
}

APIRET DosClose(HFILE hFile) { return Current().DosClose(hFile); }

APIRET DosCreateEventSem(const char* pszName, HEV* phev, ULONG flAttr, ULONG fState) {
  return Current().DosCreateEventSem(pszName, phev, flAttr, fState);
}

APIRET DosPostEventSem(HEV hev) { return Current().DosPostEventSem(hev); }

APIRET DosResetEventSem(HEV hev, ULONG* pulPostCt) {
  return Current().DosResetEventSem(hev, pulPostCt);
}

APIRET DosWaitEventSem(HEV hev, ULONG ulTimeout) {
  return Current().DosWaitEventSem(hev, ulTimeout);
}

APIRET DosCloseEventSem(HEV hev) { return Current().DosCloseEventSem(hev); }

APIRET DosSleep(ULONG msec) { return Current().DosSleep(msec); }

APIRET DosExitList(ULONG ulOrderCode, PFNEXITLIST pfn) {
  return Current().DosExitList(ulOrderCode, pfn);
}

void DosExit(ULONG ulAction, ULONG ulResult) {
  // An override can still return despite its [[noreturn]] declaration. This function is
  // [[noreturn]] too, so going back to its caller would be undefined behavior; the abort gives a
  // definite end instead.
  Current().DosExit(ulAction, ulResult);
  std::abort();  // the services never return from DosExit
}
