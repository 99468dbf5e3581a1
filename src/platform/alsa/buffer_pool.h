// SPDX-License-Identifier: MIT
#pragma once
// The sample memory of one mixer: all the buffers the program asked for, each
// filled with silence, lent to its MCI_MIX_BUFFER records, freed together.
// They lie one after another in one block, in the order of the records, so
// that buffers queued in that order reach the device in one write.
#include <memory>

#include "platform/audio_mixer.h"

inline constexpr ULONG kMaxBuffers = 256;
inline constexpr ULONG kMaxBufferBytes = 16 * 1024 * 1024;

// The suggested buffer size: whole frames, about 25 ms of sound, at least one frame.
ULONG SuggestedBufferBytes(ULONG ulFrameBytes, ULONG ulFramesPerSecond);

class BufferPool {
 public:
  // Throws std::bad_alloc when the memory cannot be had; then nothing is held.
  BufferPool(ULONG ulCount, ULONG ulBytes, BYTE bSilence);

  // Gives each of the records its buffer (pBuffer, ulBufferLength); ulUserParm untouched.
  void Lend(MCI_MIX_BUFFER* pRecords) const;

  // Whether the record's bytes lie inside one of these buffers.
  bool Holds(const MCI_MIX_BUFFER& record) const;

 private:
  ULONG ulCount_;
  ULONG ulBytes_;
  std::unique_ptr<BYTE[]> memory_;
};
