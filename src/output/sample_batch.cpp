// SPDX-License-Identifier: MIT
#include "output/sample_batch.h"

#include <cstring>

#include "records/run_state.h"

namespace {

// The memory is never restored: only the bytes counted in it are read.
BYTE abBatch[kBatchBytes];
constinit ULONG cBuffers = 0;
constinit ULONG aulBufferEnds[kBatchBuffers] = {};  // each buffer's end in the batch

const RunState kBatchState{cBuffers};

}  // namespace

ULONG BatchedBytes() { return cBuffers == 0 ? 0 : aulBufferEnds[cBuffers - 1]; }

bool BatchHasRoomFor(ULONG cbBuffer) {
  return cBuffers < kBatchBuffers && cbBuffer <= kBatchBytes - BatchedBytes();
}

void AddToBatch(const void* pBuffer, ULONG cbBuffer) {
  const ULONG cbBatched = BatchedBytes();
  std::memcpy(abBatch + cbBatched, pBuffer, cbBuffer);
  aulBufferEnds[cBuffers++] = cbBatched + cbBuffer;
}

const BYTE* BatchBytes() { return abBatch; }

ULONG WholeBuffersWithin(ULONG cbWritten) {
  ULONG cbWhole = 0;
  for (ULONG i = 0; i < cBuffers && aulBufferEnds[i] <= cbWritten; ++i) cbWhole = aulBufferEnds[i];
  return cbWhole;
}

void ClearBatch() { cBuffers = 0; }
