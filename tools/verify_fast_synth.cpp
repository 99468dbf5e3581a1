// SPDX-License-Identifier: MIT
// Compares the block-wise oscillator (ComputeValues, and the sine on two-double
// vectors as other processors run it) with the reference, frame by
// frame, over every phase that gives a value of its own (each phase word; for
// the triangle also the bit below it) and a set of levels, or every level that
// an attenuation of 0 to 192 dB gives, on all cores. Prints progress, the
// differences found, how many frames took the slow path, and the phases whose
// reference value lies nearest a rounding boundary (the hardest cases).
//
// Usage: verify_fast_synth [--every-level] [--shapes sine,sine-128,square,triangle,sawtooth]
//        verify_fast_synth --exact-reference   (x87 builds only)
//   Without --every-level only the levels of 0, 1, 6, 20, 60, 120, 180 and
//   192 dB: full scale, 1913946815, 1076291388, 214748365, 2147484, 2147, 2, 1.
//   --exact-reference compares the integer reference (exact_reference.h)
//   with the x87 one for every phase word and ramp value at every level.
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

#include "records/settings.h"
#include "synth/exact_reference.h"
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
  ROUNDED64 (*pfnStep)(ULONGLONG ullPhaseAt);  // the reference's level-free first step
};

template <BYTE bWaveform>
ULONG Fast(LONG lPeak, ULONGLONG ullStart, ULONGLONG ullStep, LONG* plValues, ULONG cFrames) {
  return ComputeValues(bWaveform, lPeak, ullStart, ullStep, plValues, cFrames);
}

ROUNDED64 SineStep(ULONGLONG ullPhaseAt) { return ReferenceSine(static_cast<ULONG>(ullPhaseAt >> 32)); }

// The sine as the fill computes it (on the widest vectors the processor
// offers) and again on two-double vectors, which other processors run.
const SHAPE kShapes[] = {
    {"sine", 32, Fast<0>, SineStep},
    {"sine-128", 32,
     [](LONG lPeak, ULONGLONG ullStart, ULONGLONG ullStep, LONG* plValues, ULONG cFrames) {
       return SineValues(SINE_VECTORS::k128, lPeak, ullStart, ullStep, plValues, cFrames);
     },
     SineStep},
    {"square", 32, Fast<2>, [](ULONGLONG p) { return ReferenceRamp(SquareRamp(p)); }},
    {"triangle", 31, Fast<3>, [](ULONGLONG p) { return ReferenceRamp(TriangleRamp(p)); }},
    {"sawtooth", 32, Fast<4>, [](ULONGLONG p) { return ReferenceRamp(SawtoothRamp(p)); }},
};

