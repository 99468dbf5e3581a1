// SPDX-License-Identifier: MIT
#include "platform/alsa/buffer_pool.h"

#include <algorithm>
#include <functional>

namespace {
constexpr ULONG kBufferMilliseconds = 25;
}  // namespace

ULONG SuggestedBufferBytes(ULONG ulFrameBytes, ULONG ulFramesPerSecond) {
  const ULONGLONG frames =
      std::max<ULONGLONG>(1, (ULONGLONG{ulFramesPerSecond} * kBufferMilliseconds + 500) / 1000);
  return static_cast<ULONG>(frames * ulFrameBytes);
}

BufferPool::BufferPool(ULONG ulCount, ULONG ulBytes, BYTE bSilence) : ulBytes_(ulBytes) {
  buffers_.reserve(ulCount);
  for (ULONG i = 0; i < ulCount; ++i) {
    buffers_.push_back(std::make_unique_for_overwrite<BYTE[]>(ulBytes));
    std::fill_n(buffers_.back().get(), ulBytes, bSilence);
  }
}

void BufferPool::Lend(MCI_MIX_BUFFER* pRecords) const {
  for (std::size_t i = 0; i < buffers_.size(); ++i) {
    pRecords[i].pBuffer = buffers_[i].get();
    pRecords[i].ulBufferLength = ulBytes_;
  }
}

bool BufferPool::Holds(const MCI_MIX_BUFFER& record) const {
  const auto* first = static_cast<const BYTE*>(record.pBuffer);
  const std::less_equal<const BYTE*> atMost;  // total order even across buffers
  for (const auto& buffer : buffers_) {
    const BYTE* start = buffer.get();
    const BYTE* end = start + ulBytes_;
    if (atMost(start, first) && atMost(first, end) &&
        record.ulBufferLength <= static_cast<std::size_t>(end - first)) {
      return true;
    }
  }
  return false;
}
