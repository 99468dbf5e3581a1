// SPDX-License-Identifier: MIT
// Reads a raw capture of a sink's monitor from standard input as it arrives
// and prints, at its end, when the first and the last sounding frame were
// captured, in nanoseconds of the real-time clock (as `date +%s%N` counts),
// and how many gaps of silence of 1 ms or more lay between them:
//   parec ... --raw | sink_clock <frame bytes> <frames per second> <ready file>
// A frame's time is the arrival of the read that brought it, less the frames
// that came after it in that read. <ready file> is created once the first
// bytes arrive, so a caller knows the capture runs. Prints "- - 0" when the
// capture held only silence.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

namespace {

std::int64_t NowNs() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return std::int64_t{now.tv_sec} * 1000000000 + now.tv_nsec;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: sink_clock <frame bytes> <frames per second> <ready file>\n");
    return 2;
  }
  const std::size_t frameBytes = std::strtoul(argv[1], nullptr, 10);
  const double rate = std::strtod(argv[2], nullptr);
  if (frameBytes == 0 || rate <= 0) {
    std::fprintf(stderr, "sink_clock: a frame has at least one byte, a second at least one frame\n");
    return 2;
  }
  std::vector<unsigned char> chunk(1 << 16), partial;
  bool ready = false;
  const auto gapFrames = static_cast<std::size_t>(rate / 1000 + 0.5);
  std::int64_t first = -1, last = -1;
  std::size_t silentRun = 0, gaps = 0;
  for (;;) {
    const ssize_t got = read(STDIN_FILENO, chunk.data(), chunk.size());
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    const std::int64_t arrived = NowNs();
    if (!ready) {
      ready = true;
      close(open(argv[3], O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
    }
    // Whole frames only: a read may end inside one.
    partial.insert(partial.end(), chunk.begin(), chunk.begin() + got);
    const std::size_t frames = partial.size() / frameBytes;
    auto at = [&](std::size_t frame) {
      return arrived - static_cast<std::int64_t>((frames - 1 - frame) / rate * 1e9);
    };
    auto sounding = [&](std::size_t frame) {
      const unsigned char* bytes = &partial[frame * frameBytes];
      return std::any_of(bytes, bytes + frameBytes, [](unsigned char b) { return b != 0; });
    };
    for (std::size_t frame = 0; frame < frames; ++frame) {
      if (!sounding(frame)) {
        ++silentRun;
        continue;
      }
      if (first < 0) first = at(frame);
      if (last >= 0 && silentRun >= gapFrames) ++gaps;
      silentRun = 0;
      last = at(frame);
    }
    partial.erase(partial.begin(), partial.begin() + frames * frameBytes);
  }
  if (first < 0) {
    std::printf("- - 0\n");
  } else {
    std::printf("%lld %lld %zu\n", static_cast<long long>(first), static_cast<long long>(last), gaps);
  }
  return 0;
}
