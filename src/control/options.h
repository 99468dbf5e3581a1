// SPDX-License-Identifier: MIT
#pragma once
// The argument text's slash options, scanned into Settings.
#include "records/settings.h"

struct NUMBER_READ {
  ULONG ulValue;
  const char* pszNext;  // first byte that is not a digit
};

// Reads the decimal number that starts at the byte after pszPosition, wrapping
// at 32 bits; no digits give 0.
NUMBER_READ ReadNumber(const char* pszPosition);

// Scans the argument text into Settings and works out the derived values.
// Nothing in the text is an error.
void ParseOptions(const char* pszArguments);
