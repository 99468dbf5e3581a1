// SPDX-License-Identifier: MIT
#include "synth/frame_encoder.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>

#include "records/settings.h"
#include "synth/oscillator.h"
#include "synth/walk.h"

namespace {

ULONG SampleBytes() { return SampleBytesOf(Settings.ulBitsPerSample); }

// The sample of the given width for x, muted or inverted as the channel's
// bits say, silent where the channel is not audible. Narrower widths keep the
// top bits; 8-bit is offset by half scale.
ULONG ChannelSample(ULONG x, ULONG cbSample, BYTE bChannelBit, BYTE bAudible) {
  if ((Settings.bMuteMask | ~bAudible) & bChannelBit) return cbSample == 1 ? 0x80 : 0;
  const ULONG ulSample = cbSample == 1 ? ((x >> 24) + 0x80) & 0xFF : x >> (32 - 8 * cbSample);
  return (Settings.bInvertMask & bChannelBit) ? ~ulSample : ulSample;
}

// One loop per width and channel count, so nothing about the layout is
// decided per frame. Samples are stored as host integers, low byte first.
static_assert(std::endian::native == std::endian::little, "frames are stored as host integers");

// Frames of up to 8 bytes are put together in one integer and stored with one
// copy of their bytes.
template <ULONG cbSample, ULONG cSamples>
BYTE* WriteNarrowFrames(const FRAME_LAYOUT& layout, const LONG* plValues, ULONG cFrames,
                        BYTE* pbWrite) {
  constexpr ULONG cbFrame = cbSample * cSamples;
  static_assert(cbFrame <= 8);
  ULONGLONG ullKeep = 0, ullFlip = 0, ullSpread = 0;
  for (ULONG ulChannel = 0; ulChannel < cSamples; ++ulChannel) {
    ullKeep |= ULONGLONG{layout.aulKeep[ulChannel]} << (8 * cbSample * ulChannel);
    ullFlip |= ULONGLONG{layout.aulFlip[ulChannel]} << (8 * cbSample * ulChannel);
    ullSpread |= 1ULL << (8 * cbSample * ulChannel);
  }
  ULONG ulFrame = 0;
  if constexpr (cbSample == 4 && cSamples == 2) {
    // Two whole values a frame, in groups of a fixed size that the compiler
    // vectorises.
    constexpr ULONG kGroup = 8;
    const ULONG ulKeep0 = layout.aulKeep[0], ulKeep1 = layout.aulKeep[1];
    const ULONG ulFlip0 = layout.aulFlip[0], ulFlip1 = layout.aulFlip[1];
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
    // Narrower widths keep the top bits, dropping the rest; the sample is
    // repeated in every channel's place (the spread has no carries).
    const ULONGLONG ullTop = static_cast<ULONG>(plValues[ulFrame]) >> (32 - 8 * cbSample);
    const ULONGLONG ullFrame = ((ullTop * ullSpread) & ullKeep) ^ ullFlip;
    std::memcpy(pbWrite + ulFrame * cbFrame, &ullFrame, cbFrame);
  }
  return pbWrite + cFrames * cbFrame;
}

// The value of channel c in frame f of values cPerFrame a frame: 1, the
// same for every channel, or one for each.
template <ULONG cPerFrame>
LONG ValueAt(const LONG* plValues, ULONG f, ULONG c) {
  return plValues[f * cPerFrame + (cPerFrame == 1 ? 0 : c)];
}

// Wider frames of 1, 2 or 4-byte samples: a group of frames is put together
// in an array of samples, which the compiler vectorises, and copied at once.
template <ULONG cbSample, ULONG cSamples>
BYTE* WriteWideFrames(const FRAME_LAYOUT& layout, const LONG* plValues, ULONG cFrames,
                      BYTE* pbWrite) {
  using Sample = std::conditional_t<cbSample == 4, std::uint32_t,
                                    std::conditional_t<cbSample == 2, std::uint16_t, std::uint8_t>>;
  constexpr ULONG cbFrame = cbSample * cSamples;
  constexpr ULONG kGroup = 8;
  Sample aKeep[cSamples], aFlip[cSamples];
  for (ULONG ulChannel = 0; ulChannel < cSamples; ++ulChannel) {
    aKeep[ulChannel] = static_cast<Sample>(layout.aulKeep[ulChannel]);
    aFlip[ulChannel] = static_cast<Sample>(layout.aulFlip[ulChannel]);
  }
  ULONG ulFrame = 0;
  Sample aSamples[cSamples * kGroup];
  const auto put = [&](ULONG cInGroup) {
    for (ULONG j = 0; j < cInGroup; ++j) {
      const auto top = static_cast<Sample>(static_cast<ULONG>(plValues[ulFrame + j]) >>
                                           (32 - 8 * cbSample));
      for (ULONG c = 0; c < cSamples; ++c) {
        aSamples[j * cSamples + c] = static_cast<Sample>((top & aKeep[c]) ^ aFlip[c]);
      }
    }
    std::memcpy(pbWrite + ulFrame * cbFrame, aSamples, cInGroup * cbFrame);
  };
  for (; ulFrame + kGroup <= cFrames; ulFrame += kGroup) put(kGroup);
  if (ulFrame < cFrames) put(cFrames - ulFrame);
  return pbWrite + cFrames * cbFrame;
}

// Wider frames of 3-byte samples: each sample is stored as 4 bytes, the next
// one written over the fourth, and the frame copied without the last one's.
template <ULONG cSamples, ULONG cPerFrame>
BYTE* WritePackedFrames(const FRAME_LAYOUT& layout, const LONG* plValues, ULONG cFrames,
                        BYTE* pbWrite) {
  constexpr ULONG cbFrame = 3 * cSamples;
  BYTE abFrame[cbFrame + 1];
  for (ULONG ulFrame = 0; ulFrame < cFrames; ++ulFrame) {
    for (ULONG c = 0; c < cSamples; ++c) {
      const ULONG ulTop = static_cast<ULONG>(ValueAt<cPerFrame>(plValues, ulFrame, c)) >> 8;
      const ULONG ulSample = (ulTop & layout.aulKeep[c]) ^ layout.aulFlip[c];
      std::memcpy(abFrame + 3 * c, &ulSample, 4);
    }
    std::memcpy(pbWrite + ulFrame * cbFrame, abFrame, cbFrame);
  }
  return pbWrite + cFrames * cbFrame;
}

template <ULONG cbSample, ULONG cSamples>
constexpr auto kWriter = [] {
  if constexpr (cbSample * cSamples <= 8) return WriteNarrowFrames<cbSample, cSamples>;
  else if constexpr (cbSample == 3) return WritePackedFrames<cSamples, 1>;
  else return WriteWideFrames<cbSample, cSamples>;
}();

// Frames of 1, 2 or 4-byte samples from a value for each channel: the masks
// laid out over a group of frames, so that each sample of the group is its
// value's top bytes masked by its own, a loop the compiler vectorises.
template <ULONG cbSample, ULONG cSamples>
BYTE* WriteChannelFrames(const FRAME_LAYOUT& layout, const LONG* plValues, ULONG cFrames,
                         BYTE* pbWrite) {
  using Sample = std::conditional_t<cbSample == 4, std::uint32_t,
                                    std::conditional_t<cbSample == 2, std::uint16_t, std::uint8_t>>;
  constexpr ULONG kGroup = 16, cPerGroup = kGroup * cSamples;
  Sample aKeep[cPerGroup], aFlip[cPerGroup], aSamples[cPerGroup];
  for (ULONG i = 0; i < cPerGroup; ++i) {
    aKeep[i] = static_cast<Sample>(layout.aulKeep[i % cSamples]);
    aFlip[i] = static_cast<Sample>(layout.aulFlip[i % cSamples]);
  }
  ULONG ulFrame = 0;
  const auto put = [&](ULONG cInGroup) {
    const LONG* const plGroup = plValues + ulFrame * cSamples;
    for (ULONG i = 0; i < cInGroup * cSamples; ++i) {
      const auto top = static_cast<Sample>(static_cast<ULONG>(plGroup[i]) >> (32 - 8 * cbSample));
      aSamples[i] = static_cast<Sample>((top & aKeep[i]) ^ aFlip[i]);
    }
    std::memcpy(pbWrite + ulFrame * cSamples * cbSample, aSamples, cInGroup * cSamples * cbSample);
  };
  for (; ulFrame + kGroup <= cFrames; ulFrame += kGroup) put(kGroup);
  if (ulFrame < cFrames) put(cFrames - ulFrame);
  return pbWrite + cFrames * cSamples * cbSample;
}

template <ULONG cbSample, ULONG cSamples>
constexpr auto kChannelWriter = [] {
  if constexpr (cbSample == 3) return WritePackedFrames<cSamples, cSamples>;
  else return WriteChannelFrames<cbSample, cSamples>;
}();

// The writer of the width and count from a table of them, kWriter's or kChannelWriter's.
template <template <ULONG, ULONG> class Table, ULONG cSamples>
auto WriterFor(ULONG cbSample) {
  switch (cbSample) {
    case 4: return Table<4, cSamples>::value;
    case 3: return Table<3, cSamples>::value;
    case 2: return Table<2, cSamples>::value;
    default: return Table<1, cSamples>::value;
  }
}

template <template <ULONG, ULONG> class Table, ULONG... cCounts>
auto WriterFor(ULONG cbSample, ULONG cSamples, std::integer_sequence<ULONG, cCounts...>) {
  decltype(WriterFor<Table, 1>(cbSample)) writer = nullptr;
  ((writer = cSamples == cCounts + 1 ? WriterFor<Table, cCounts + 1>(cbSample) : writer), ...);
  return writer;
}

template <ULONG cbSample, ULONG cSamples>
struct OneValueWriters {
  static constexpr auto value = kWriter<cbSample, cSamples>;
};
template <ULONG cbSample, ULONG cSamples>
struct ChannelValueWriters {
  static constexpr auto value = kChannelWriter<cbSample, cSamples>;
};

}  // namespace

