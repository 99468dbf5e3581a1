// SPDX-License-Identifier: MIT
#include "platform/alsa/sample_repack.h"

// Converts samples by copying bytes at fixed positions, so the result does not depend on the
// host's byte order. RepackSamples and UnpackSamples must mirror each other case by case, and the
// container strides in both must agree with DeviceSampleBytes, from which RepackingPort sizes its
// scratch buffer.
ULONG DeviceSampleBytes(Repacking repacking) {
  switch (repacking) {
    case Repacking::kPacked24InLow:
    case Repacking::kPacked24InHigh:
    case Repacking::kSigned16InHigh:
      return 4;
    case Repacking::kUnsigned8InHigh:
      return 2;
    case Repacking::kNone:
      break;
  }
  return 0;
}

const char* ContainerName(Repacking repacking) {
  switch (repacking) {
    case Repacking::kPacked24InLow:
      return "S24_LE";
    case Repacking::kPacked24InHigh:
    case Repacking::kSigned16InHigh:
      return "S32_LE";
    case Repacking::kUnsigned8InHigh:
      return "S16_LE";
    case Repacking::kNone:
      break;
  }
  return "";
}

void RepackSamples(Repacking repacking, const BYTE* in, BYTE* out, std::size_t samples) {
  switch (repacking) {
    case Repacking::kPacked24InLow:
      for (std::size_t i = 0; i < samples; ++i, in += 3, out += 4) {
        out[0] = in[0];
        out[1] = in[1];
        out[2] = in[2];
        // The top byte repeats the sign bit: 00 00 80 (-8388608) becomes 00 00 80 FF, while FF FF
        // 7F (8388607) gets 00.
        out[3] = (in[2] & 0x80) != 0 ? 0xFF : 0x00;
      }
      break;
    case Repacking::kPacked24InHigh:
      for (std::size_t i = 0; i < samples; ++i, in += 3, out += 4) {
        // The sample lands 8 bits up, so 1 becomes 256 and its sign bit is already the
        // container's.
        out[0] = 0;
        out[1] = in[0];
        out[2] = in[1];
        out[3] = in[2];
      }
      break;
    case Repacking::kSigned16InHigh:
      for (std::size_t i = 0; i < samples; ++i, in += 2, out += 4) {
        out[0] = 0;
        out[1] = 0;
        out[2] = in[0];
        out[3] = in[1];
      }
      break;
    case Repacking::kUnsigned8InHigh:
      // The offset binary top bit flipped is the same value in two's complement.
      for (std::size_t i = 0; i < samples; ++i, ++in, out += 2) {
        out[0] = 0;
        // 0x80, the midpoint, becomes 0; 0x00 becomes 0x80, which as the top byte means -32768.
        out[1] = static_cast<BYTE>(*in ^ 0x80);
      }
      break;
    // Nothing is written to out here, so with kNone the caller has to use its input directly.
    case Repacking::kNone:
      break;
  }
}

void UnpackSamples(Repacking repacking, const BYTE* in, BYTE* out, std::size_t samples) {
  switch (repacking) {
    case Repacking::kPacked24InLow:
      for (std::size_t i = 0; i < samples; ++i, in += 4, out += 3) {
        out[0] = in[0];
        out[1] = in[1];
        out[2] = in[2];
      }
      break;
    case Repacking::kPacked24InHigh:
      for (std::size_t i = 0; i < samples; ++i, in += 4, out += 3) {
        out[0] = in[1];
        out[1] = in[2];
        out[2] = in[3];
      }
      break;
    case Repacking::kSigned16InHigh:
      for (std::size_t i = 0; i < samples; ++i, in += 4, out += 2) {
        // The low bytes are cut off without rounding: 0x1234FFFF gives 0x1234.
        out[0] = in[2];
        out[1] = in[3];
      }
      break;
    case Repacking::kUnsigned8InHigh:
      for (std::size_t i = 0; i < samples; ++i, in += 2, ++out) {
        *out = static_cast<BYTE>(in[1] ^ 0x80);
      }
      break;
    case Repacking::kNone:
      break;
  }
}
