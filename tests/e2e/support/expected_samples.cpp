// SPDX-License-Identifier: MIT
// Writes to standard output the sample bytes that tonegen records for an
// argument text, computed frame by frame on the straightforward reference
// path: expected_samples "<argument text>" <bytes>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "control/settings.h"
#include "synth/buffer_fill.h"
#include "synth/oscillator.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: expected_samples \"<argument text>\" <bytes>\n");
    return 2;
  }
  ParseOptions(argv[1]);
  SetUpOscillator();
  std::vector<BYTE> samples(std::strtoul(argv[2], nullptr, 10));
  FillBufferFrameByFrame(samples.data(), static_cast<ULONG>(samples.size()));
  return std::fwrite(samples.data(), 1, samples.size(), stdout) == samples.size() ? 0 : 1;
}
