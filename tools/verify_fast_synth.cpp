// SPDX-License-Identifier: MIT
// Compares the block-wise oscillator (ComputeValues, and the sine on SSE2 as
// other processors run it) with the extended-precision reference, frame by
// frame, over every phase that gives a value of its own (each phase word; for
// the triangle also the bit below it) and a set of levels, or every level that
// an attenuation of 0 to 192 dB gives, on all cores. Prints progress, the
// differences found, how many frames took the slow path, and the phases whose
// reference value lies nearest a rounding boundary (the hardest cases).
//
// Usage: verify_fast_synth [--every-level] [--shapes sine,sine-sse2,square,triangle,sawtooth]
//   Without --every-level only the levels of 0, 1, 6, 20, 60, 120, 180 and
//   192 dB: full scale, 1913946815, 1076291388, 214748365, 2147484, 2147, 2, 1.
// Exit status 0 when no difference was found, 1 otherwise, 2 for bad usage.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "control/settings.h"
#include "synth/oscillator.h"
#include "synth/ramp_value.h"
#include "synth/sine_block.h"
#include "synth/value_block.h"

namespace {

struct SHAPE {
  const char* pszName;
  int iPhaseShift;  // phases are index << shift: 32 for the word, 31 with the bit below
  // The block-wise values, as ComputeValues; returns the slow-path frames.
  ULONG (*pfnFast)(LONG lPeak, ULONGLONG ullStart, ULONGLONG ullStep, LONG* plValues, ULONG cFrames);
  long double (*pfnStep)(ULONGLONG ullPhaseAt);  // the reference's level-free first step
  LONG (*pfnSample)(long double ldStep, LONG lPeak);
};

template <BYTE bWaveform>
ULONG Fast(LONG lPeak, ULONGLONG ullStart, ULONGLONG ullStep, LONG* plValues, ULONG cFrames) {
  return ComputeValues(bWaveform, lPeak, ullStart, ullStep, plValues, cFrames);
}

long double SineStep(ULONGLONG ullPhaseAt) { return ReferenceSine(static_cast<ULONG>(ullPhaseAt >> 32)); }

// The sine as the fill computes it (on the widest vectors the processor
// offers) and again on SSE2, which other processors run.
const SHAPE kShapes[] = {
    {"sine", 32, Fast<0>, SineStep, ReferenceSineSample},
    {"sine-sse2", 32,
     [](LONG lPeak, ULONGLONG ullStart, ULONGLONG ullStep, LONG* plValues, ULONG cFrames) {
       return SineValues(SINE_VECTORS::kSse2, lPeak, ullStart, ullStep, plValues, cFrames);
     },
     SineStep, ReferenceSineSample},
    {"square", 32, Fast<2>, [](ULONGLONG p) { return ReferenceRamp(SquareRamp(p)); },
     ReferenceRampSample},
    {"triangle", 31, Fast<3>, [](ULONGLONG p) { return ReferenceRamp(TriangleRamp(p)); },
     ReferenceRampSample},
    {"sawtooth", 32, Fast<4>, [](ULONGLONG p) { return ReferenceRamp(SawtoothRamp(p)); },
     ReferenceRampSample},
};

constexpr ULONG kChunkPhases = 1 << 12;
constexpr size_t kDifferencesKept = 20;

// The frame whose unrounded reference value lies nearest n + 1/2.
struct HARDEST {
  long double ldFromBoundary = 1;
  ULONGLONG ullPhase = 0;
  LONG lValue = 0;
};

struct DIFFERENCE {
  LONG lPeak;
  ULONGLONG ullPhase;
  LONG lFast;
  LONG lReference;
};

struct TALLY {
  ULONGLONG cCompared = 0;
  ULONGLONG cDifferences = 0;
  ULONGLONG cSlowPath = 0;
  std::vector<HARDEST> hardest;  // per level
  std::vector<DIFFERENCE> differences;

