// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "control/options.h"
#include "records/run_state.h"
#include "records/settings.h"
#include "synth/buffer_fill.h"
#include "synth/frame_encoder.h"
#include "synth/oscillator.h"
#include "synth/walk.h"

namespace {

using Bytes = std::vector<BYTE>;

// Encodes one frame of `value` into a buffer with guard bytes behind it.
Bytes Encode(const char* pszArguments, LONG value) {
  Settings = SETTINGS{};
  ParseOptions(pszArguments);
  lSample = value;
  Bytes buffer(40, 0xEE);
  const FRAME_POSITION after = EncodeFrame(buffer.data(), 32);
  const ULONG cbWritten = static_cast<ULONG>(after.pbWrite - buffer.data());
  EXPECT_EQ(after.cbFree, 32 - cbWritten) << pszArguments;
  EXPECT_EQ(EncodedFrameBytes(), cbWritten) << pszArguments;
  for (size_t i = cbWritten; i < buffer.size(); ++i) EXPECT_EQ(buffer[i], 0xEE) << pszArguments;
  return Bytes(buffer.begin(), buffer.begin() + cbWritten);
}

TEST(EncodeFrame, TableOfWidthsChannelsMutesAndInverts) {
  const struct {
    const char* args;
    LONG value;
    Bytes bytes;
  } cases[] = {
      {"", 0x12345678, {0x78, 0x56, 0x34, 0x12, 0x78, 0x56, 0x34, 0x12}},
      {"/c1", -2, {0xFE, 0xFF, 0xFF, 0xFF}},
      {"/m1", 0x12345678, {0, 0, 0, 0, 0x78, 0x56, 0x34, 0x12}},
      {"/m2", 0x12345678, {0x78, 0x56, 0x34, 0x12, 0, 0, 0, 0}},
      {"/m3/i3", 0x12345678, {0, 0, 0, 0, 0, 0, 0, 0}},
      {"/i1", 0x12345678, {0x87, 0xA9, 0xCB, 0xED, 0x78, 0x56, 0x34, 0x12}},
      {"/i2", 0, {0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}},
      {"/b40/c3", 1, {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}},  // 4-byte samples, three a frame
      {"/b25", -1, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
      {"/b24/c1", 0x12345678, {0x56, 0x34, 0x12}},
      {"/b24/c1/i1", 0x12345678, {0xA9, 0xCB, 0xED}},
      {"/b24/m2", -2147483647 - 1, {0x00, 0x00, 0x80, 0, 0, 0}},
      {"/b24/c1", 0x000000FF, {0, 0, 0}},  // dropped, not rounded
      {"/b16/m1", 0x12345678, {0, 0, 0x34, 0x12}},
      {"/b16/c1/i1", 0, {0xFF, 0xFF}},
      {"/b16/c6", 0x7FFFFFFF, {0xFF, 0x7F, 0xFF, 0x7F, 0xFF, 0x7F, 0xFF, 0x7F, 0xFF, 0x7F, 0xFF, 0x7F}},
      {"/b8/c8/i2", 0, {0x80, 0x7F, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80}},
      {"/b24/c3/m1", 0x12345678, {0, 0, 0, 0x56, 0x34, 0x12, 0x56, 0x34, 0x12}},
      {"/c9", 0, Bytes(32, 0)},  // refused at set-up; the encoder stops at eight
      {"/c264", 0, Bytes(32, 0)},  // low byte 8
      {"/b16/c2/i2", 0x7FFFFFFF, {0xFF, 0x7F, 0x00, 0x80}},
      {"/b8/c1", 0, {0x80}},
      {"/b8/c1/i1", 0, {0x7F}},
      {"/b8/c1/m1/i1", 0, {0x80}},
      {"/b8", 0x7FFFFFFF, {0xFF, 0xFF}},
      {"/b8", -2147483647 - 1, {0x00, 0x00}},
      {"/b8/i3", 0x7FFFFFFF, {0x00, 0x00}},
      {"/b12/c1", 0x12345678, {0x92}},  // 12 bits write 1-byte samples
      {"/b0/c0", 0x12345678, {0x92}},
      {"/b272/c1", 0x12345678, {0x34, 0x12}},  // low byte 16: 16-bit
      {"/b280/c258", 0x12345678, {0x56, 0x34, 0x12, 0x56, 0x34, 0x12}},  // low bytes 24 and 2
      {"/c256", 0x12345678, {0x78, 0x56, 0x34, 0x12}},  // low byte 0: one sample
  };
  for (const auto& c : cases) EXPECT_EQ(Encode(c.args, c.value), c.bytes) << c.args;
}

TEST(EncodeFrame, WritesNothingIntoARemainderSmallerThanAFrame) {
  Settings = SETTINGS{};
  lSample = -1;
  Bytes buffer(8, 0xEE);
  const FRAME_POSITION after = EncodeFrame(buffer.data(), 7);
  EXPECT_EQ(after.pbWrite, buffer.data());
  EXPECT_EQ(after.cbFree, 0u);
  EXPECT_EQ(buffer, Bytes(8, 0xEE));
}

Bytes Filled(const char* pszArguments, std::vector<ULONG> bufferSizes) {
  RestoreRunStates();  // the signal, the fade and the walk of an earlier case are gone
  ParseOptions(pszArguments);
  SetUpOscillator();
  Bytes all;
  for (ULONG cb : bufferSizes) {
    Bytes buffer(cb + 4, 0xEE);
    FillBuffer(buffer.data(), cb);
    for (size_t i = cb; i < buffer.size(); ++i) EXPECT_EQ(buffer[i], 0xEE) << "written past the end";
    all.insert(all.end(), buffer.begin(), buffer.begin() + cb);
  }
  return all;
}

TEST(FillBuffer, FramesRunOnAcrossBuffersAsInOneBuffer) {
  for (const char* args : {"/f997/s44100", "/b16/c1/f1000/s48000/w3", "/b24/w4/i1", "/b8/w2/f3000/s8000"}) {
    const Bytes whole = Filled(args, {4800});
    ASSERT_EQ(Filled(args, {1200, 1200, 1200, 1200}), whole) << args;
  }
}

TEST(FillBuffer, LeavesARemainderSilent) {
  const Bytes wide = Filled("/b32/c2/f0/w2", {13});
  EXPECT_EQ(Bytes(wide.begin() + 8, wide.end()), Bytes(5, 0x00));
  EXPECT_EQ(Bytes(wide.begin(), wide.begin() + 4), (Bytes{0x00, 0x00, 0x00, 0x80}));
  const Bytes narrow = Filled("/b8/c2/f0/w2", {5});
  EXPECT_EQ(narrow, (Bytes{0x00, 0x00, 0x00, 0x00, 0x80}));
  EXPECT_EQ(Filled("/b24/c2/f0/w2", {5}), Bytes(5, 0x00));
}

// Which channels sound in each frame of a walk over three channels at 1000
// frames per second, turns of 1000 frames: channel n's turn opens with n
// pips of 50 frames, 150 frames apart, then the tone from frame 150 n + 200
// of the turn to its end.
TEST(FillBuffer, WalksTheChannelsWithTheirPipsInOrderAndRoundAgain) {
  Settings = SETTINGS{};
  RestoreRunStates();
  ParseOptions("/b8/c3/s1000/f0/w2");  // a standing square: every frame sounds low
  Settings.ulWalkFrames = 1000;
  SetUpOscillator();
  SetUpWalk();
  Bytes buffer(3 * 4000);
  for (ULONG ulAt = 0; ulAt < buffer.size(); ulAt += 3 * 250) FillBuffer(&buffer[ulAt], 3 * 250);
  // [from, to) of the frames in which each channel sounds.
  const std::vector<std::pair<ULONG, ULONG>> sounding[3] = {
      {{0, 50}, {350, 1000}, {3000, 3050}, {3350, 4000}},
      {{1000, 1050}, {1150, 1200}, {1500, 2000}},
      {{2000, 2050}, {2150, 2200}, {2300, 2350}, {2650, 3000}}};
  for (ULONG ulChannel = 0; ulChannel < 3; ++ulChannel) {
    std::vector<std::pair<ULONG, ULONG>> got;
    for (ULONG ulFrame = 0; ulFrame < 4000; ++ulFrame) {
      if (buffer[3 * ulFrame + ulChannel] == 0x80) continue;  // silent
      if (!got.empty() && got.back().second == ulFrame) ++got.back().second;
      else got.emplace_back(ulFrame, ulFrame + 1);
    }
    EXPECT_EQ(got, sounding[ulChannel]) << "channel " << ulChannel + 1;
  }
}

}  // namespace
