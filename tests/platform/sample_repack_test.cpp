// SPDX-License-Identifier: MIT
// Repacking into a device's wider container: every value of each width comes
// out as the same value in the container, through partial writes too. The
// expected values are computed here from the integers, not from bytes.
#include "platform/alsa/sample_repack.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/alsa/repacking_port.h"
#include "scripted_port.h"

namespace {

// Every 24-bit value, packed in 3 little-endian bytes, from -2^23 up.
std::vector<BYTE> EveryPacked24() {
  std::vector<BYTE> bytes;
  for (std::int32_t v = -(1 << 23); v < (1 << 23); ++v) {
    const auto u = static_cast<std::uint32_t>(v);
    bytes.insert(bytes.end(),
                 {static_cast<BYTE>(u), static_cast<BYTE>(u >> 8), static_cast<BYTE>(u >> 16)});
  }
  return bytes;
}

std::int32_t Int32At(const BYTE* p) {
  std::int32_t value;
  std::memcpy(&value, p, 4);  // the tests run on little-endian machines, as ALSA's _LE
  return value;
}

TEST(RepackSamples, Every24BitValueKeepsItsValueInEitherFourByteContainer) {
  const std::vector<BYTE> in = EveryPacked24();
  const std::size_t samples = in.size() / 3;
  std::vector<BYTE> low(samples * 4, 0xAA), high(samples * 4, 0xAA);
  RepackSamples(Repacking::kPacked24InLow, in.data(), low.data(), samples);
  RepackSamples(Repacking::kPacked24InHigh, in.data(), high.data(), samples);
  std::size_t wrongLow = 0, wrongHigh = 0;
  for (std::size_t i = 0; i < samples; ++i) {
    const std::int64_t v = static_cast<std::int64_t>(i) - (1 << 23);
    // S24_LE: the value itself in 32 bits, sign-extended; S32_LE: the value times 256.
    if (Int32At(&low[i * 4]) != v) ++wrongLow;
    if (Int32At(&high[i * 4]) != v * 256) ++wrongHigh;
  }
  EXPECT_EQ(wrongLow, 0U);
  EXPECT_EQ(wrongHigh, 0U);
  EXPECT_EQ(Int32At(&low[0]), -8388608);             // the most negative value
  EXPECT_EQ(Int32At(&high.back() - 3), 2147483392);  // the largest, 0x7FFFFF00
}

TEST(RepackSamples, Every8BitValueBecomesTheSameLevelIn16Bits) {
  std::vector<BYTE> in(256);
  for (int u = 0; u < 256; ++u) in[u] = static_cast<BYTE>(u);
  std::vector<BYTE> out(512, 0xAA);
  RepackSamples(Repacking::kUnsigned8InHigh, in.data(), out.data(), 256);
  for (int u = 0; u < 256; ++u) {
    std::int16_t value;
    std::memcpy(&value, &out[u * 2], 2);
    EXPECT_EQ(value, (u - 128) * 256) << "u8 " << u;  // 0x80, the silence, is 0
  }
}

TEST(RepackSamples, WritesExactlyTheSamplesAskedFor) {
  const BYTE in[6] = {1, 2, 3, 4, 5, 6};
  std::vector<BYTE> out(12, 0xAA);
  RepackSamples(Repacking::kPacked24InHigh, in, out.data(), 1);
  EXPECT_EQ(out, (std::vector<BYTE>{0, 1, 2, 3, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA}));
  EXPECT_STREQ(ContainerName(Repacking::kPacked24InLow), "S24_LE");
  EXPECT_STREQ(ContainerName(Repacking::kPacked24InHigh), "S32_LE");
  EXPECT_STREQ(ContainerName(Repacking::kUnsigned8InHigh), "S16_LE");
}

// What a capture device gives back: every value of the program's width out of
// each container, whatever the container holds beyond it (the sign
// extension of S24_LE, the low byte of S32_LE).
TEST(UnpackSamples, GivesBackEveryValueFromEachContainer) {
  const std::vector<BYTE> in = EveryPacked24();
  const std::size_t samples = in.size() / 3;
  for (Repacking repacking : {Repacking::kPacked24InLow, Repacking::kPacked24InHigh}) {
    std::vector<BYTE> container(samples * 4), back(samples * 3, 0xAA);
    RepackSamples(repacking, in.data(), container.data(), samples);
    for (std::size_t i = 0; i < samples; ++i) {
      // What the program's format cannot hold: a device's own low bits, or
      // a top byte that is no sign extension.
      container[i * 4 + (repacking == Repacking::kPacked24InLow ? 3 : 0)] ^= static_cast<BYTE>(i);
    }
    UnpackSamples(repacking, container.data(), back.data(), samples);
    EXPECT_EQ(back, in) << ContainerName(repacking);
  }
  std::vector<BYTE> every8(256), container(512), back(256);
  for (int u = 0; u < 256; ++u) every8[u] = static_cast<BYTE>(u);
  RepackSamples(Repacking::kUnsigned8InHigh, every8.data(), container.data(), 256);
  for (int u = 0; u < 256; ++u) container[u * 2] = static_cast<BYTE>(u);
  UnpackSamples(Repacking::kUnsigned8InHigh, container.data(), back.data(), 256);
  EXPECT_EQ(back, every8);
}

// A 16-bit run on a device that takes S32_LE only: every value is the same
// times 65536 in the container, and comes back from it whatever a device
// puts in the low two bytes.
TEST(RepackSamples, Every16BitValueKeepsItsValueInS32AndBack) {
  std::vector<BYTE> in;
  for (std::int32_t v = -32768; v < 32768; ++v) {
    const auto u = static_cast<std::uint16_t>(v);
    in.insert(in.end(), {static_cast<BYTE>(u), static_cast<BYTE>(u >> 8)});
  }
  const std::size_t samples = in.size() / 2;
  std::vector<BYTE> container(samples * 4, 0xAA), back(samples * 2, 0xAA);
  RepackSamples(Repacking::kSigned16InHigh, in.data(), container.data(), samples);
  std::size_t wrong = 0;
  for (std::size_t i = 0; i < samples; ++i) {
    if (Int32At(&container[i * 4]) != (static_cast<std::int64_t>(i) - 32768) * 65536) ++wrong;
    container[i * 4] = static_cast<BYTE>(i);
    container[i * 4 + 1] = static_cast<BYTE>(i >> 3);
  }
  EXPECT_EQ(wrong, 0U);
  EXPECT_EQ(DeviceSampleBytes(Repacking::kSigned16InHigh), 4U);
  EXPECT_STREQ(ContainerName(Repacking::kSigned16InHigh), "S32_LE");
  UnpackSamples(Repacking::kSigned16InHigh, container.data(), back.data(), samples);
  EXPECT_EQ(back, in);
}

// Stereo 24-bit frames through a port that repacks at most 4 frames at a time
// into a device that takes only some of them: the device gets every frame,
// in order, each sample the same value times 256.
TEST(RepackingPort, CarriesOddFrameCountsThroughPartialWritesAndAFullDevice) {
  constexpr ULONG kFrames = 11;
  std::vector<BYTE> in(kFrames * 6);
  for (std::size_t i = 0; i < in.size(); ++i) in[i] = static_cast<BYTE>(0xF7 - i * 13);
  DevicePort device({1, -EAGAIN, 3, 0, 2}, 8);
  RepackingPort port(device, Repacking::kPacked24InHigh, 2, 4);

  const std::vector<long> results = WriteAll(port, in.data(), kFrames, 6);
  EXPECT_EQ(results, (std::vector<long>{1, -EAGAIN, 3, 0, 2, 4, 1}));
  EXPECT_EQ(device.offered, (std::vector<ULONG>{4, 4, 4, 4, 4, 4, 1}));
  ASSERT_EQ(device.taken.size(), kFrames * 8);
  for (std::size_t s = 0; s < kFrames * 2; ++s) {
    std::int64_t v = in[s * 3] + in[s * 3 + 1] * 256 + in[s * 3 + 2] * 65536;
    if (v >= 1 << 23) v -= 1 << 24;
    EXPECT_EQ(Int32At(&device.taken[s * 4]), v * 256) << "sample " << s;
  }
}

TEST(RepackingPort, PassesTheDevicesAnswersThrough) {
  DevicePort device({-EPIPE, -ENODEV}, 2);
  RepackingPort port(device, Repacking::kUnsigned8InHigh, 1, 100);
  const BYTE silence[3] = {0x80, 0x80, 0x80};
  EXPECT_EQ(port.Write(silence, 3), -EPIPE);
  EXPECT_EQ(port.Recover(-EPIPE), 0);
  EXPECT_EQ(port.Write(silence, 3), -ENODEV);
  EXPECT_EQ(port.Reason(-ENODEV), "device reason " + std::to_string(-ENODEV));
  port.Wait(42);
  port.StartHeld();
  port.Drain();
  port.Drop();
  EXPECT_EQ(device.waitedOn, 42);
  EXPECT_EQ(device.starts, 1);
  EXPECT_EQ(device.drains, 1);
  EXPECT_EQ(device.drops, 1);
  EXPECT_EQ(port.Write(silence, 3), 3);
  EXPECT_EQ(device.taken, (std::vector<BYTE>(6, 0x00))) << "the lead-in's silence is 0";
}

}  // namespace