FRAME_LAYOUT CurrentFrameLayout() {
  FRAME_LAYOUT layout{};
  layout.cbSample = SampleBytes();
  layout.cSamples = EncodedFrameSamples();
  const ULONG ulWidthBits = layout.cbSample == 4 ? 0xFFFFFFFF : (1u << (8 * layout.cbSample)) - 1;
  // 8-bit samples are offset by half scale: adding 0x80 modulo 256 flips the top bit.
  const ULONG ulOffset = layout.cbSample == 1 ? 0x80 : 0;
  for (ULONG ulChannel = 0; ulChannel < layout.cSamples; ++ulChannel) {
    const BYTE bChannelBit = static_cast<BYTE>(1u << ulChannel);
    const bool bMuted = Settings.bMuteMask & bChannelBit;
    const bool bInverted = Settings.bInvertMask & bChannelBit;
    // Muted is silent whatever the invert bit says.
    layout.aulKeep[ulChannel] = bMuted ? 0 : ulWidthBits;
    layout.aulFlip[ulChannel] = ulOffset ^ (bInverted && !bMuted ? ulWidthBits : 0);
  }
  constexpr auto kCounts = std::make_integer_sequence<ULONG, kMaxChannels>{};
  layout.pfnWriteFrames = WriterFor<OneValueWriters>(layout.cbSample, layout.cSamples, kCounts);
  layout.pfnWriteChannelFrames =
      WriterFor<ChannelValueWriters>(layout.cbSample, layout.cSamples, kCounts);
  return layout;
}