  void Add(const TALLY& other) {
    cCompared += other.cCompared;
    cDifferences += other.cDifferences;
    cSlowPath += other.cSlowPath;
    for (size_t i = 0; i < hardest.size(); ++i) {
      if (other.hardest[i].ldFromBoundary < hardest[i].ldFromBoundary) hardest[i] = other.hardest[i];
    }
    for (const DIFFERENCE& d : other.differences) {
      if (differences.size() < kDifferencesKept) differences.push_back(d);
    }
  }
};

// Every distinct level of the attenuations given.
std::vector<LONG> LevelsOf(const std::vector<int>& attenuations) {
  std::vector<LONG> levels;
  for (int a : attenuations) {
    Settings = SETTINGS{};
    Settings.bAttenuation = static_cast<BYTE>(a);
    SetUpOscillator();
    if (std::find(levels.begin(), levels.end(), lAmplitude) == levels.end()) {
      levels.push_back(lAmplitude);
    }
  }
  return levels;
}

void CheckChunk(const SHAPE& shape, const std::vector<LONG>& levels, ULONGLONG ullFirstIndex,
                TALLY& tally, std::vector<long double>& aldStep, std::vector<LONG>& alFast) {
  const ULONGLONG ullStep = 1ULL << shape.iPhaseShift;
  const ULONGLONG ullStart = ullFirstIndex << shape.iPhaseShift;
  for (ULONG i = 0; i < kChunkPhases; ++i) aldStep[i] = shape.pfnStep(ullStart + i * ullStep);
  for (size_t iLevel = 0; iLevel < levels.size(); ++iLevel) {
    const LONG lPeak = levels[iLevel];
    tally.cSlowPath += shape.pfnFast(lPeak, ullStart, ullStep, alFast.data(), kChunkPhases);
    // The product both reference steps form before rounding, and its distance
    // from the nearest n + 1/2.
    long double ldNearest = tally.hardest[iLevel].ldFromBoundary;
    ULONG iNearest = kChunkPhases;
    for (ULONG i = 0; i < kChunkPhases; ++i) {
      const LONG lReference = shape.pfnSample(aldStep[i], lPeak);
      if (alFast[i] != lReference) {
        ++tally.cDifferences;
        if (tally.differences.size() < kDifferencesKept) {
          tally.differences.push_back({lPeak, ullStart + i * ullStep, alFast[i], lReference});
        }
      }
      const long double ldFromBoundary =
          0.5L - std::fabs(aldStep[i] * static_cast<long double>(lPeak) - lReference);
      if (ldFromBoundary < ldNearest) {
        ldNearest = ldFromBoundary;
        iNearest = i;
      }
    }
    if (iNearest != kChunkPhases) {
      tally.hardest[iLevel] = {ldNearest, ullStart + iNearest * ullStep, alFast[iNearest]};
    }
  }
  tally.cCompared += static_cast<ULONGLONG>(kChunkPhases) * levels.size();
}

TALLY CheckShape(const SHAPE& shape, const std::vector<LONG>& levels, unsigned cThreads) {
  const ULONGLONG cChunks = (1ULL << (64 - shape.iPhaseShift)) / kChunkPhases;
  std::atomic<ULONGLONG> nextChunk{0};
  std::atomic<ULONGLONG> chunksDone{0};
  std::atomic<ULONGLONG> differencesSoFar{0};
  TALLY total;
  total.hardest.resize(levels.size());
  std::mutex totalMutex;
  std::vector<std::thread> threads;
  for (unsigned t = 0; t < cThreads; ++t) {
    threads.emplace_back([&] {
      TALLY tally;
      tally.hardest.resize(levels.size());
      std::vector<long double> aldStep(kChunkPhases);
      std::vector<LONG> alFast(kChunkPhases);
      for (ULONGLONG chunk; (chunk = nextChunk++) < cChunks;) {
        const ULONGLONG cBefore = tally.cDifferences;
        CheckChunk(shape, levels, chunk * kChunkPhases, tally, aldStep, alFast);
        differencesSoFar += tally.cDifferences - cBefore;
        ++chunksDone;
      }
      const std::lock_guard lock(totalMutex);
      total.Add(tally);
    });
  }
  // A line at every tenth of the way.
  const auto started = std::chrono::steady_clock::now();
  for (ULONGLONG cTenthsShown = 0; cTenthsShown < 10;) {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const ULONGLONG cTenths = chunksDone.load() * 10 / cChunks;
    if (cTenths == cTenthsShown) continue;
    cTenthsShown = cTenths;
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("  %-8s %3llu%% of %llu phases x %zu levels, %llu differences, %.0f s\n",
                shape.pszName, static_cast<unsigned long long>(cTenths * 10),
                static_cast<unsigned long long>(cChunks * kChunkPhases), levels.size(),
                static_cast<unsigned long long>(differencesSoFar.load()), seconds);
    std::fflush(stdout);
  }
  for (std::thread& thread : threads) thread.join();
  return total;
}

void PrintHardest(const SHAPE& shape, const std::vector<LONG>& levels, const TALLY& tally,
                  const std::vector<LONG>& listed) {
  std::vector<size_t> order(levels.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    return tally.hardest[a].ldFromBoundary < tally.hardest[b].ldFromBoundary;
  });
  std::printf("  %s, nearest a rounding boundary (level, phase, value, distance):\n", shape.pszName);
  for (size_t rank = 0; rank < order.size(); ++rank) {
    const LONG lPeak = levels[order[rank]];
    const bool bListed = std::find(listed.begin(), listed.end(), lPeak) != listed.end();
    if (rank >= 5 && !bListed) continue;
    const HARDEST& h = tally.hardest[order[rank]];
    std::printf("    %10d  0x%016llX  %11d  %.3Le%s\n", lPeak,
                static_cast<unsigned long long>(h.ullPhase), h.lValue, h.ldFromBoundary,
                rank < 5 ? "" : "  (listed level)");
  }
}

}  // namespace

