// SPDX-License-Identifier: MIT
#include "loopback/check_signal.h"

namespace {

// A 64-bit mix of a counter (the finaliser of splitmix64): consecutive inputs
// give unrelated outputs, in integers alone.
std::uint64_t Mix(std::uint64_t z) {
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

constexpr std::uint64_t kChannelStride = 0x9E3779B97F4A7C15ULL;

}  // namespace

CheckSignal::CheckSignal(const CaptureFormat& format, ULONG ulFrames, ULONGLONG ullSeed)
    : format_(format), frames_(ulFrames), seed_(ullSeed), key_(Mix(ullSeed)) {}

LONG CheckSignal::Sample(std::int64_t frame, ULONG channel) const {
  const ULONG bits = format_.ulBitsPerSample;
  const std::int64_t half = std::int64_t{1} << (bits - 1);
  // Two's complement: the frame's place among the extremes' frames, and
  // which of them it is, count on below 0 as above it.
  const auto counter = static_cast<std::uint64_t>(frame);
  if (counter % kExtremeEvery == 0) {
    const std::int64_t extremes[] = {-half, -half + 1, half - 1, half - 2};
    return static_cast<LONG>(extremes[(counter / kExtremeEvery + channel) % 4]);
  }
  const std::uint64_t word = Mix(key_ + (channel + 1) * kChannelStride + counter);
  const auto top = static_cast<std::int64_t>(word >> (64 - bits));  // 0 to 2^bits - 1
  return static_cast<LONG>(top - half);
}

void CheckSignal::Write(std::int64_t first, ULONG count, BYTE* out) const {
  for (std::int64_t frame = first; frame < first + count; ++frame) {
    for (ULONG channel = 0; channel < format_.ulChannels; ++channel) {
      out = WriteSample(Sample(frame, channel), format_.ulBitsPerSample, out);
    }
  }
}

BYTE* WriteSample(LONG sample, ULONG bits, BYTE* out) {
  auto value = static_cast<std::uint32_t>(sample);
  if (bits == 8) value ^= 0x80;  // offset binary
  for (ULONG b = 0; b < bits / 8; ++b) *out++ = static_cast<BYTE>(value >> (8 * b));
  return out;
}

LONG ReadSample(const BYTE* in, ULONG bits) {
  if (bits == 8) return static_cast<LONG>(in[0]) - 0x80;
  std::uint32_t value = 0;
  const ULONG bytes = bits / 8;
  for (ULONG b = 0; b < bytes; ++b) value |= std::uint32_t{in[b]} << (8 * b);
  const ULONG shift = 32 - bits;  // sign-extends from the sample's top bit
  return static_cast<LONG>(static_cast<std::int32_t>(value << shift) >> shift);
}
