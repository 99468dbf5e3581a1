// SPDX-License-Identifier: MIT
#pragma once
// Device calls that may never return: a sound server that stopped answering
// blocks ALSA's drop and close until it answers again. Such a call runs on a
// thread of its own and is waited for a bounded time; one that is late is
// abandoned, and its thread goes on alone, owning what the call holds, so
// nothing it works on is freed under it and the process may end meanwhile.
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include "platform/alsa/signals_blocked.h"

// How long a device gets to drop, release or close.
inline constexpr std::chrono::milliseconds kDeviceCallLimit{1000};

// Runs `call`, which owns whatever it works on, and destroys it afterwards;
// true when both were done within `limit`.
template <typename Call>
bool CallWithin(std::chrono::milliseconds limit, Call call) {
  struct Handover {
    std::mutex mutex;
    std::condition_variable condition;
    bool handed = false;  // the caller let go of the call
    bool done = false;
  };
  auto handover = std::make_shared<Handover>();
  auto owned = std::make_shared<Call>(std::move(call));
  try {
    const SignalsBlocked blocked;
    std::thread([handover, owned]() mutable {
      {
        std::unique_lock lock(handover->mutex);
        handover->condition.wait(lock, [&] { return handover->handed; });
      }
      (*owned)();
      owned.reset();  // the last owner by now: what the call held goes here
      std::lock_guard guard(handover->mutex);
      handover->done = true;
      handover->condition.notify_all();
    }).detach();
  } catch (const std::system_error&) {
    // No thread to spare: call it here, unbounded.
    (*owned)();
    return true;
  }
  owned.reset();
  std::unique_lock lock(handover->mutex);
  handover->handed = true;
  handover->condition.notify_all();
  return handover->condition.wait_for(lock, limit, [&] { return handover->done; });
}
