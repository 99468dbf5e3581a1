// SPDX-License-Identifier: MIT
#pragma once
// The slash options of the argument text, one row each: the option scan takes
// its numbers by them, the diagnosis words what became of a number from them,
// and --help lists them. An option is added or changed here only.
#include <span>
#include <string>

#include "records/settings.h"

// How an option treats its number.
enum class NumberRule {
  kAny,          // every number is taken
  kClampAbove,   // one above the limit is taken as the limit
  kIgnoreAbove,  // one above the limit is ignored: the field keeps its value
  kIgnoreZero,   // 0 is ignored
};

enum class Outcome { kTaken, kClamped, kIgnored };

// What a number of the option counts in, for reading "1k" or "44.1k" as hertz.
enum class Unit {
  kCount,
  kHertz,
  kRate,  // hertz, and a number under 1000 with a fraction is kilohertz: "/s44.1"
};

struct SlashOption {
  char letter;
  NumberRule rule;
  ULONG ulLimit;  // of kClampAbove and kIgnoreAbove
  void (*Store)(SETTINGS& settings, ULONG n);
  ULONG (*Field)(const SETTINGS& settings);
  std::string (*Meaning)(ULONG n);  // a taken number in words: "16 bits per sample"
  std::string example;              // a well-written use: "/b16"
  Unit unit = Unit::kCount;
  // For --help: what the number is and the values it takes, before the rule's
  // words ("bits per sample: 8, 16, 24 or 32"); and what the default means
  // where its number does not say it.
  std::string help{};
  std::string defaultMeaning{};
  // For the diagnosis: what the number names ("a rate cannot be 0", "there is
  // no waveform 9"), the values with their meaning after "/w0 to /w4: " for a
  // number ignored above the limit, what a clamped number became ("took 192 dB
  // below full scale, the lowest level"), and why a sign is wrong.
  std::string noun{};
  std::string choices{};
  std::string (*Clamped)(ULONG n, ULONG ulLimit) = nullptr;
  std::string signNote{};
  // A minus sign right after the letter is read as the number's own words
  // ("/v-20" for 20 dB below full scale) and told on stderr, never taken as 0.
  bool bMinusReadAsBelow = false;
};

// The two options bound together after the scan: the frequency stays below
// half the rate.
inline constexpr char kFrequencyLetter = 'f';
inline constexpr char kRateLetter = 's';
// The highest frequency the rate takes; a rate below 2 leaves none but 0.
inline ULONG HighestFrequency(ULONG ulRate) { return ulRate < 2 ? 0 : ulRate / 2 - 1; }

// In the order --help lists them.
std::span<const SlashOption> SlashOptions();

// The row of an option letter; nullptr for any other byte.
const SlashOption* FindSlashOption(char letter);
// The row of a letter the table holds.
const SlashOption& SlashOptionOf(char letter);

// Stores n into the option's field as its rule says, and tells what became of it.
Outcome TakeNumber(const SlashOption& option, SETTINGS& settings, ULONG n);

// "/w2": the option as it is written with n.
std::string OptionText(const SlashOption& option, ULONG n);
