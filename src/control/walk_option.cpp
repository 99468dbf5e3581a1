// SPDX-License-Identifier: MIT
#include "control/walk_option.h"

#include <algorithm>
#include <cstdio>

#include "records/settings.h"
#include "records/walk_timing.h"

namespace {

constexpr ULONG kLongestTurnMs = 3600 * 1000;

// "1.6", "2": milliseconds as seconds, without trailing zeros.
std::string Seconds(ULONG ulMs) {
  char text[32];
  std::snprintf(text, sizeof text, "%lu.%03lu", static_cast<unsigned long>(ulMs / 1000),
                static_cast<unsigned long>(ulMs % 1000));
  std::string seconds = text;
  while (seconds.back() == '0') seconds.pop_back();
  if (seconds.back() == '.') seconds.pop_back();
  return seconds;
}

}  // namespace

std::string TakeWalkSeconds(std::string_view value, LongOptionValues& values) {
  const char* const kForm = "seconds are a number such as 2 or 1.5";
  ULONGLONG ullMs = 0;
  std::size_t i = 0;
  for (; i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i) {
    ullMs = ullMs * 10 + static_cast<ULONG>(value[i] - '0');
    if (ullMs > kLongestTurnMs) return "a turn lasts at most an hour (3600 s)";
  }
  if (i == 0) return kForm;
  ullMs *= 1000;
  if (i < value.size() && value[i] == '.') {
    ULONG ulScale = 100;
    for (++i; i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i, ulScale /= 10) {
      if (ulScale == 0) return "seconds have at most three decimals";
      ullMs += static_cast<ULONG>(value[i] - '0') * ulScale;
    }
  }
  if (i != value.size()) return kForm;
  if (ullMs == 0) return "a turn must last longer than 0 s";
  if (ullMs > kLongestTurnMs) return "a turn lasts at most an hour (3600 s)";
  values.walkMs = static_cast<ULONG>(ullMs);
  return "";
}

std::string ApplyWalk(std::optional<ULONG> walkMs) {
  if (!walkMs) return "";
  const ULONG ulChannels = Settings.ulChannels;
  if (const ULONG ulShortest = ShortestTurnMs(ulChannels); *walkMs < ulShortest) {
    return "--walk=" + Seconds(*walkMs) + " is too short: with " +
           std::to_string(ulChannels) + (ulChannels == 1 ? " channel" : " channels") +
           " a turn needs " + Seconds(ulShortest) + " s for the last channel's pips and its tone";
  }
  const ULONGLONG ullFrames = ULONGLONG{*walkMs} * Settings.ulSamplesPerSec / 1000;
  Settings.ulWalkFrames = static_cast<ULONG>(std::max<ULONGLONG>(ullFrames, 1));
  return "";
}
