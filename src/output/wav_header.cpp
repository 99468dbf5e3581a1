// SPDX-License-Identifier: MIT
#include "output/wav_header.h"

#include <bit>
#include <cstddef>
#include <cstring>

#include "records/run_state.h"
#include "records/settings.h"
#include "records/speakers.h"

// The header goes to the file as it lies in memory.
static_assert(std::endian::native == std::endian::little, "the header is written little-endian");
// These sizes and offsets prove that the compiler put no padding in the record, which HeaderImage
// copies byte for byte.
static_assert(sizeof(WAV_HEADER) == 44);
static_assert(offsetof(WAV_HEADER, usChannels) == 22 && offsetof(WAV_HEADER, ulDataSize) == 40);

// The one header record, shared by all who write a WAV header; TakeHeaderFormat and the size
// setters fill it, and HeaderImage turns it into file bytes.
constinit WAV_HEADER WavHeader;

namespace {

constexpr USHORT kFormatPcm = 1;
constexpr USHORT kFormatExtensible = 0xFFFE;

// What WAVE_FORMAT_EXTENSIBLE adds to the format chunk.
struct WAV_FORMAT_EXTENSION {
  // 2 bytes of valid bits, 4 of channel mask and 16 of subformat make 22.
  USHORT cbExtension = 22;  // the bytes that follow
  USHORT usValidBitsPerSample = 32;
  ULONG ulChannelMask = 0;
  // KSDATAFORMAT_SUBTYPE_PCM: 00000001-0000-0010-8000-00AA00389B71.
  BYTE abSubFormat[16] = {0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00,
                          0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
};
static_assert(sizeof(WAV_FORMAT_EXTENSION) == 24);

// The fields up to the data chunk, and the data chunk's name and size.
constexpr ULONG kFormatFieldsEnd = offsetof(WAV_HEADER, achData);
// 36 + 24 + 8 = 68.
static_assert(kFormatFieldsEnd + sizeof(WAV_FORMAT_EXTENSION) + 8 == kLongestWavHeader);

constinit WAV_FORMAT_EXTENSION WavExtension;
const RunState kWavHeaderState{WavHeader, WavExtension};

bool Extensible() { return WavHeader.usFormatTag == kFormatExtensible; }

}  // namespace

WAV_HEADER_FORM CurrentHeaderForm() {
  if (!Extensible()) return {sizeof(WAV_HEADER), offsetof(WAV_HEADER, ulDataSize)};
  // The data size is the last field of the long header too, so it lies at 68 - 4 = 64.
  return {kLongestWavHeader, kLongestWavHeader - 4};
}

void TakeHeaderFormat() {
  WavHeader.usChannels = static_cast<USHORT>(Settings.ulChannels);
  WavHeader.ulSamplesPerSec = Settings.ulSamplesPerSec;
  WavHeader.ulByteRate = Settings.ulByteRate;
  WavHeader.usBlockAlign = Settings.usBlockAlign;
  WavHeader.usBitsPerSample = static_cast<USHORT>(Settings.ulBitsPerSample);
  const bool bExtensible = WavHeaderBytes(Settings.ulChannels) == kLongestWavHeader;
  WavHeader.usFormatTag = bExtensible ? kFormatExtensible : kFormatPcm;
  // 16 bytes of plain format fields, and 16 + 24 = 40 with the extension.
  WavHeader.ulFmtSize = bExtensible ? 16 + sizeof(WAV_FORMAT_EXTENSION) : 16;
  WavExtension.usValidBitsPerSample = static_cast<USHORT>(Settings.ulBitsPerSample);
  WavExtension.ulChannelMask = WaveChannelMask(Settings.ulChannels);
  // This must come after the format tag is set, since the RIFF size depends on the header form
  // that the tag selects.
  SetHeaderSizes(WavHeader.ulDataSize);  // the placeholder sizes, in this form
}

void SetHeaderSizes(ULONG cbData) {
  WavHeader.ulDataSize = cbData;
  // The RIFF size leaves out its own name and size field, 8 bytes, but counts the pad byte: 5 data
  // bytes behind a 44-byte header give 5 + 1 + 44 - 8 = 42.
  WavHeader.ulRiffSize = cbData + PadBytes(cbData) + CurrentHeaderForm().cbHeader - 8;
}

void SetUnknownSizes() {
  // Set directly, because the sum in SetHeaderSizes would wrap round to a small RIFF size.
  WavHeader.ulDataSize = 0xFFFFFFFF;
  WavHeader.ulRiffSize = 0xFFFFFFFF;
}

// pbHeader must have room for kLongestWavHeader bytes when the long form is in use; the return
// value is the length to write.
ULONG HeaderImage(BYTE* pbHeader) {
  const auto* pbFields = reinterpret_cast<const BYTE*>(&WavHeader);
  if (!Extensible()) {
    std::memcpy(pbHeader, pbFields, sizeof WavHeader);
    return sizeof WavHeader;
  }
  // The extension belongs to the format chunk, so it is placed between the record's first 36 bytes
  // and its last 8.
  std::memcpy(pbHeader, pbFields, kFormatFieldsEnd);
  std::memcpy(pbHeader + kFormatFieldsEnd, &WavExtension, sizeof WavExtension);
  std::memcpy(pbHeader + kFormatFieldsEnd + sizeof WavExtension, pbFields + kFormatFieldsEnd,
              sizeof WavHeader - kFormatFieldsEnd);
  return kLongestWavHeader;
}
