// SPDX-License-Identifier: MIT
#include "output/sample_batch.h"

#include <cstring>

#include "records/run_state.h"

namespace {

// The memory is never restored: only the bytes counted in it are read.
BYTE abBatch[kBatchBytes];
constinit ULONG cbBatched = 0;
constinit ULONG cBuffers = 0;
constinit ULONG aulBufferEnds[kBatchBuffers] = {};  // each buffer's end in the batch

const RunState kBatchState{cbBatched, cBuffers};

}  // namespace

bool BatchHasRoomFor(ULONG cbBuffer) {
  return cBuffers < kBatchBuffers && cbBuffer <= kBatchBytes - cbBatched;
}

void AddToBatch(const void* pBuffer, ULONG cbBuffer) {
  std::memcpy(abBatch + cbBatched, pBuffer, cbBuffer);
  cbBatched += cbBuffer;
  aulBufferEnds[cBuffers++] = cbBatched;
}

const BYTE* BatchBytes() { return abBatch; }

ULONG BatchedBytes() { return cbBatched; }

ULONG WholeBuffersWithin(ULONG cbWritten) {
  ULONG cbWhole = 0;
  for (ULONG i = 0; i < cBuffers && aulBufferEnds[i] <= cbWritten; ++i) cbWhole = aulBufferEnds[i];
  return cbWhole;
}

void ClearBatch() {
  cbBatched = 0;
  cBuffers = 0;
}
