// SPDX-License-Identifier: MIT
#pragma once
// Many devices take 24-bit and 16-bit samples only in a 4-byte container
// and 8-bit samples only as 16-bit ones. The very same sample values fit those
// containers, so the program's samples are repacked into them: no value
// changes, no dither, nothing else.
#include <cstddef>

#include "platform/types.h"

enum class Repacking {
  kNone,            // the device takes the program's own format
  kPacked24InLow,   // 3-byte 24-bit -> S24_LE: the low three bytes, sign-extended
  kPacked24InHigh,  // 3-byte 24-bit -> S32_LE: the top three bytes, low byte 0
  kSigned16InHigh,  // 16-bit -> S32_LE: the top two bytes, the low two 0
  kUnsigned8InHigh  // unsigned 8-bit -> S16_LE: (u8 - 0x80) in the top byte, low byte 0
};

// Bytes of one sample in the device's container; 0 for kNone.
ULONG DeviceSampleBytes(Repacking repacking);
// The device's format by its ALSA name, "S32_LE"; "" for kNone.
const char* ContainerName(Repacking repacking);

// Repacks `samples` samples from the program's format at `in` into the
// container at `out` (DeviceSampleBytes() each).
void RepackSamples(Repacking repacking, const BYTE* in, BYTE* out, std::size_t samples);

// The reverse, for what a capture device gives: the program's format at `out`
// from the container at `in`. What the program's format cannot hold (the low
// bytes of S32_LE, the top byte of S24_LE, the low byte of S16_LE for 8 bits)
// is dropped.
void UnpackSamples(Repacking repacking, const BYTE* in, BYTE* out, std::size_t samples);
