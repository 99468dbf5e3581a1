// SPDX-License-Identifier: MIT
// Every test program starts on the system's platform, as the program does;
// the doubles take its place where a test asks for them.
#include <gmock/gmock.h>

#include "platform/system/system_platform.h"

int main(int argc, char** argv) {
  UseSystemPlatform();
  ::testing::InitGoogleMock(&argc, argv);
  return RUN_ALL_TESTS();
}