long double ToLongDouble(const ROUNDED64& r) {
  const long double ld = std::ldexp(static_cast<long double>(r.ullMantissa), r.iExponent);
  return r.bNegative ? -ld : ld;
}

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
                TALLY& tally, std::vector<ROUNDED64>& aStep, std::vector<LONG>& alFast) {
  const ULONGLONG ullStep = 1ULL << shape.iPhaseShift;
  const ULONGLONG ullStart = ullFirstIndex << shape.iPhaseShift;
  for (ULONG i = 0; i < kChunkPhases; ++i) aStep[i] = shape.pfnStep(ullStart + i * ullStep);
  for (size_t iLevel = 0; iLevel < levels.size(); ++iLevel) {
    const LONG lPeak = levels[iLevel];
    tally.cSlowPath += shape.pfnFast(lPeak, ullStart, ullStep, alFast.data(), kChunkPhases);
    // The product both reference steps form before rounding, and its distance
    // from the nearest n + 1/2, in long double (here, only to be shown).
    long double ldNearest = tally.hardest[iLevel].ldFromBoundary;
    ULONG iNearest = kChunkPhases;
    for (ULONG i = 0; i < kChunkPhases; ++i) {
      const LONG lReference = ReferenceSample(aStep[i], lPeak);
      if (alFast[i] != lReference) {
        ++tally.cDifferences;
        if (tally.differences.size() < kDifferencesKept) {
          tally.differences.push_back({lPeak, ullStart + i * ullStep, alFast[i], lReference});
        }
      }
      const long double ldFromBoundary =
          0.5L - std::fabs(ToLongDouble(aStep[i]) * static_cast<long double>(lPeak) - lReference);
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
      std::vector<ROUNDED64> aStep(kChunkPhases);
      std::vector<LONG> alFast(kChunkPhases);
      for (ULONGLONG chunk; (chunk = nextChunk++) < cChunks;) {
        const ULONGLONG cBefore = tally.cDifferences;
        CheckChunk(shape, levels, chunk * kChunkPhases, tally, aStep, alFast);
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

// The integer reference against the x87 one over every pair of phase word
// (or ramp value) and level. A sample is the last step applied to the first
// step's 64-bit number, and both references apply the same last step
// (rounding the product to 64 bits, then to a whole number, each by IEEE
// rules). So where the first steps agree bit for bit, every level's samples
// agree, and only where they differ can a sample differ: there every level is
// compared. That covers all 2^32 x 177 pairs of each shape; the last steps
// are also compared directly at every level for every 256th word.
int CompareExactReference(const std::vector<LONG>& levels, unsigned cThreads) {
  std::printf("comparing the integer reference with x87: %zu levels, %u threads\n", levels.size(),
              cThreads);
  const auto started = std::chrono::steady_clock::now();
  struct KIND {
    const char* pszName;
    ROUNDED64 (*pfnExact)(ULONG u);
    ROUNDED64 (*pfnX87)(ULONG u);
  };
  const KIND kinds[] = {
      {"sine", ExactSine, ReferenceSine},
      {"ramp", [](ULONG u) { return ExactRatio(static_cast<LONG>(u)); },
       [](ULONG u) { return ReferenceRamp(static_cast<LONG>(u)); }},
  };
  ULONGLONG cSampleDifferences = 0;
  for (const KIND& kind : kinds) {
    constexpr ULONGLONG kWords = 1ULL << 32;
    std::atomic<ULONGLONG> nextChunk{0}, cStepDifferences{0}, cSamples{0}, cDifferences{0};
    std::vector<std::thread> threads;
    std::mutex printMutex;
    for (unsigned t = 0; t < cThreads; ++t) {
      threads.emplace_back([&] {
        ULONGLONG cSteps = 0, cCompared = 0, cDiffer = 0;
        for (ULONGLONG chunk; (chunk = nextChunk++) < kWords / kChunkPhases;) {
          for (ULONGLONG w = chunk * kChunkPhases; w < (chunk + 1) * kChunkPhases; ++w) {
            const ULONG u = static_cast<ULONG>(w);
            const ROUNDED64 exact = kind.pfnExact(u);
            const ROUNDED64 x87 = kind.pfnX87(u);
            const bool bSame = exact.ullMantissa == x87.ullMantissa &&
                               (exact.ullMantissa == 0 || (exact.iExponent == x87.iExponent &&
                                                           exact.bNegative == x87.bNegative));
            if (!bSame) ++cSteps;
            if (bSame && w % 256 != 0) continue;
            for (LONG lPeak : levels) {
              ++cCompared;
              const LONG lExact = ExactSample(exact, lPeak);
              const LONG lX87 = ReferenceSample(x87, lPeak);
              if (lExact == lX87) continue;
              if (++cDiffer <= kDifferencesKept) {
                const std::lock_guard lock(printMutex);
                std::printf("DIFFERENCE %s 0x%08lX level %d: integer %d, x87 %d\n", kind.pszName,
                            static_cast<unsigned long>(u), lPeak, lExact, lX87);
              }
            }
          }
          if (chunk % (kWords / kChunkPhases / 10) == 0) {
            const std::lock_guard lock(printMutex);
            std::printf("  %s %3llu%%, %.0f s\n", kind.pszName,
                        static_cast<unsigned long long>(chunk * 100 / (kWords / kChunkPhases)),
                        std::chrono::duration<double>(std::chrono::steady_clock::now() - started)
                            .count());
            std::fflush(stdout);
          }
        }
        cStepDifferences += cSteps;
        cSamples += cCompared;
        cDifferences += cDiffer;
      });
    }
    for (std::thread& thread : threads) thread.join();
    std::printf("%s: %llu of 2^32 first steps differ from x87's, %llu samples "
                "compared there and at every 256th word, %llu differences\n",
                kind.pszName, static_cast<unsigned long long>(cStepDifferences.load()),
                static_cast<unsigned long long>(cSamples.load()),
                static_cast<unsigned long long>(cDifferences.load()));
    cSampleDifferences += cDifferences;
  }
  std::printf("%.0f s on %u threads\n%s\n",
              std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count(),
              cThreads, cSampleDifferences == 0 ? "no difference found" : "DIFFERENCES FOUND");
  return cSampleDifferences == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  bool bEveryLevel = false;
  bool bExactReference = false;
  std::string shapes = "sine,sine-128,square,triangle,sawtooth";
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--every-level") == 0) {
      bEveryLevel = true;
    } else if (std::strcmp(argv[i], "--exact-reference") == 0 && TONEGEN_X87_REFERENCE) {
      bExactReference = true;
    } else if (std::strcmp(argv[i], "--shapes") == 0 && i + 1 < argc) {
      shapes = argv[++i];
    } else {
      std::fprintf(stderr,
                   "usage: %s [--every-level] [--shapes sine,sine-128,square,triangle,sawtooth]\n"
                   "       %s --exact-reference   (x87 builds only)\n",
                   argv[0], argv[0]);
      return 2;
    }
  }
  std::vector<int> everyAttenuation;
  for (int a = 0; a <= 192; ++a) everyAttenuation.push_back(a);
  const std::vector<LONG> listed = LevelsOf({0, 1, 6, 20, 60, 120, 180, 192});
  const std::vector<LONG> levels = bEveryLevel ? LevelsOf(everyAttenuation) : listed;
  const unsigned cThreads = std::max(1u, std::thread::hardware_concurrency());
  if (bExactReference) return CompareExactReference(LevelsOf(everyAttenuation), cThreads);
  std::printf("comparing with the reference: %zu levels, %u threads, the sine on %s\n",
              levels.size(), cThreads,
              WidestSineVectors() == SINE_VECTORS::kAvx ? "AVX" : "two-double vectors");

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
