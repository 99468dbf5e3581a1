// SPDX-License-Identifier: MIT
#include "platform/alsa/buffer_pool.h"

#include <algorithm>
#include <cstdint>

namespace {
// Computes a default buffer size and keeps one mixer's sample memory as a single block. The
// constructor allocates and silences the block, and Lend points the program's records into it.
// Holds later checks by address arithmetic alone that a record still fits one buffer.
constexpr ULONG kBufferMilliseconds = 25;
}  // namespace

ULONG SuggestedBufferBytes(ULONG ulFrameBytes, ULONG ulFramesPerSecond) {
  // Adding 500 rounds to the nearest frame: 44100 Hz gives 1103 for 1102.5.
  const ULONGLONG frames =
      std::max<ULONGLONG>(1, (ULONGLONG{ulFramesPerSecond} * kBufferMilliseconds + 500) / 1000);
  return static_cast<ULONG>(frames * ulFrameBytes);
}

BufferPool::BufferPool(ULONG ulCount, ULONG ulBytes, BYTE bSilence)
    : ulCount_(ulCount),
      ulBytes_(ulBytes),
      memory_(std::make_unique_for_overwrite<BYTE[]>(std::size_t{ulCount} * ulBytes)) {
  std::fill_n(memory_.get(), std::size_t{ulCount} * ulBytes, bSilence);
}

void BufferPool::Lend(MCI_MIX_BUFFER* pRecords) const {
  for (ULONG i = 0; i < ulCount_; ++i) {
    pRecords[i].pBuffer = memory_.get() + std::size_t{i} * ulBytes_;
    pRecords[i].ulBufferLength = ulBytes_;
  }
}

bool BufferPool::Holds(const MCI_MIX_BUFFER& record) const {
  // Compared as addresses: the record may point anywhere.
  const auto first = reinterpret_cast<std::uintptr_t>(record.pBuffer);
  const auto start = reinterpret_cast<std::uintptr_t>(memory_.get());
  if (first < start || first - start > std::uintptr_t{ulCount_} * ulBytes_) return false;
  // Within one buffer: its start up to its end.
  const std::uintptr_t offset = first - start;
  // The block's end address gets this far, so the cap assigns it to the last buffer, where only
  // length 0 fits.
  const std::uintptr_t index = std::min<std::uintptr_t>(offset / ulBytes_, ulCount_ - 1);
  return record.ulBufferLength <= (index + 1) * ulBytes_ - offset;
}
