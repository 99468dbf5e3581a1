// SPDX-License-Identifier: MIT
#pragma once
// A fresh process for each test of the program: every record at its initial
// value, the fake operating system and the scripted mixer installed.
#include <gtest/gtest.h>

#include <cstddef>
#include <initializer_list>
#include <string>

#include "doubles/fake_error_console.h"
#include "doubles/fake_os.h"
#include "doubles/scripted_mixer.h"
#include "platform/types.h"
#include "records/run_state.h"

class ProgramFixture : public ::testing::Test {
 protected:
  ProgramFixture() { RestoreRunStates(); }

  FakeOs os;           // made first: the test's thread is the first thread
  FakeErrorConsole errors;
  ScriptedMixer mixer; // gone first: its hand-back thread posts to os
};

// A little-endian unsigned field of a file's bytes.
inline ULONG LeField(const std::string& bytes, std::size_t offset, std::size_t size) {
  ULONG value = 0;
  for (std::size_t i = size; i-- > 0;) value = value << 8 | static_cast<BYTE>(bytes.at(offset + i));
  return value;
}

// Progress lines as the console shows them.
inline std::string Lines(std::initializer_list<const char*> texts) {
  std::string console;
  for (const char* text : texts) console += std::string(text) + "\r\n";
  return console;
}