FRAME_LAYOUT SilencedExcept(FRAME_LAYOUT layout, BYTE bAudible) {
  const ULONG ulSilent = layout.cbSample == 1 ? 0x80 : 0;
  for (ULONG ulChannel = 0; ulChannel < layout.cSamples; ++ulChannel) {
    if ((bAudible >> ulChannel & 1) != 0) continue;
    layout.aulKeep[ulChannel] = 0;
    layout.aulFlip[ulChannel] = ulSilent;
  }
  return layout;
}

ULONG EncodedFrameSamples() { return FrameSamplesOf(Settings.ulChannels); }

ULONG EncodedFrameBytes() { return SampleBytes() * EncodedFrameSamples(); }

BYTE SilentByte() { return SampleBytes() == 1 ? 0x80 : 0; }

FRAME_POSITION EncodeFrame(BYTE* pbWrite, ULONG cbFree) {
  const ULONG cbSample = SampleBytes();
  const ULONG cSamples = EncodedFrameSamples();
  if (cbFree < cbSample * cSamples) return {pbWrite, 0};
  const BYTE bAudible = CurrentWalkGate().bAudible;
  const bool bPerChannel = ValuesPerFrame() > 1;
  for (ULONG ulChannel = 0; ulChannel < cSamples; ++ulChannel) {
    const LONG lValue = bPerChannel ? alSamples[ulChannel] : lSample;
    const ULONG ulSample = ChannelSample(static_cast<ULONG>(lValue), cbSample,
                                         static_cast<BYTE>(1u << ulChannel), bAudible);
    for (ULONG i = 0; i < cbSample; ++i) *pbWrite++ = static_cast<BYTE>(ulSample >> (8 * i));
  }
  return {pbWrite, cbFree - cbSample * cSamples};
}
