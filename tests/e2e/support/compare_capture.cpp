// SPDX-License-Identifier: MIT
// Checks that a capture of what was played holds a recording's samples bit for
// bit: compare_capture <test.wav> <capture.raw> <frame bytes> <max missing frames>
// The capture may have silence around the tone and may lack up to <max missing
// frames> of the recording's first sounding frames (0: none may be missing;
// silent frames before them cannot be told from the silence around them);
// every frame after the first one it caught must be there, in order, unchanged.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

std::vector<unsigned char> ReadAll(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: compare_capture <test.wav> <capture.raw> <frame bytes> <max missing frames>\n");
    return 2;
  }
  const std::vector<unsigned char> wav = ReadAll(argv[1]);
  const std::vector<unsigned char> capture = ReadAll(argv[2]);
  const size_t frame = std::strtoul(argv[3], nullptr, 10);
  const size_t maxMissing = std::strtoul(argv[4], nullptr, 10);
  // 44 bytes of header, 68 for WAVE_FORMAT_EXTENSIBLE (format tag 0xFFFE).
  const size_t header = wav.size() > 21 && wav[20] == 0xFE && wav[21] == 0xFF ? 68 : 44;
  if (wav.size() <= header || frame == 0) {
    std::fprintf(stderr, "no samples in %s\n", argv[1]);
    return 1;
  }
  const unsigned char* played = wav.data() + header;
  const size_t playedFrames = (wav.size() - header) / frame;
  const size_t capturedFrames = capture.size() / frame;

  // The first captured frame that is not silent.
  size_t first = 0;
  auto silent = [&](size_t i) {
    return std::all_of(&capture[i * frame], &capture[(i + 1) * frame], [](unsigned char b) { return b == 0; });
  };
  while (first < capturedFrames && silent(first)) ++first;
  if (first == capturedFrames) {
    std::fprintf(stderr, "the capture holds only silence (%zu frames)\n", capturedFrames);
    return 1;
  }
  // The recording's first sounding frame: the capture cannot hold those before it.
  size_t lead = 0;
  auto silentPlayed = [&](size_t i) {
    return std::all_of(played + i * frame, played + (i + 1) * frame, [](unsigned char b) { return b == 0; });
  };
  while (lead < playedFrames && silentPlayed(lead)) ++lead;
  // Where it stands in the recording: 64 frames must agree.
  const size_t probe = 64;
  size_t offset = lead;
  for (; offset <= lead + maxMissing && offset + probe <= playedFrames; ++offset) {
    if (first + probe <= capturedFrames &&
        std::memcmp(played + offset * frame, &capture[first * frame], probe * frame) == 0)
      break;
  }
  if (offset > lead + maxMissing || offset + probe > playedFrames) {
    std::fprintf(stderr, "the capture's first sound is not among the first %zu sounding frames recorded\n",
                 maxMissing + 1);
    return 1;
  }
  const size_t expected = playedFrames - offset;
  if (capturedFrames - first < expected) {
    std::fprintf(stderr, "the capture ends %zu frames early\n", expected - (capturedFrames - first));
    return 1;
  }
  for (size_t i = 0; i < expected; ++i) {
    if (std::memcmp(played + (offset + i) * frame, &capture[(first + i) * frame], frame) != 0) {
      std::fprintf(stderr, "frame %zu of the recording differs in the capture\n", offset + i);
      return 1;
    }
  }
  std::printf("capture matches the recording bit for bit from frame %zu to %zu (%zu frames)\n", offset,
              playedFrames, expected);
  return 0;
}
