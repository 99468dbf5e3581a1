// SPDX-License-Identifier: MIT
#pragma once
// The texts behind the mixer's result codes: one sentence per code, replaced
// by the detail of the latest failure with that code when there is one.
#include "platform/types.h"

// Remembers the detail of a failure (printf-style, cut to fit the 80-byte
// text buffer) as the text of `code`, and returns `code`.
ULONG Fail(ULONG code, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Writes the zero-terminated text of `code` into the buffer, never more than
// usLength bytes. MIXERR_UNKNOWN_ERROR when the code is not ours (its text
// says so), MIXERR_MISSING_PARAMETER when there is no room at all, else 0.
ULONG WriteErrorText(ULONG code, char* pszBuffer, USHORT usLength);
