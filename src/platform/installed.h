// SPDX-License-Identifier: MIT
#pragma once
// The implementation of one platform interface that the calls go to: the
// system's, put in place at start, or a test's double. Read on every call,
// also from the mixer's thread.
#include <atomic>
#include <cstdlib>

template <typename Interface>
class Installed {
 public:
  Interface& operator*() const {
    Interface* current = current_.load(std::memory_order_acquire);
    if (current == nullptr) std::abort();  // nothing was put in place: a wiring fault
    return *current;
  }
  // Puts `next` in place; returns the one it replaces.
  Interface* Use(Interface* next) { return current_.exchange(next, std::memory_order_acq_rel); }

 private:
  std::atomic<Interface*> current_{nullptr};
};