int main(int argc, char** argv) {
  bool bEveryLevel = false;
  std::string shapes = "sine,sine-sse2,square,triangle,sawtooth";
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--every-level") == 0) {
      bEveryLevel = true;
    } else if (std::strcmp(argv[i], "--shapes") == 0 && i + 1 < argc) {
      shapes = argv[++i];
    } else {
      std::fprintf(stderr,
                   "usage: %s [--every-level] [--shapes sine,sine-sse2,square,triangle,sawtooth]\n",
                   argv[0]);
      return 2;
    }
  }
  std::vector<int> everyAttenuation;
  for (int a = 0; a <= 192; ++a) everyAttenuation.push_back(a);
  const std::vector<LONG> listed = LevelsOf({0, 1, 6, 20, 60, 120, 180, 192});
  const std::vector<LONG> levels = bEveryLevel ? LevelsOf(everyAttenuation) : listed;
  const unsigned cThreads = std::max(1u, std::thread::hardware_concurrency());
  std::printf("comparing with the reference: %zu levels, %u threads, the sine on %s\n",
              levels.size(), cThreads,
              WidestSineVectors() == SINE_VECTORS::kAvx ? "AVX" : "SSE2");

  const auto started = std::chrono::steady_clock::now();
  TALLY grand;
  grand.hardest.resize(levels.size());
  std::vector<std::pair<const SHAPE*, TALLY>> results;
  for (const SHAPE& shape : kShapes) {
    if (("," + shapes + ",").find(std::string(",") + shape.pszName + ",") == std::string::npos) {
      continue;
    }
    results.emplace_back(&shape, CheckShape(shape, levels, cThreads));
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

  std::printf("\n%-8s %16s %12s %14s\n", "shape", "frames compared", "differences", "slow path");
  for (const auto& [shape, tally] : results) {
    std::printf("%-8s %16llu %12llu %14llu\n", shape->pszName,
                static_cast<unsigned long long>(tally.cCompared),
                static_cast<unsigned long long>(tally.cDifferences),
                static_cast<unsigned long long>(tally.cSlowPath));
    grand.cCompared += tally.cCompared;
    grand.cDifferences += tally.cDifferences;
    grand.cSlowPath += tally.cSlowPath;
  }
  std::printf("%-8s %16llu %12llu %14llu\n", "total",
              static_cast<unsigned long long>(grand.cCompared),
              static_cast<unsigned long long>(grand.cDifferences),
              static_cast<unsigned long long>(grand.cSlowPath));
  std::printf("%.0f s on %u threads\n\n", seconds, cThreads);
  for (const auto& [shape, tally] : results) {
    for (const DIFFERENCE& d : tally.differences) {
      std::printf("DIFFERENCE %s level %d phase 0x%016llX: fast %d, reference %d\n", shape->pszName,
                  d.lPeak, static_cast<unsigned long long>(d.ullPhase), d.lFast, d.lReference);
    }
  }
  for (const auto& [shape, tally] : results) PrintHardest(*shape, levels, tally, listed);
  std::printf("\n%s\n", grand.cDifferences == 0 ? "no difference found" : "DIFFERENCES FOUND");
  return grand.cDifferences == 0 ? 0 : 1;
}
