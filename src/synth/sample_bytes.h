// SPDX-License-Identifier: MIT
#pragma once
// Bytes per encoded sample, from the low byte of the bit count: only 16, 24
// and values above 24 select the wider forms.
#include "platform/types.h"

inline ULONG SampleBytesOf(ULONG ulBitsPerSample) {
  const BYTE bBits = static_cast<BYTE>(ulBitsPerSample);
  if (bBits > 24) return 4;
  if (bBits == 24) return 3;
  if (bBits == 16) return 2;
  return 1;
}
