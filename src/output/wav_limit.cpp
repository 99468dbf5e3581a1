// SPDX-License-Identifier: MIT
#include "output/wav_limit.h"

namespace {

// The RIFF size is the data size and the 36 bytes of header after it.
constexpr ULONGLONG kMostDataBytes = 0xFFFFFFFFull - 36;

}  // namespace

ULONG LongestWavData(ULONGLONG cbFrame) {
  if (cbFrame == 0) return 0;
  return static_cast<ULONG>(kMostDataBytes / cbFrame * cbFrame);
}
