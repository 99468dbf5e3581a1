// Cost of filling a mixer buffer (value, encode and advance per frame), per
// waveform, at the default 32-bit stereo format and at 16-bit stereo.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "control/settings.h"
#include "synth/buffer_fill.h"
#include "synth/frame_encoder.h"
#include "synth/oscillator.h"

namespace {

constexpr ULONG kFramesPerBuffer = 4800;  // 25 ms at 192000 frames per second

void FillBuffers(benchmark::State& state, const std::string& arguments) {
  Settings = SETTINGS{};
  ParseOptions(arguments.c_str());
  SetUpOscillator();
  std::vector<BYTE> buffer(kFramesPerBuffer * EncodedFrameBytes());
  for (auto _ : state) {
    FillBuffer(buffer.data(), static_cast<ULONG>(buffer.size()));
    benchmark::DoNotOptimize(buffer.data());
    benchmark::ClobberMemory();
  }
  const double frames = static_cast<double>(state.iterations()) * kFramesPerBuffer;
  state.SetItemsProcessed(static_cast<int64_t>(frames));
  state.counters["time_per_frame"] =
      benchmark::Counter(frames, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void Register() {
  const struct { const char* name; const char* option; } waveforms[] = {
      {"sine", "/w0"}, {"square", "/w2"}, {"triangle", "/w3"}, {"sawtooth", "/w4"}};
  const struct { const char* name; const char* option; } formats[] = {
      {"32bit_stereo", ""}, {"16bit_stereo", "/b16"}};
  for (const auto& format : formats) {
    for (const auto& waveform : waveforms) {
      const std::string arguments = std::string(waveform.option) + format.option + "/f997";
      benchmark::RegisterBenchmark(
          (std::string("FillBuffer/") + waveform.name + "/" + format.name).c_str(),
          [arguments](benchmark::State& state) { FillBuffers(state, arguments); });
    }
  }
}

const bool registered = (Register(), true);

}  // namespace

BENCHMARK_MAIN();
