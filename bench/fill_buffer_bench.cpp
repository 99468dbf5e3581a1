// SPDX-License-Identifier: MIT
// Cost of filling a mixer buffer, per waveform and sample width (stereo; and
// 6 and 8 channels for the square wave, whose values cost least, so that the
// encoder's share shows), for the block-wise fill and beside it the
// straightforward frame-by-frame fill that it must match byte for byte.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "control/options.h"
#include "records/settings.h"
#include "synth/buffer_fill.h"
#include "synth/frame_encoder.h"
#include "synth/oscillator.h"

namespace {

constexpr ULONG kFramesPerBuffer = 4800;  // 25 ms at 192000 frames per second

void FillBuffers(benchmark::State& state, void (*pfnFill)(BYTE*, ULONG),
                 const std::string& arguments) {
  Settings = SETTINGS{};
  ParseOptions(arguments.c_str());
  SetUpOscillator();
  std::vector<BYTE> buffer(kFramesPerBuffer * EncodedFrameBytes());
  for (auto _ : state) {
    pfnFill(buffer.data(), static_cast<ULONG>(buffer.size()));
    benchmark::DoNotOptimize(buffer.data());
    benchmark::ClobberMemory();
  }
  const double frames = static_cast<double>(state.iterations()) * kFramesPerBuffer;
  state.SetItemsProcessed(static_cast<int64_t>(frames));
  state.counters["time_per_frame"] =
      benchmark::Counter(frames, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void Register() {
  const struct { const char* name; void (*pfnFill)(BYTE*, ULONG); } fills[] = {
      {"FillBuffer", FillBuffer}, {"FillBufferFrameByFrame", FillBufferFrameByFrame}};
  const struct { const char* name; const char* option; } waveforms[] = {
      {"sine", "/w0"}, {"square", "/w2"}, {"triangle", "/w3"}, {"sawtooth", "/w4"}};
  const struct { const char* name; const char* option; } formats[] = {
      {"32bit_stereo", ""}, {"24bit_stereo", "/b24"}, {"16bit_stereo", "/b16"},
      {"8bit_stereo", "/b8"}};
  for (const auto& fill : fills) {
    for (const auto& format : formats) {
      for (const auto& waveform : waveforms) {
        const std::string arguments = std::string(waveform.option) + format.option + "/f997";
        benchmark::RegisterBenchmark(
            (std::string(fill.name) + "/" + waveform.name + "/" + format.name).c_str(),
            [fill, arguments](benchmark::State& state) {
              FillBuffers(state, fill.pfnFill, arguments);
            });
      }
    }
    for (const char* width : {"32", "24", "16", "8"}) {
      for (const char* channels : {"6", "8"}) {
        const std::string arguments = std::string("/w2/f997/b") + width + "/c" + channels;
        benchmark::RegisterBenchmark(
            (std::string(fill.name) + "/square/" + width + "bit_" + channels + "ch").c_str(),
            [fill, arguments](benchmark::State& state) {
              FillBuffers(state, fill.pfnFill, arguments);
            });
      }
    }
  }
}

const bool registered = (Register(), true);

}  // namespace

BENCHMARK_MAIN();
