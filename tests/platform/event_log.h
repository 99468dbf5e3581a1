// SPDX-License-Identifier: MIT
#pragma once
// Records calls of a mixer's event routine, for tests: which buffer came back,
// on which thread, in what order. The event routine is a plain function, so
// the log is one per test program; Clear() it at the start of each test.
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/audio_mixer.h"

class EventLog {
 public:
  struct Event {
    MCI_MIX_BUFFER* buffer;
    std::thread::id thread;
  };

  // The event routine to give the mixer. Sleeps Hold() first, so that a test
  // can keep the mixer thread busy while buffers are queued behind it.
  static LONG Record(ULONG, MCI_MIX_BUFFER* pBuffer, ULONG) {
    std::unique_lock lock(State().mutex);
    const auto hold = State().hold;
    lock.unlock();
    std::this_thread::sleep_for(hold);
    lock.lock();
    State().events.push_back({pBuffer, std::this_thread::get_id()});
    State().changed.notify_all();
    return 0;
  }

  static void Clear(std::chrono::milliseconds hold = std::chrono::milliseconds(0)) {
    std::lock_guard guard(State().mutex);
    State().events.clear();
    State().hold = hold;
  }

  static std::vector<Event> Events() {
    std::lock_guard guard(State().mutex);
    return State().events;
  }

  // Waits until at least `count` events came; false when they did not in time.
  static bool WaitFor(std::size_t count,
                      std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
    std::unique_lock lock(State().mutex);
    return State().changed.wait_for(lock, timeout, [&] { return State().events.size() >= count; });
  }

 private:
  struct Shared {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<Event> events;
    std::chrono::milliseconds hold{0};
  };
  static Shared& State() {
    static Shared shared;
    return shared;
  }
};
