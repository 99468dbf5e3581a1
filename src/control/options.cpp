// SPDX-License-Identifier: MIT
#include "control/options.h"

#include <string_view>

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

constexpr std::string_view kOptionLetters = "abcfimrsvw";

// Applies one option letter with the number written after it.
void ApplyOption(char chLetter, ULONG n) {
  switch (chLetter) {
    case 'a':
      Settings.szDeviceName[7] = static_cast<char>('0' + (n > 8 ? 8 : n));
      break;
    case 'b': Settings.ulBitsPerSample = n; break;
    case 'c': Settings.ulChannels = n; break;
    case 'f': Settings.ulFrequency = n; break;
    case 'i': if (n <= 3) Settings.bInvertMask = static_cast<BYTE>(n); break;
    case 'm': if (n <= 3) Settings.bMuteMask = static_cast<BYTE>(n); break;
    case 'r': Settings.ulRecordLimit = n > 300 ? 300 : n; break;
    case 's': if (n != 0) Settings.ulSamplesPerSec = n; break;
    case 'v': Settings.bAttenuation = static_cast<BYTE>(n > 192 ? 192 : n); break;
    case 'w': if (n <= 4) Settings.bWaveform = static_cast<BYTE>(n); break;
  }
}

void DeriveValues() {
  // A rate below 2 leaves no frequency below it but 0.
  const ULONG ulBound = Settings.ulSamplesPerSec < 2 ? 0 : Settings.ulSamplesPerSec / 2 - 1;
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
    if (kOptionLetters.find(*p) != std::string_view::npos) {
      const NUMBER_READ number = ReadNumber(p);
      ApplyOption(*p, number.ulValue);
      p = number.pszNext;
    }
  }
  DeriveValues();
}
