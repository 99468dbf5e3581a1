// SPDX-License-Identifier: MIT
#include "output/wav_limit.h"

#include "output/wav_header.h"

ULONG LongestWavData(ULONGLONG cbFrame, ULONG ulChannels) {
  if (cbFrame == 0) return 0;
  // The whole file, header, data and a pad byte, stays within 32 bits: the
  // RIFF size (the file less 8 bytes) then fits too, and so does the file's
  // size as the recording finishes it.
  const ULONGLONG ullMostDataBytes = 0xFFFFFFFFull - WavHeaderBytes(ulChannels) - 1;
  return static_cast<ULONG>(ullMostDataBytes / cbFrame * cbFrame);
}
