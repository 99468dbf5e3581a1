// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "records/run_state.h"
#include "records/settings.h"
#include "synth/buffer_fill.h"
#include "synth/frame_encoder.h"
#include "synth/oscillator.h"
#include "synth/walk.h"
#include "tone_settings.h"

namespace {

using Bytes = std::vector<BYTE>;

// Encodes one frame of `value` into a buffer with guard bytes behind it.
Bytes Encode(const TONE& tone, LONG value) {
  SetTone(tone);
  const std::string text = ToneText(tone);
  // The encoder takes its sample from this global, not from an argument, so it has to be set
  // before the call.
  lSample = value;
  Bytes buffer(40, 0xEE);
  // The encoder is told of 32 of the 40 bytes, which is exactly one frame of eight 4-byte samples,
  // the largest in the table. At least 8 guard bytes therefore stay behind even a full frame.
  const FRAME_POSITION after = EncodeFrame(buffer.data(), 32);
  const ULONG cbWritten = static_cast<ULONG>(after.pbWrite - buffer.data());
  EXPECT_EQ(after.cbFree, 32 - cbWritten) << text;
  EXPECT_EQ(EncodedFrameBytes(), cbWritten) << text;
  // The check starts at the end of the frame, not at byte 32, so a stray write into free space
  // that the encoder was allowed to use fails too.
  for (size_t i = cbWritten; i < buffer.size(); ++i) EXPECT_EQ(buffer[i], 0xEE) << text;
  return Bytes(buffer.begin(), buffer.begin() + cbWritten);
}

// Each row gives a tone, a 32-bit sample and the exact bytes of one frame. The low byte of ulBits
// picks the width: 16 gives 2 bytes, 24 gives 3, the values above 24 give 4, and 0, 8 and 12 give
// 1. Bit 0 of bMute and bInvert acts on the first channel and bit 1 on the second; later channels
// stay plain. Mute wins over invert.
TEST(EncodeFrame, TableOfWidthsChannelsMutesAndInverts) {
  const struct {
    TONE tone;
    // Narrow widths keep the top bytes, low byte first. Inverting complements the bits: 0x12345678
    // becomes 0xEDCBA987, or 87 A9 CB ED. A sample of 8 bits is the top byte with its sign bit
    // flipped, so 0x12 is written as 0x92 and silence as 0x80.
    LONG value;
    Bytes bytes;
  } cases[] = {
      {TONE{}, 0x12345678, {0x78, 0x56, 0x34, 0x12, 0x78, 0x56, 0x34, 0x12}},
      {TONE{.ulChannels = 1}, -2, {0xFE, 0xFF, 0xFF, 0xFF}},
      {TONE{.bMute = 1}, 0x12345678, {0, 0, 0, 0, 0x78, 0x56, 0x34, 0x12}},
      {TONE{.bMute = 2}, 0x12345678, {0x78, 0x56, 0x34, 0x12, 0, 0, 0, 0}},
      {TONE{.bMute = 3, .bInvert = 3}, 0x12345678, {0, 0, 0, 0, 0, 0, 0, 0}},
      {TONE{.bInvert = 1}, 0x12345678, {0x87, 0xA9, 0xCB, 0xED, 0x78, 0x56, 0x34, 0x12}},
      {TONE{.bInvert = 2}, 0, {0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}},
      {TONE{.ulBits = 40, .ulChannels = 3}, 1, {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}},  // 4-byte samples, three a frame
      {TONE{.ulBits = 25}, -1, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
      {TONE{.ulBits = 24, .ulChannels = 1}, 0x12345678, {0x56, 0x34, 0x12}},
      {TONE{.ulBits = 24, .ulChannels = 1, .bInvert = 1}, 0x12345678, {0xA9, 0xCB, 0xED}},
      {TONE{.ulBits = 24, .bMute = 2}, -2147483647 - 1, {0x00, 0x00, 0x80, 0, 0, 0}},
      {TONE{.ulBits = 24, .ulChannels = 1}, 0x000000FF, {0, 0, 0}},  // dropped, not rounded
      {TONE{.ulBits = 16, .bMute = 1}, 0x12345678, {0, 0, 0x34, 0x12}},
      {TONE{.ulBits = 16, .ulChannels = 1, .bInvert = 1}, 0, {0xFF, 0xFF}},
      {TONE{.ulBits = 16, .ulChannels = 6}, 0x7FFFFFFF, {0xFF, 0x7F, 0xFF, 0x7F, 0xFF, 0x7F, 0xFF, 0x7F, 0xFF, 0x7F, 0xFF, 0x7F}},
      {TONE{.ulBits = 8, .ulChannels = 8, .bInvert = 2}, 0, {0x80, 0x7F, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80}},
      {TONE{.ulBits = 24, .ulChannels = 3, .bMute = 1}, 0x12345678, {0, 0, 0, 0x56, 0x34, 0x12, 0x56, 0x34, 0x12}},
      {TONE{.ulChannels = 9}, 0, Bytes(32, 0)},  // refused at set-up; the encoder stops at eight
      {TONE{.ulChannels = 264}, 0, Bytes(32, 0)},  // low byte 8
      {TONE{.ulBits = 16, .bInvert = 2}, 0x7FFFFFFF, {0xFF, 0x7F, 0x00, 0x80}},
      {TONE{.ulBits = 8, .ulChannels = 1}, 0, {0x80}},
      {TONE{.ulBits = 8, .ulChannels = 1, .bInvert = 1}, 0, {0x7F}},
      {TONE{.ulBits = 8, .ulChannels = 1, .bMute = 1, .bInvert = 1}, 0, {0x80}},
      {TONE{.ulBits = 8}, 0x7FFFFFFF, {0xFF, 0xFF}},
      {TONE{.ulBits = 8}, -2147483647 - 1, {0x00, 0x00}},
      {TONE{.ulBits = 8, .bInvert = 3}, 0x7FFFFFFF, {0x00, 0x00}},
      {TONE{.ulBits = 12, .ulChannels = 1}, 0x12345678, {0x92}},  // 12 bits write 1-byte samples
      {TONE{.ulBits = 0, .ulChannels = 0}, 0x12345678, {0x92}},
      {TONE{.ulBits = 272, .ulChannels = 1}, 0x12345678, {0x34, 0x12}},  // low byte 16: 16-bit
      {TONE{.ulBits = 280, .ulChannels = 258}, 0x12345678, {0x56, 0x34, 0x12, 0x56, 0x34, 0x12}},  // low bytes 24 and 2
      {TONE{.ulChannels = 256}, 0x12345678, {0x78, 0x56, 0x34, 0x12}},  // low byte 0: one sample
  };
  for (const auto& c : cases) EXPECT_EQ(Encode(c.tone, c.value), c.bytes) << ToneText(c.tone);
}

TEST(EncodeFrame, WritesNothingIntoARemainderSmallerThanAFrame) {
  Settings = SETTINGS{};
  // A sample of -1 would write 0xFF bytes, which cannot be mistaken for the 0xEE guard.
  lSample = -1;
  Bytes buffer(8, 0xEE);
  const FRAME_POSITION after = EncodeFrame(buffer.data(), 7);
  EXPECT_EQ(after.pbWrite, buffer.data());
  // The 7 bytes left are not handed back as free: zero says that no further frame fits, while the
  // write position stays where it was.
  EXPECT_EQ(after.cbFree, 0u);
  EXPECT_EQ(buffer, Bytes(8, 0xEE));
}

// Plays one tone through successive FillBuffer calls of the given sizes in bytes and joins the
// results. The oscillator is set up once, ahead of the loop, so its phase carries from one buffer
// into the next.
Bytes Filled(const TONE& tone, std::vector<ULONG> bufferSizes) {
  SetTone(tone);  // the signal, the fade and the walk of an earlier case are gone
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

// 1200 and 4800 bytes are whole frames for all four tones (8, 2, 6 and 2 bytes a frame), so no
// silent remainder gets between the buffers. At 997 Hz and 44100 frames per second a cycle lasts
// about 44.2 frames, so a cut after 150 frames falls inside a cycle.
TEST(FillBuffer, FramesRunOnAcrossBuffersAsInOneBuffer) {
  for (const TONE& tone : {TONE{.ulRate = 44100, .ulFrequency = 997}, TONE{.ulBits = 16, .ulChannels = 1, .ulRate = 48000, .bWaveform = kWaveTriangle}, TONE{.ulBits = 24, .bWaveform = kWaveSawtooth, .bInvert = 1}, TONE{.ulBits = 8, .ulRate = 8000, .ulFrequency = 3000, .bWaveform = kWaveSquare}}) {
    const Bytes whole = Filled(tone, {4800});
    ASSERT_EQ(Filled(tone, {1200, 1200, 1200, 1200}), whole) << ToneText(tone);
  }
}

TEST(FillBuffer, LeavesARemainderSilent) {
  // 13 bytes hold one 8-byte frame and 5 bytes over. At frequency 0 the square stands at its
  // lowest value, 0x80000000, so the frame differs from the zeros of the remainder.
  const Bytes wide = Filled(TONE{.ulFrequency = 0, .bWaveform = kWaveSquare}, {13});
  EXPECT_EQ(Bytes(wide.begin() + 8, wide.end()), Bytes(5, 0x00));
  EXPECT_EQ(Bytes(wide.begin(), wide.begin() + 4), (Bytes{0x00, 0x00, 0x00, 0x80}));
  // Two 2-byte frames at the lowest level, 0x00, then one byte over, which must be 0x80 because
  // 8-bit samples are unsigned.
  const Bytes narrow = Filled(TONE{.ulBits = 8, .ulFrequency = 0, .bWaveform = kWaveSquare}, {5});
  EXPECT_EQ(narrow, (Bytes{0x00, 0x00, 0x00, 0x00, 0x80}));
  // A 6-byte frame does not fit into 5 bytes, so the whole buffer is remainder.
  EXPECT_EQ(Filled(TONE{.ulBits = 24, .ulFrequency = 0, .bWaveform = kWaveSquare}, {5}), Bytes(5, 0x00));
}

// Which channels sound in each frame of a walk over three channels at 1000
// frames per second, turns of 1000 frames: channel n's turn opens with n
// pips of 50 frames, 150 frames apart, then the tone from frame 150 n + 200
// of the turn to its end.
TEST(FillBuffer, WalksTheChannelsWithTheirPipsInOrderAndRoundAgain) {
  SetTone(TONE{.ulBits = 8, .ulChannels = 3, .ulRate = 1000, .ulFrequency = 0, .bWaveform = kWaveSquare});  // a standing square: every frame sounds low
  // This has to follow SetTone, which clears the walk, and precede SetUpWalk.
  Settings.ulWalkFrames = 1000;
  SetUpOscillator();
  SetUpWalk();
  Bytes buffer(3 * 4000);
  // Fills of 250 frames cut each turn into four, so the place within the turn has to survive from
  // call to call. The fourth turn shows the first channel coming round again.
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
      // A frame that directly follows the last run extends it; otherwise a new run [frame, frame +
      // 1) opens. For the second channel, frames 1000 to 1049 grow into {1000, 1050}, and frame
      // 1150 opens the next.
      if (!got.empty() && got.back().second == ulFrame) ++got.back().second;
      else got.emplace_back(ulFrame, ulFrame + 1);
    }
    EXPECT_EQ(got, sounding[ulChannel]) << "channel " << ulChannel + 1;
  }
}

}  // namespace
