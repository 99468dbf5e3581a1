// SPDX-License-Identifier: MIT
#include "output/float_wav.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// Writes a header whose sizes are worked out beforehand from the value count, then draws the
// values from the caller's fill block by block and stores them as little-endian bytes. The file is
// thus written front to back, without seeking.
constexpr ULONG kHeaderBytes = 58;  // RIFF 12, fmt 8 + 18, fact 8 + 4, data 8
constexpr ULONG kBlockValues = 65536;

// Shifting takes the lowest byte first whatever the host's byte order: 18 in 4 bytes becomes 18,
// 0, 0, 0.
void PutLittle(std::vector<BYTE>& bytes, ULONG ulValue, int cBytes) {
  for (int i = 0; i < cBytes; ++i) bytes.push_back(static_cast<BYTE>(ulValue >> (8 * i)));
}
void PutTag(std::vector<BYTE>& bytes, const char* pszTag) {
  bytes.insert(bytes.end(), pszTag, pszTag + 4);
}

std::vector<BYTE> Header(ULONG ulRate, ULONG cValues) {
  std::vector<BYTE> bytes;
  PutTag(bytes, "RIFF");
  // The RIFF size leaves out its own tag and size field: 100 values give 58 - 8 + 400 = 450.
  PutLittle(bytes, kHeaderBytes - 8 + cValues * 4, 4);
  PutTag(bytes, "WAVE");
  PutTag(bytes, "fmt ");
  PutLittle(bytes, 18, 4);
  PutLittle(bytes, 3, 2);  // WAVE_FORMAT_IEEE_FLOAT
  PutLittle(bytes, 1, 2);
  PutLittle(bytes, ulRate, 4);
  PutLittle(bytes, ulRate * 4, 4);
  PutLittle(bytes, 4, 2);
  PutLittle(bytes, 32, 2);
  PutLittle(bytes, 0, 2);
  PutTag(bytes, "fact");
  PutLittle(bytes, 4, 4);
  PutLittle(bytes, cValues, 4);
  PutTag(bytes, "data");
  PutLittle(bytes, cValues * 4, 4);
  return bytes;
}

}  // namespace

std::string WriteFloatWav(const char* pszPath, ULONG ulRate, ULONGLONG cValues,
                          const FloatFill& fill) {
  // At most 1073741809 values pass, so the header's 32-bit sizes cannot wrap.
  if (cValues > (0xFFFFFFFFull - kHeaderBytes) / 4) return "longer than a WAV file holds";
  const auto close = [](std::FILE* file) { std::fclose(file); };
  std::unique_ptr<std::FILE, decltype(close)> file(std::fopen(pszPath, "wb"), close);
  if (!file) return std::strerror(errno);
  const std::vector<BYTE> header = Header(ulRate, static_cast<ULONG>(cValues));
  bool bWritten = std::fwrite(header.data(), 1, header.size(), file.get()) == header.size();
  std::vector<float> values(kBlockValues);
  std::vector<BYTE> bytes(kBlockValues * 4);
  for (ULONGLONG ullFirst = 0; bWritten && ullFirst < cValues; ullFirst += kBlockValues) {
    // The last block may be short: 70000 values go out as 65536 and 4464.
    const ULONG c = static_cast<ULONG>(std::min<ULONGLONG>(kBlockValues, cValues - ullFirst));
    fill(ullFirst, values.data(), c);
    for (ULONG i = 0; i < c; ++i) {
      ULONG ulBits = 0;
      std::memcpy(&ulBits, &values[i], 4);
      for (int b = 0; b < 4; ++b) bytes[4 * i + b] = static_cast<BYTE>(ulBits >> (8 * b));
    }
    bWritten = std::fwrite(bytes.data(), 1, 4 * c, file.get()) == 4 * c;
  }
  if (!bWritten) return std::strerror(errno);
  // release() keeps the deleter from closing the file a second time; buffered bytes may fail to
  // reach the disk only here, so the result counts.
  if (std::fclose(file.release()) != 0) return std::strerror(errno);
  return "";
}
