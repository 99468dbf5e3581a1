// SPDX-License-Identifier: MIT
// Event semaphores on POSIX: posts from the mixer's thread are all counted,
// a wait ends on a post or after its time-out, and a closed handle is safe.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/os_services.h"

namespace {

// Checks the result codes and post counts of event semaphores, with posts, waits and closes coming
// from one or two threads. The fixture gives each test a new semaphore in hev_ that holds no post.
// A post adds one to the count, a wait looks at the count without taking from it, and a reset
// hands the count back and clears it, so the tests read their posts with Reset() after waiting.
// Second threads use the same hev_ and are joined before the final count or result is read.
class PosixEventSem : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(DosCreateEventSem(nullptr, &hev_, DC_SEM_SHARED, 0), NO_ERROR); }
  // The result is not checked, since some tests have closed hev_ themselves by now.
  void TearDown() override { DosCloseEventSem(hev_); }

  ULONG Reset() {
    // Starts at a value no test expects, so a reset that leaves it unwritten shows up as a wrong
    // count.
    ULONG posts = 12345;
    EXPECT_EQ(DosResetEventSem(hev_, &posts), NO_ERROR);
    return posts;
  }

  HEV hev_ = 0;
};

TEST_F(PosixEventSem, ResetsCountEveryPostFromAnotherThread) {
  constexpr ULONG kPosts = 20000;
  std::thread mixer([this] {
    for (ULONG i = 0; i < kPosts; ++i) EXPECT_EQ(DosPostEventSem(hev_), NO_ERROR);
  });
  ULONG counted = 0;
  while (counted < kPosts) {
    // A lost post ends the loop after 2 seconds and fails the comparison below, where an endless
    // wait would hang the test.
    if (DosWaitEventSem(hev_, 2000) != NO_ERROR) break;
    // One reset may collect several posts, so the loop can take fewer than 20000 turns; only the
    // sum matters.
    counted += Reset();
  }
  mixer.join();
  EXPECT_EQ(counted, kPosts);
  EXPECT_EQ(Reset(), 0u);
}

TEST_F(PosixEventSem, WaitReturnsAtOnceWhenPostedAndLeavesTheCount) {
  DosPostEventSem(hev_);
  DosPostEventSem(hev_);
  EXPECT_EQ(DosWaitEventSem(hev_, 0), NO_ERROR);
  EXPECT_EQ(DosWaitEventSem(hev_, 60000), NO_ERROR);
  EXPECT_EQ(Reset(), 2u);
}

TEST_F(PosixEventSem, WaitTimesOutAfterItsTime) {
  EXPECT_EQ(DosWaitEventSem(hev_, 0), ERROR_TIMEOUT);
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(DosWaitEventSem(hev_, 30), ERROR_TIMEOUT);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(30));
  start = std::chrono::steady_clock::now();
  EXPECT_EQ(DosSleep(30), NO_ERROR);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(30));
}

TEST_F(PosixEventSem, PostFromAnotherThreadEndsAWait) {
  std::thread mixer([this] {
    // Gives the wait below time to begin. Should the post come first, it is counted and the wait
    // still succeeds.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    DosPostEventSem(hev_);
  });
  EXPECT_EQ(DosWaitEventSem(hev_, 60000), NO_ERROR);
  mixer.join();
  EXPECT_EQ(Reset(), 1u);
}

TEST_F(PosixEventSem, InitiallyPostedHoldsOnePost) {
  HEV posted = 0;
  ASSERT_EQ(DosCreateEventSem(nullptr, &posted, DC_SEM_SHARED, 1), NO_ERROR);
  EXPECT_NE(posted, hev_);
  ULONG posts = 0;
  EXPECT_EQ(DosResetEventSem(posted, &posts), NO_ERROR);
  EXPECT_EQ(posts, 1u);
  EXPECT_EQ(DosCloseEventSem(posted), NO_ERROR);
  HEV named = 0;
  EXPECT_EQ(DosCreateEventSem("\\SEM32\\NAMED", &named, DC_SEM_SHARED, 0), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(DosCreateEventSem(nullptr, &named, DC_SEM_SHARED | 0x02, 0), ERROR_INVALID_PARAMETER);
}

TEST_F(PosixEventSem, ClosedAndUnknownHandlesGiveInvalidHandle) {
  HEV closed = hev_;
  ASSERT_EQ(DosCloseEventSem(closed), NO_ERROR);
  // hev_ takes the new handle, so TearDown closes that one while the old number stays in closed.
  ASSERT_EQ(DosCreateEventSem(nullptr, &hev_, DC_SEM_SHARED, 0), NO_ERROR);
  EXPECT_NE(hev_, closed) << "a closed handle was handed out again";
  for (HEV bad : {closed, HEV{0}, HEV{0xFFFFFFFF}}) {
    ULONG posts = 12345;
    EXPECT_EQ(DosPostEventSem(bad), ERROR_INVALID_HANDLE) << bad;
    EXPECT_EQ(DosResetEventSem(bad, &posts), ERROR_INVALID_HANDLE) << bad;
    // A refused reset still writes the count: 12345 becomes 0.
    EXPECT_EQ(posts, 0u);
    EXPECT_EQ(DosWaitEventSem(bad, 60000), ERROR_INVALID_HANDLE) << bad;
    EXPECT_EQ(DosCloseEventSem(bad), ERROR_INVALID_HANDLE) << bad;
  }
}

TEST_F(PosixEventSem, CloseEndsAWaitInProgress) {
  std::atomic<APIRET> waited{NO_ERROR};
  std::thread waiter([this, &waited] { waited = DosWaitEventSem(hev_, 60000); });
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(DosCloseEventSem(hev_), NO_ERROR);
  waiter.join();
  EXPECT_EQ(waited.load(), ERROR_INVALID_HANDLE);
}

// The mixer may hand a buffer back after the semaphore is closed: its post
// must simply fail.
TEST_F(PosixEventSem, PostsRacingTheCloseDoNoHarm) {
  std::atomic<bool> closedSeen{false};
  std::thread mixer([this, &closedSeen] {
    while (DosPostEventSem(hev_) == NO_ERROR) {
    }
    // The loop's last result is gone, so one more post is made to learn which code a closed handle
    // gives.
    closedSeen = DosPostEventSem(hev_) == ERROR_INVALID_HANDLE;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_EQ(DosCloseEventSem(hev_), NO_ERROR);
  mixer.join();
  EXPECT_TRUE(closedSeen.load());
}

}  // namespace
