// SPDX-License-Identifier: MIT
#pragma once
// Keeps the sizes in the recording's header close behind what has been
// appended, so that a run that is killed (SIGKILL, a crash) leaves a file
// that readers open and whose sizes never claim more than it holds.
#include "platform/types.h"

// Called after each counted append of cbAppended bytes. Rewrites the two
// sizes in place, without moving the file pointer, when the append starts a
// new second of audio (the first buffer, then about every ulByteRate bytes)
// or reaches the recording limit. Writes nothing to the console and fails
// nothing: the final header rewrite is the one that counts and reports.
void RefreshHeaderSizes(ULONG cbAppended);
