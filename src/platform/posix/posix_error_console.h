// SPDX-License-Identifier: MIT
#pragma once
// The real standard error: descriptor 2, and the monotonic clock.
#include "platform/error_console.h"

ErrorConsole& PosixErrorConsole();
