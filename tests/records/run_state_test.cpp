// SPDX-License-Identifier: MIT
// A module's run state comes back as the process started it: plain values,
// the elements of an array (pointers into it included) and a record of
// atomics, which starts again from its default values.
#include "records/run_state.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {

struct Counters {
  std::atomic<int> count{7};
  bool flag = true;
};

int value = 3;
int ring[3] = {1, 2, 3};
int* next = &ring[1];
Counters counters;

const RunState kState{value, ring, next, counters};

TEST(RunStateTest, EveryListedStateComesBackAsTheProcessStartedIt) {
  value = 30;
  ring[0] = 10;
  ring[2] = 30;
  next = &ring[2];
  counters.count = 70;
  counters.flag = false;

  RestoreRunStates();

  EXPECT_EQ(value, 3);
  EXPECT_EQ(ring[0], 1);
  EXPECT_EQ(ring[1], 2);
  EXPECT_EQ(ring[2], 3);
  EXPECT_EQ(next, &ring[1]);
  EXPECT_EQ(counters.count, 7);
  EXPECT_TRUE(counters.flag);
}

}  // namespace
