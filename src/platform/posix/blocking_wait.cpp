// SPDX-License-Identifier: MIT
#include "platform/posix/blocking_wait.h"

#include <atomic>

#include "platform/os_services.h"

// Never destroyed: the mixer's thread may still post while the process ends.
std::mutex& WaitLock() {
  static auto* lock = new std::mutex;
  return *lock;
}

std::condition_variable& WaitCondition() {
  static auto* condition = new std::condition_variable;
  return *condition;
}

void WakeWaiters() { WaitCondition().notify_all(); }

namespace {
unsigned long continuedCount = 0;  // guarded by WaitLock()
std::atomic<bool> ended{false};
}  // namespace

void EndWaits() {
  {
    // Under the wait lock, so that no sleep or wait misses the change.
    std::lock_guard lock(WaitLock());
    ended.store(true);
  }
  WakeWaiters();
}

bool WaitsEnded() { return ended.load(); }

unsigned long ContinuedCount() { return continuedCount; }

void RestartWaits() {
  {
    std::lock_guard lock(WaitLock());
    ++continuedCount;
  }
  WakeWaiters();
}

APIRET SleepFor(ULONG msec) {
  std::unique_lock lock(WaitLock());
  bool cutShort = WaitFor(lock, msec, [] { return false; }) == WaitEnd::kEnding;
  return cutShort ? ERROR_INTERRUPT : NO_ERROR;
}
