// SPDX-License-Identifier: MIT
#include "synth/frame_encoder.h"

#include <bit>
#include <cstring>

#include "records/settings.h"
#include "synth/oscillator.h"

namespace {

// Bytes per sample, from the low byte of the bit count: only 16, 24 and
// values above 24 select the wider forms.
ULONG SampleBytes() {
  const BYTE bBits = static_cast<BYTE>(Settings.ulBitsPerSample);
  if (bBits > 24) return 4;
  if (bBits == 24) return 3;
  if (bBits == 16) return 2;
  return 1;
}

// One or two samples per frame, from the low byte of the channel count.
ULONG SamplesPerFrame() { return static_cast<BYTE>(Settings.ulChannels) >= 2 ? 2 : 1; }

// The sample of the given width for x, muted or inverted as the channel's
// bits say. Narrower widths keep the top bits; 8-bit is offset by half scale.
ULONG ChannelSample(ULONG x, ULONG cbSample, BYTE bChannelBit) {
  if (Settings.bMuteMask & bChannelBit) return cbSample == 1 ? 0x80 : 0;
  const ULONG ulSample = cbSample == 1 ? ((x >> 24) + 0x80) & 0xFF : x >> (32 - 8 * cbSample);
  return (Settings.bInvertMask & bChannelBit) ? ~ulSample : ulSample;
}

// One loop per width and channel count, so nothing about the layout is
// decided per frame. A frame is put together in one integer and stored with
// one copy of its bytes, low byte first.
static_assert(std::endian::native == std::endian::little, "frames are stored as host integers");

template <ULONG cbSample, ULONG cSamples>
BYTE* WriteFrames(const FRAME_LAYOUT& layout, const LONG* plValues, ULONG cFrames,
                  BYTE* pbWrite) {
  constexpr ULONG cbFrame = cbSample * cSamples;
  const ULONGLONG ullKeep = layout.ullKeep;
  const ULONGLONG ullFlip = layout.ullFlip;
  ULONG ulFrame = 0;
  if constexpr (cbFrame == 8) {
    // Two whole values a frame, in groups of a fixed size that the compiler
    // vectorises.
    constexpr ULONG kGroup = 8;
    const ULONG ulKeep0 = static_cast<ULONG>(ullKeep), ulKeep1 = static_cast<ULONG>(ullKeep >> 32);
    const ULONG ulFlip0 = static_cast<ULONG>(ullFlip), ulFlip1 = static_cast<ULONG>(ullFlip >> 32);
    for (; ulFrame + kGroup <= cFrames; ulFrame += kGroup) {
      const LONG* plGroup = plValues + ulFrame;
      ULONG aulSamples[2 * kGroup];
      for (ULONG j = 0; j < kGroup; ++j) {
        const ULONG x = static_cast<ULONG>(plGroup[j]);
        aulSamples[2 * j] = (x & ulKeep0) ^ ulFlip0;
        aulSamples[2 * j + 1] = (x & ulKeep1) ^ ulFlip1;
      }
      std::memcpy(pbWrite + ulFrame * cbFrame, aulSamples, sizeof aulSamples);
    }
  }
  for (; ulFrame < cFrames; ++ulFrame) {
    // Narrower widths keep the top bits, dropping the rest.
    const ULONGLONG ullTop = static_cast<ULONG>(plValues[ulFrame]) >> (32 - 8 * cbSample);
    const ULONGLONG ullSamples = cSamples == 2 ? ullTop | ullTop << (8 * cbSample) : ullTop;
    const ULONGLONG ullFrame = (ullSamples & ullKeep) ^ ullFlip;
    std::memcpy(pbWrite + ulFrame * cbFrame, &ullFrame, cbFrame);
  }
  return pbWrite + cFrames * cbFrame;
}

template <ULONG cSamples>
auto WriterFor(ULONG cbSample) {
  switch (cbSample) {
    case 4: return WriteFrames<4, cSamples>;
    case 3: return WriteFrames<3, cSamples>;
    case 2: return WriteFrames<2, cSamples>;
    default: return WriteFrames<1, cSamples>;
  }
}

}  // namespace

FRAME_LAYOUT CurrentFrameLayout() {
  FRAME_LAYOUT layout{};
  layout.cbSample = SampleBytes();
  layout.cSamples = SamplesPerFrame();
  const ULONG ulWidthBits = layout.cbSample == 4 ? 0xFFFFFFFF : (1u << (8 * layout.cbSample)) - 1;
  // 8-bit samples are offset by half scale: adding 0x80 modulo 256 flips the top bit.
  const ULONG ulOffset = layout.cbSample == 1 ? 0x80 : 0;
  for (ULONG ulChannel = 0; ulChannel < layout.cSamples; ++ulChannel) {
    const BYTE bChannelBit = static_cast<BYTE>(1u << ulChannel);
    const bool bMuted = Settings.bMuteMask & bChannelBit;
    const bool bInverted = Settings.bInvertMask & bChannelBit;
    // Muted is silent whatever the invert bit says.
    const ULONGLONG ullKeep = bMuted ? 0 : ulWidthBits;
    const ULONGLONG ullFlip = ulOffset ^ (bInverted && !bMuted ? ulWidthBits : 0);
    layout.ullKeep |= ullKeep << (8 * layout.cbSample * ulChannel);
    layout.ullFlip |= ullFlip << (8 * layout.cbSample * ulChannel);
  }
  layout.pfnWriteFrames = layout.cSamples == 2 ? WriterFor<2>(layout.cbSample)
                                               : WriterFor<1>(layout.cbSample);
  return layout;
}

ULONG EncodedFrameBytes() { return SampleBytes() * SamplesPerFrame(); }

BYTE SilentByte() { return SampleBytes() == 1 ? 0x80 : 0; }

FRAME_POSITION EncodeFrame(BYTE* pbWrite, ULONG cbFree) {
  const ULONG cbSample = SampleBytes();
  const ULONG cSamples = SamplesPerFrame();
  if (cbFree < cbSample * cSamples) return {pbWrite, 0};
  for (ULONG ulChannel = 0; ulChannel < cSamples; ++ulChannel) {
    const ULONG ulSample =
        ChannelSample(static_cast<ULONG>(lSample), cbSample, static_cast<BYTE>(1u << ulChannel));
    for (ULONG i = 0; i < cbSample; ++i) *pbWrite++ = static_cast<BYTE>(ulSample >> (8 * i));
  }
  return {pbWrite, cbFree - cbSample * cSamples};
}
