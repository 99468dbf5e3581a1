// SPDX-License-Identifier: MIT
#pragma once
// Sleeps and semaphore waits all block on one lock and one condition, on the
// monotonic clock, so that the end of the process can cut all of them short
// at once.
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "platform/posix/process_end.h"
#include "platform/types.h"

enum class WaitEnd { kReady, kTimedOut, kEnding };

std::mutex& WaitLock();
std::condition_variable& WaitCondition();
// Makes every blocked call look again; call after a change made under WaitLock().
void WakeWaiters();

// With `lock` holding WaitLock(): waits until ready() holds, `msec` have
// passed, or the process is ending, whichever comes first.
template <typename Ready>
WaitEnd WaitFor(std::unique_lock<std::mutex>& lock, ULONG msec, Ready ready) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(msec);
  for (;;) {
    if (ready()) return WaitEnd::kReady;
    if (ProcessEnding()) return WaitEnd::kEnding;
    if (WaitCondition().wait_until(lock, deadline) == std::cv_status::timeout) {
      return ready() ? WaitEnd::kReady : WaitEnd::kTimedOut;
    }
  }
}

// 0 after `msec`, 95 when the process end cuts the sleep short.
APIRET SleepFor(ULONG msec);
