#include "synth/frame_encoder.h"

#include "control/settings.h"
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

}  // namespace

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
