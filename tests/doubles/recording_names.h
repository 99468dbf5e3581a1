// SPDX-License-Identifier: MIT
#pragma once
// The recording tests run for test.wav and for a name that -o gives, with a
// folder and a blank in it: every fault of the one file holds for the other.
#include <gtest/gtest.h>

#include <string>

#include "records/settings.h"

inline constexpr const char* kRecordingNames[] = {"test.wav", "takes/other name.wav"};

// A test suite Base (a fixture, or ::testing::Test) run once for each name:
// Name() is the file; UseName() records into it, again after each
// RestoreRunStates(), which puts test.wav back.
template <typename Base>
class ForEachRecordingName : public Base, public ::testing::WithParamInterface<const char*> {
 protected:
  ForEachRecordingName() { UseName(); }
  std::string Name() const { return this->GetParam(); }
  void UseName() const { Settings.szRecordFile = this->GetParam(); }
};

// Instantiates the parametrised suite for both names: "Default" and "Output".
#define INSTANTIATE_FOR_RECORDING_NAMES(Suite)                                  \
  INSTANTIATE_TEST_SUITE_P(, Suite, ::testing::ValuesIn(kRecordingNames),      \
                           [](const ::testing::TestParamInfo<const char*>& i) { \
                             return std::string(i.index == 0 ? "Default" : "Output"); \
                           })
