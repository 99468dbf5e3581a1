// SPDX-License-Identifier: MIT
// Cost of the measurements' analysis of a whole default capture at 48 kHz
// in stereo: each part as long as the measurement sequence makes it (1 s of
// level, the 5 s log sweep from 20 Hz to 20 kHz with 250 ms before it and
// 1 s after, 3 s of noise, 2 s each of the -60 dBFS tone, THD, SMPTE, CCIF
// and the J-test, and 500 ms of each crosstalk tone on each channel), on
// both channels, through a loop with a little noise and distortion so that
// nothing is exact. Each analysis is timed alone, and all of them together.
#include <benchmark/benchmark.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <random>
#include <vector>

#include "measure/ccif_imd.h"
#include "measure/crosstalk.h"
#include "measure/distortion.h"
#include "measure/dynamic_range.h"
#include "measure/frequency_response.h"
#include "measure/jitter.h"
#include "measure/noise.h"
#include "measure/smpte_imd.h"
#include "measure/tone_level.h"
#include "synth/sweep.h"

namespace {

constexpr double kRate = 48000;
constexpr std::size_t kSecond = 48000;
constexpr std::size_t kSweepLead = kSecond / 4;

// What the loop does to every part: a mild second and third harmonic, and
// noise near a 24-bit converter's.
std::vector<double> ThroughLoop(std::vector<double> values, unsigned seed) {
  std::mt19937_64 random(seed);
  std::normal_distribution<double> noise(0.0, 3e-7);
  for (double& v : values) v = v + 1e-4 * v * v + 1e-5 * v * v * v + noise(random);
  return values;
}

std::vector<double> Tones(std::size_t frames, std::initializer_list<std::pair<double, double>> tones) {
  std::vector<double> values(frames, 0.0);
  for (auto [hz, peak] : tones)
    for (std::size_t n = 0; n < frames; ++n)
      values[n] += peak * std::sin(2 * std::numbers::pi * hz * static_cast<double>(n) / kRate);
  return values;
}

std::vector<double> Jtest(std::size_t frames) {
  std::vector<double> values(frames);
  for (std::size_t n = 0; n < frames; ++n)
    values[n] = ((n / 2) % 2 == 0 ? -0.5 : 0.5) - (n % 192 >= 96 ? std::ldexp(1.0, -23) : 0.0);
  return values;
}

const SWEEP& Sweep() {
  static const SWEEP sweep = SweepFor({false, 20, 20000, 5000, 48000, 1073741824});
  return sweep;
}

std::vector<double> SweepPart() {
  const SWEEP& sweep = Sweep();
  std::vector<LONG> values(sweep.ullFrames);
  SweepValues(sweep, 0, values.data(), static_cast<ULONG>(values.size()));
  std::vector<double> part(kSweepLead + values.size() + kSecond, 0.0);
  for (std::size_t n = 0; n < values.size(); ++n) part[kSweepLead + n] = values[n] / 2147483648.0;
  return part;
}

constexpr double kMinus1Db = 0.891250938;

// One channel's parts as they came back.
struct Channel {
  explicit Channel(unsigned seed)
      : level(ThroughLoop(Tones(kSecond, {{997, kMinus1Db}}), seed)),
        sweep(ThroughLoop(SweepPart(), seed + 1)),
        noise(ThroughLoop(std::vector<double>(3 * kSecond), seed + 2)),
        quiet(ThroughLoop(Tones(2 * kSecond, {{997, 1e-3}}), seed + 3)),
        thd(ThroughLoop(Tones(2 * kSecond, {{997, kMinus1Db}}), seed + 4)),
        smpte(ThroughLoop(Tones(2 * kSecond, {{60, 0.8 * kMinus1Db}, {7000, 0.2 * kMinus1Db}}), seed + 5)),
        ccif(ThroughLoop(Tones(2 * kSecond, {{19000, kMinus1Db / 2}, {20000, kMinus1Db / 2}}), seed + 6)),
        played_jtest(Jtest(2 * kSecond)),
        jtest(ThroughLoop(played_jtest, seed + 7)) {
    for (double hz : {100.0, 1000.0, 10000.0}) {
      driven.push_back(ThroughLoop(Tones(kSecond / 2, {{hz, kMinus1Db}}), seed + 8));
      other.push_back(ThroughLoop(Tones(kSecond / 2, {{hz, kMinus1Db * 1e-5}}), seed + 9));
    }
  }
  std::vector<double> level, sweep, noise, quiet, thd, smpte, ccif, played_jtest, jtest;
  std::vector<std::vector<double>> driven, other;
};

const std::vector<Channel>& Capture() {
  static const std::vector<Channel> channels{Channel(1), Channel(11)};
  return channels;
}

using Analysis = std::function<void(const Channel&)>;

const Analysis kLevel = [](const Channel& c) {
  benchmark::DoNotOptimize(MeasureToneLevel(c.level, kRate, 997, -1));
};
const Analysis kResponse = [](const Channel& c) {
  benchmark::DoNotOptimize(MeasureFrequencyResponse(c.sweep, kSweepLead, Sweep(), kRate));
};
const Analysis kNoise = [](const Channel& c) {
  benchmark::DoNotOptimize(MeasureNoise(c.noise, kRate));
  benchmark::DoNotOptimize(MeasureDynamicRange(c.quiet, kRate));
};
const Analysis kThd = [](const Channel& c) {
  benchmark::DoNotOptimize(MeasureDistortion(c.thd, kRate, 997));
};
const Analysis kImd = [](const Channel& c) {
  benchmark::DoNotOptimize(MeasureSmpteImd(c.smpte, kRate));
  benchmark::DoNotOptimize(MeasureCcifImd(c.ccif, kRate));
};
const Analysis kCrosstalk = [](const Channel& c) {
  const double tones[] = {100, 1000, 10000};
  for (std::size_t i = 0; i < 3; ++i)
    benchmark::DoNotOptimize(MeasureCrosstalk(c.driven[i], c.other[i], kRate, tones[i]));
};
const Analysis kJitter = [](const Channel& c) {
  benchmark::DoNotOptimize(MeasureJitter(c.jtest, c.played_jtest, kRate, 12000));
};

void Analyse(benchmark::State& state, std::vector<Analysis> analyses) {
  const std::vector<Channel>& capture = Capture();
  for (auto _ : state)
    for (const Channel& channel : capture)
      for (const Analysis& analysis : analyses) analysis(channel);
}

BENCHMARK_CAPTURE(Analyse, level, {kLevel})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Analyse, response, {kResponse})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Analyse, noise_and_dynamic_range, {kNoise})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Analyse, thd, {kThd})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Analyse, imd, {kImd})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Analyse, crosstalk, {kCrosstalk})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Analyse, jitter, {kJitter})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Analyse, whole_capture,
                  {kLevel, kResponse, kNoise, kThd, kImd, kCrosstalk, kJitter})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
