// SPDX-License-Identifier: MIT
// A device call that does not return in time is left to its own thread,
// which keeps what the call owns until it does return.
#include "platform/alsa/bounded_call.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>

namespace {

using namespace std::chrono_literals;

// Tells when it is destroyed, and on which thread. It is slow to go, so that
// a caller told "done" before it is gone would find it still there.
struct Owned {
  Owned(std::atomic<bool>* destroyedFlag, std::thread::id* thread)
      : destroyed(destroyedFlag), where(thread) {}
  Owned(const Owned&) = delete;
  Owned& operator=(const Owned&) = delete;
  std::atomic<bool>* destroyed;
  std::thread::id* where;
  ~Owned() {
    std::this_thread::sleep_for(50ms);
    *where = std::this_thread::get_id();
    destroyed->store(true);
  }
};

TEST(BoundedCall, CallInTimeIsDoneAndWhatItOwnedIsGoneOnReturn) {
  std::atomic<bool> destroyed{false};
  std::thread::id where;
  bool called = false;
  EXPECT_TRUE(CallWithin(1000ms, [owned = std::make_unique<Owned>(&destroyed, &where),
                                  &called] { called = true; }));
  EXPECT_TRUE(called);
  EXPECT_TRUE(destroyed.load());
  EXPECT_NE(where, std::this_thread::get_id()) << "not run on a thread of its own";
}

TEST(BoundedCall, LateCallIsAbandonedAndKeepsWhatItOwnsUntilItReturns) {
  std::atomic<bool> destroyed{false};
  std::thread::id where;
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(CallWithin(100ms, [owned = std::make_unique<Owned>(&destroyed, &where),
                                  released] { released.wait(); }));
  EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
  EXPECT_FALSE(destroyed.load()) << "freed under a call that still runs";
  release.set_value();
  for (int i = 0; i < 500 && !destroyed.load(); ++i) std::this_thread::sleep_for(10ms);
  EXPECT_TRUE(destroyed.load());
}

}  // namespace
