// SPDX-License-Identifier: MIT
#include "platform/posix/event_semaphores.h"

#include <limits>
#include <map>

#include "platform/posix/blocking_wait.h"

namespace {

// Post counts by handle, guarded by WaitLock(). Never destroyed, like the lock.
std::map<HEV, ULONG>& PostCounts() {
  static auto* counts = new std::map<HEV, ULONG>;
  return *counts;
}

HEV nextHandle = 1;

}  // namespace

APIRET CreateEventSem(const char* pszName, HEV* phev, ULONG flAttr, ULONG fState) {
  // Named semaphores are not served.
  if (pszName != nullptr || phev == nullptr || (flAttr & ~DC_SEM_SHARED) != 0) {
    return ERROR_INVALID_PARAMETER;
  }
  std::lock_guard lock(WaitLock());
  auto& counts = PostCounts();
  HEV handle;
  do {
    handle = nextHandle++;
  } while (handle == 0 || counts.count(handle) != 0);
  counts[handle] = fState != 0 ? 1 : 0;
  *phev = handle;
  return NO_ERROR;
}

APIRET PostEventSem(HEV hev) {
  bool first;
  {
    std::lock_guard lock(WaitLock());
    auto sem = PostCounts().find(hev);
    if (sem == PostCounts().end()) return ERROR_INVALID_HANDLE;
    first = sem->second == 0;
    if (sem->second < std::numeric_limits<ULONG>::max()) ++sem->second;
  }
  // Only the first post since the last reset can end a wait: a wait on a
  // posted semaphore returns at once.
  if (first) WakeWaiters();
  return NO_ERROR;
}

APIRET ResetEventSem(HEV hev, ULONG* pulPostCt) {
  if (pulPostCt == nullptr) return ERROR_INVALID_PARAMETER;
  std::lock_guard lock(WaitLock());
  auto sem = PostCounts().find(hev);
  *pulPostCt = 0;
  if (sem == PostCounts().end()) return ERROR_INVALID_HANDLE;
  *pulPostCt = sem->second;
  sem->second = 0;
  return NO_ERROR;
}

// Returns once posted without taking the posts: the reset counts them.
APIRET WaitEventSem(HEV hev, ULONG ulTimeout) {
  std::unique_lock lock(WaitLock());
  auto& counts = PostCounts();
  auto postedOrClosed = [&] {
    auto sem = counts.find(hev);
    return sem == counts.end() || sem->second > 0;
  };
  WaitEnd end = WaitFor(lock, ulTimeout, postedOrClosed);
  if (counts.count(hev) == 0) return ERROR_INVALID_HANDLE;
  switch (end) {
    case WaitEnd::kReady:
      return NO_ERROR;
    case WaitEnd::kTimedOut:
      return ERROR_TIMEOUT;
    case WaitEnd::kEnding:
      break;
  }
  return ERROR_INTERRUPT;
}

APIRET CloseEventSem(HEV hev) {
  {
    std::lock_guard lock(WaitLock());
    if (PostCounts().erase(hev) == 0) return ERROR_INVALID_HANDLE;
  }
  WakeWaiters();  // a wait on it ends with 6
  return NO_ERROR;
}
