// SPDX-License-Identifier: MIT
#include "control/options.h"

#include <string>

#include "console/error_lines.h"
#include "control/option_table.h"
#include "control/seconds_option.h"

NUMBER_READ ReadNumber(const char* pszPosition) {
  ULONG ulValue = 0;
  const char* p = pszPosition + 1;
  while (*p >= '0' && *p <= '9') {
    ulValue = ulValue * 10 + static_cast<ULONG>(*p - '0');  // wraps at 32 bits
    ++p;
  }
  return {ulValue, p};
}

namespace {

void DeriveValues() {
  const ULONG ulBound = HighestFrequency(Settings.ulSamplesPerSec);
  if (Settings.ulFrequency > ulBound) Settings.ulFrequency = ulBound;
  const ULONG ulBlockAlign = (Settings.ulBitsPerSample / 8) * Settings.ulChannels;
  Settings.usBlockAlign = static_cast<USHORT>(ulBlockAlign);
  Settings.ulByteRate = ulBlockAlign * Settings.ulSamplesPerSec;
  // /r's seconds in bytes, no more than a WAV file can count: at the widest
  // formats 300 s would pass its 32-bit sizes.
  const ULONG ulSeconds = Settings.ulRecordLimit;
  const ULONGLONG ullBytes = ULONGLONG{Settings.ulByteRate} * ulSeconds;
  const ULONG ulLongest = LongestRecordingBytes();
  Settings.ulRecordLimit = static_cast<ULONG>(ullBytes < ulLongest ? ullBytes : ulLongest);
  if (ullBytes > ulLongest) {
    ReportToPerson("/r" + std::to_string(ulSeconds) + " is longer than a WAV file holds of " +
                   FormatText() + ": " + LongestRecordingText() + " are recorded");
  }
}

}  // namespace

void ParseOptions(const char* pszArguments) {
  const char* p = pszArguments;
  while (*p != '\0') {
    if (*p != '/') {
      ++p;
      continue;
    }
    ++p;  // the byte after "/": an option letter, or scanning goes on there
    if (const SlashOption* option = FindSlashOption(*p)) {
      if (option->bMinusReadAsBelow && p[1] == '-' && p[2] >= '0' && p[2] <= '9') ++p;
      const NUMBER_READ number = ReadNumber(p);
      TakeNumber(*option, Settings, number.ulValue);
      p = number.pszNext;
    }
  }
  DeriveValues();
}
