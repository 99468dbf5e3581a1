// SPDX-License-Identifier: MIT
#pragma once
// The process result codes of the runs the program ends itself.
#include "platform/types.h"

inline constexpr ULONG kExitAsAsked = 0;  // the recording reached its limit; a long option answered
inline constexpr ULONG kExitFailed = 1;   // a device, file or mixer failure ended the run
inline constexpr ULONG kExitBadOption = 2;  // an unknown long option, or --strict refused the text
