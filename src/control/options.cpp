// SPDX-License-Identifier: MIT
#include "control/options.h"

#include "control/option_table.h"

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
  Settings.ulRecordLimit = Settings.ulByteRate * Settings.ulRecordLimit;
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
      const NUMBER_READ number = ReadNumber(p);
      TakeNumber(*option, Settings, number.ulValue);
      p = number.pszNext;
    }
  }
  DeriveValues();
}
