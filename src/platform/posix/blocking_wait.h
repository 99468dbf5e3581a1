// SPDX-License-Identifier: MIT
#pragma once
// Sleeps and semaphore waits all block on one lock and one condition, on the
// monotonic clock, so that the end of the process can cut all of them short
// at once.
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "platform/types.h"

enum class WaitEnd { kReady, kTimedOut, kEnding };

std::mutex& WaitLock();
std::condition_variable& WaitCondition();
// Makes every blocked call look again; call after a change made under WaitLock().
void WakeWaiters();
// The process is ending: every sleep and wait returns early, now and from
// then on.
void EndWaits();
bool WaitsEnded();
// The process was stopped and has been continued: every sleep and wait
// begins its time anew, so that none times out for the time it was stopped.
void RestartWaits();
// How many times the process was continued; read under WaitLock().
unsigned long ContinuedCount();

// With `lock` holding WaitLock(): waits until ready() holds, `msec` have
// passed since the call or since the process was last continued, or the
// process is ending, whichever comes first.
template <typename Ready>
WaitEnd WaitFor(std::unique_lock<std::mutex>& lock, ULONG msec, Ready ready) {
  using Clock = std::chrono::steady_clock;
  // A deadline missed by more than this means the thread did not run when it
  // came, as when the process was stopped; the signal thread then gets as
  // long again to report a continue, before the wait counts as timed out.
  constexpr auto kLate = std::chrono::milliseconds(20);
  constexpr auto kContinueReport = std::chrono::milliseconds(100);
  const auto duration = std::chrono::milliseconds(msec);
  auto deadline = Clock::now() + duration;
  unsigned long continued = ContinuedCount();
  for (;;) {
    if (ready()) return WaitEnd::kReady;
    if (WaitsEnded()) return WaitEnd::kEnding;
    if (ContinuedCount() != continued) {
      continued = ContinuedCount();
      deadline = Clock::now() + duration;
    }
    if (WaitCondition().wait_until(lock, deadline) == std::cv_status::no_timeout) continue;
    if (ready()) return WaitEnd::kReady;
    if (ContinuedCount() == continued && Clock::now() - deadline > kLate) {
      WaitCondition().wait_for(lock, kContinueReport,
                               [&] { return ContinuedCount() != continued || ready(); });
    }
    if (ContinuedCount() == continued && !ready() && !WaitsEnded()) return WaitEnd::kTimedOut;
  }
}

// 0 after `msec`, 95 when the process end cuts the sleep short.
APIRET SleepFor(ULONG msec);
