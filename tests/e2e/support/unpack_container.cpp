// SPDX-License-Identifier: MIT
// Unpacks what a device got in a wider container back into the recording's
// sample format, checking the bits around each value as ALSA defines them:
// unpack_container S24_LE|S32_LE|S16_LE < device bytes > samples
//   S24_LE: 24-bit value in the low three bytes, the top byte its sign
//   S32_LE: 24-bit value in the top three bytes, the low byte 0
//   S16_LE: 8-bit value (u8 - 0x80) in the top byte, the low byte 0; out as u8
// Exits 1 at the first sample whose filler bits are wrong.
#include <cstdio>
#include <cstring>
#include <iostream>
#include <iterator>
#include <vector>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: unpack_container S24_LE|S32_LE|S16_LE < in > out\n");
    return 2;
  }
  const std::vector<unsigned char> in{std::istreambuf_iterator<char>(std::cin),
                                      std::istreambuf_iterator<char>()};
  const char* format = argv[1];
  const std::size_t width = std::strcmp(format, "S16_LE") == 0 ? 2 : 4;
  if (in.size() % width != 0) {
    std::fprintf(stderr, "%zu bytes are no whole %zu-byte samples\n", in.size(), width);
    return 1;
  }
  std::vector<unsigned char> out;
  for (std::size_t i = 0; i < in.size(); i += width) {
    const unsigned char* s = &in[i];
    bool filler_ok;
    if (std::strcmp(format, "S24_LE") == 0) {
      filler_ok = s[3] == ((s[2] & 0x80) ? 0xFF : 0x00);
      out.insert(out.end(), {s[0], s[1], s[2]});
    } else if (std::strcmp(format, "S32_LE") == 0) {
      filler_ok = s[0] == 0;
      out.insert(out.end(), {s[1], s[2], s[3]});
    } else if (std::strcmp(format, "S16_LE") == 0) {
      filler_ok = s[0] == 0;
      out.push_back(static_cast<unsigned char>(s[1] + 0x80));
    } else {
      std::fprintf(stderr, "unknown container %s\n", format);
      return 2;
    }
    if (!filler_ok) {
      std::fprintf(stderr, "sample %zu: the bits around its value are wrong for %s\n", i / width,
                   format);
      return 1;
    }
  }
  std::fwrite(out.data(), 1, out.size(), stdout);
  return 0;
}
