// SPDX-License-Identifier: MIT
// Cost of the loopback check's analysis on a 60 s 192000 Hz 32-bit stereo
// capture: whose level is 6 dB down, so that nothing matches exactly (the
// start marker looked for within the first second, and within all of the
// search window; the 4096-frame blocks followed through the whole capture;
// the whole analysis around them); exact; and exact but for 0.1 s muted.
// The analyser is fed the capture in blocks of 0.1 s, as it arrives.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "loopback/alignment.h"
#include "loopback/check_signal.h"
#include "loopback/loopback_analyser.h"
#include "loopback/loopback_analysis.h"

namespace {

constexpr ULONG kRate = 192000;
constexpr ULONG kFrames = 60 * kRate;
constexpr ULONG kChannels = 2;
constexpr ULONG kDelay = 9600;  // 50 ms of silence before the signal comes back

const CheckSignal& Signal() {
  static const CheckSignal signal({32, kChannels, kRate}, kFrames, 1);
  return signal;
}

std::vector<Channel> Sent() {
  std::vector<Channel> sent(kChannels, Channel(kFrames));
  for (ULONG c = 0; c < kChannels; ++c)
    for (ULONG f = 0; f < kFrames; ++f) sent[c][f] = Signal().Sample(f, c);
  return sent;
}

// Each channel half as loud, after kDelay frames of silence.
std::vector<Channel> Got(const std::vector<Channel>& sent) {
  std::vector<Channel> got(kChannels, Channel(kDelay + kFrames, 0));
  for (ULONG c = 0; c < kChannels; ++c)
    for (ULONG f = 0; f < kFrames; ++f)
      got[c][kDelay + f] = static_cast<LONG>(std::lround(sent[c][f] * 0.5));
  return got;
}

// The same capture as the bytes the analysis is given.
std::vector<BYTE> Bytes(const std::vector<Channel>& got) {
  std::vector<BYTE> bytes;
  bytes.reserve(got[0].size() * kChannels * 4);
  for (std::size_t f = 0; f < got[0].size(); ++f)
    for (ULONG c = 0; c < kChannels; ++c)
      for (int b = 0; b < 4; ++b)
        bytes.push_back(static_cast<BYTE>(static_cast<std::uint32_t>(got[c][f]) >> (8 * b)));
  return bytes;
}

struct Capture {
  std::vector<Channel> sent = Sent();
  std::vector<Channel> got = Got(sent);
};

const Capture& TheCapture() {
  static const Capture capture;
  return capture;
}

void FindMarker(benchmark::State& state) {
  const Capture& capture = TheCapture();
  const auto window = static_cast<ULONG>(state.range(0)) * kRate + kMarkerFrames;
  for (auto _ : state) {
    std::optional<Placement> placement =
        FindByCorrelation(capture.sent, capture.got, kMarkerFrames, 0, window);
    if (!placement || placement->offset != kDelay)
      state.SkipWithError("the marker was not found where it lies");
    benchmark::DoNotOptimize(placement);
  }
}
BENCHMARK(FindMarker)->Arg(1)->Arg(kMarkerSearchSeconds)->Unit(benchmark::kMillisecond);

void FollowAllBlocks(benchmark::State& state) {
  const Capture& capture = TheCapture();
  for (auto _ : state) {
    std::vector<BlockOffset> blocks = FollowBlocks(capture.sent[0], 1, capture.got[0], kDelay, 0, kFrames);
    if (blocks.size() != kFrames / kBlockFrames) state.SkipWithError("blocks were lost");
    benchmark::DoNotOptimize(blocks.data());
  }
  state.SetItemsProcessed(state.iterations() * (kFrames / kBlockFrames));
}
BENCHMARK(FollowAllBlocks)->Unit(benchmark::kMillisecond);

void AnalyseWholeCapture(benchmark::State& state) {
  const std::vector<BYTE> captured = Bytes(TheCapture().got);
  for (auto _ : state) {
    LoopbackVerdict verdict = AnalyseLoopback(Signal(), captured, 0);
    if (verdict.bBitPerfect) state.SkipWithError("a changed level passed as bit-perfect");
    benchmark::DoNotOptimize(verdict.answer.data());
  }
}
BENCHMARK(AnalyseWholeCapture)->Unit(benchmark::kMillisecond);

// The same capture without its first second, as a path that began late
// gives it: the signal is found by stretches from across it, over the
// whole capture.
void AnalyseLateCapture(benchmark::State& state) {
  std::vector<Channel> got = TheCapture().got;
  for (Channel& channel : got) channel.erase(channel.begin(), channel.begin() + kDelay + kRate);
  const std::vector<BYTE> captured = Bytes(got);
  for (auto _ : state) {
    LoopbackVerdict verdict = AnalyseLoopback(Signal(), captured, 0);
    if (verdict.answer.find("start missing") == std::string::npos)
      state.SkipWithError("the lost start was not told");
    benchmark::DoNotOptimize(verdict.answer.data());
  }
}
BENCHMARK(AnalyseLateCapture)->Unit(benchmark::kMillisecond);

// The exact capture, or with frames [from, from + count) silent.
std::vector<BYTE> Exact(ULONG from = 0, ULONG count = 0) {
  std::vector<Channel> got(kChannels, Channel(kDelay + kFrames, 0));
  const std::vector<Channel>& sent = TheCapture().sent;
  for (ULONG c = 0; c < kChannels; ++c)
    std::copy(sent[c].begin(), sent[c].end(), got[c].begin() + kDelay);
  for (ULONG c = 0; c < kChannels; ++c)
    std::fill(got[c].begin() + kDelay + from, got[c].begin() + kDelay + from + count, 0);
  return Bytes(got);
}

void Fed(benchmark::State& state, const std::vector<BYTE>& captured, bool bMuted) {
  const std::size_t block = kRate / 10 * kChannels * 4;
  for (auto _ : state) {
    LoopbackAnalyser analyser(Signal());
    analyser.MarkSignalStart(0);
    for (std::size_t at = 0; at < captured.size(); at += block)
      analyser.Feed(std::span(captured).subspan(at, std::min(block, captured.size() - at)));
    LoopbackVerdict verdict = analyser.Finish();
    if (verdict.bBitPerfect == bMuted || verdict.findings.size() != (bMuted ? 1 : 0))
      state.SkipWithError(("not the verdict expected: " + verdict.answer).c_str());
    benchmark::DoNotOptimize(verdict.answer.data());
  }
}

void AnalyseExactCapture(benchmark::State& state) { Fed(state, Exact(), false); }
BENCHMARK(AnalyseExactCapture)->Unit(benchmark::kMillisecond);

// 0.1 s silent half way through.
void AnalyseMutedCapture(benchmark::State& state) {
  Fed(state, Exact(kFrames / 2, kRate / 10), true);
}
BENCHMARK(AnalyseMutedCapture)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
