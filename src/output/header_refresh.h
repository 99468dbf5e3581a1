// SPDX-License-Identifier: MIT
#pragma once
// Keeps the sizes in the recording's header close behind what has been
// appended, so that a run that is killed (SIGKILL, a crash) leaves a file
// that readers open and whose sizes never claim more than it holds.
#include "platform/os_services.h"
#include "platform/types.h"

// Whether the sample bytes from ulBefore up to ulAfter bring a refresh: they
// start a new second of audio (the first bytes, then about every ulByteRate
// bytes) or reach the recording limit.
bool RefreshDue(ULONG ulBefore, ULONG ulAfter);

// Writes the zero pad byte at ibDataEnd, where cbData sample bytes end, when
// cbData is odd, without moving the file pointer.
APIRET WritePadByte(HFILE hFile, ULONG ibDataEnd, ULONG cbData);

// Called after each counted write to the recording hFile, which took the
// sample bytes counted from ulBefore to ulAfter. Rewrites the two sizes in
// place, without moving the file pointer, when the bytes bring a refresh.
// Writes nothing to the console and fails nothing: the final header rewrite
// is the one that counts and reports.
void RefreshHeaderSizes(HFILE hFile, ULONG ulBefore, ULONG ulAfter);
