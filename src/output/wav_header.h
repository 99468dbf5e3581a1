// SPDX-License-Identifier: MIT
#pragma once
// The recording's header as it goes to the file: the 44 bytes of WavHeader,
// or with more than two channels the 68 bytes of WAVE_FORMAT_EXTENSIBLE, in
// which the format chunk grows by its extension (the valid bits per sample,
// the channel mask of the usual WAVE order and the PCM sub-format), so that
// readers know the speaker of each channel.
#include "platform/types.h"

struct WAV_HEADER {
  char achRiff[4] = {'R', 'I', 'F', 'F'};
  ULONG ulRiffSize = 0x000F0024;  // data size + 36
  char achWave[4] = {'W', 'A', 'V', 'E'};
  char achFmt[4] = {'f', 'm', 't', ' '};
  ULONG ulFmtSize = 16;
  USHORT usFormatTag = 1;  // PCM
  USHORT usChannels = 2;
  ULONG ulSamplesPerSec = 192000;
  ULONG ulByteRate = 1536000;
  USHORT usBlockAlign = 8;
  USHORT usBitsPerSample = 32;
  char achData[4] = {'d', 'a', 't', 'a'};
  ULONG ulDataSize = 0x000F0000;
};

// Its fields in the order the file has them; with more than two channels the
// format's extension goes between usBitsPerSample and achData.
extern WAV_HEADER WavHeader;

inline constexpr ULONG kLongestWavHeader = 68;

// The header's bytes for a channel count: 44, or 68 above two channels.
inline constexpr ULONG WavHeaderBytes(ULONG ulChannels) {
  return ulChannels > 2 ? kLongestWavHeader : 44;
}

// Where the header's parts lie for the channel count in WavHeader.
struct WAV_HEADER_FORM {
  ULONG cbHeader;    // 44 or 68
  ULONG ibDataSize;  // the data chunk's size field; the RIFF size is at 4
};
WAV_HEADER_FORM CurrentHeaderForm();

// Takes the format of Settings into WavHeader: channels, rate, sample width
// and the sizes they give, the format tag and chunk size of the form the
// channel count needs, and the channel mask.
void TakeHeaderFormat();

// The zero byte that follows a data chunk of odd size, so that the next
// chunk (or the end) lies on an even offset: 1 or 0 bytes. The RIFF size
// counts it; the data size does not.
inline constexpr ULONG PadBytes(ULONG cbData) { return cbData & 1; }

// Puts the sizes for cbData sample bytes into WavHeader: the data size and
// the RIFF size, which counts everything after its own field, the pad byte too.
void SetHeaderSizes(ULONG cbData);

// Puts the sizes of a stream of unknown length into WavHeader, all ones, as
// other writers to a pipe give them and readers of one take them.
void SetUnknownSizes();

// The header's bytes as the file has them, into pbHeader (kLongestWavHeader
// bytes of room); returns how many.
ULONG HeaderImage(BYTE* pbHeader);
