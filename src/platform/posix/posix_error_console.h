// SPDX-License-Identifier: MIT
#pragma once
// The real standard error: descriptor 2, written by a writer thread of its
// own (see error_writer.h), and the monotonic clock.
#include "platform/error_console.h"

ErrorConsole& PosixErrorConsole();

// At the end of the process, however it ends: gives the lines still held
// about a second to be written (none while standard error still takes no
// bytes after a console line gave up waiting for it).
void FlushStandardError();
