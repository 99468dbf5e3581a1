// SPDX-License-Identifier: MIT
#pragma once
// Sample buffers gathered on their way to the recording file, so that they
// reach it in writes of up to a mebibyte instead of one per 25 ms buffer:
// the system takes large writes into its cache in large pages, at a fraction
// of the time. The recording decides when the batch is written (recording.h).
#include "platform/types.h"

inline constexpr ULONG kBatchBytes = 1024 * 1024;
inline constexpr ULONG kBatchBuffers = 64;

// Whether a buffer of cbBuffer bytes still fits behind those gathered.
bool BatchHasRoomFor(ULONG cbBuffer);

// Copies a buffer behind those gathered; it must fit.
void AddToBatch(const void* pBuffer, ULONG cbBuffer);

// The bytes gathered, in the order added.
const BYTE* BatchBytes();
ULONG BatchedBytes();

// Of the first cbWritten bytes of the batch, those of the buffers that lie
// in them whole: what a write that stopped there leaves to count.
ULONG WholeBuffersWithin(ULONG cbWritten);

// Empties the batch.
void ClearBatch();
