// SPDX-License-Identifier: MIT
#include "output/header_refresh.h"

#include <cstddef>

#include "output/wav_header.h"
#include "platform/os_additions.h"
#include "records/settings.h"

namespace {

// Whether some multiple of ulStep lies in [ulBefore, ulAfter): the bytes just
// appended begin a new step.
bool BeginsAStep(ULONG ulBefore, ULONG ulAfter, ULONG ulStep) {
  if (ulStep == 0) return false;
  const ULONGLONG ullNextMark = (ULONGLONG{ulBefore} + ulStep - 1) / ulStep * ulStep;
  return ullNextMark < ulAfter;
}

APIRET WriteSizeAt(HFILE hFile, ULONG ibOffset, ULONG ulSize) {
  ULONG cbWritten = 0;
  return WriteInPlace(hFile, ibOffset, &ulSize, sizeof ulSize, &cbWritten);
}

}  // namespace

APIRET WritePadByte(HFILE hFile, ULONG ibDataEnd, ULONG cbData) {
  if (PadBytes(cbData) == 0) return NO_ERROR;
  const BYTE bZero = 0;
  ULONG cbWritten = 0;
  return WriteInPlace(hFile, ibDataEnd, &bZero, 1, &cbWritten);
}

bool RefreshDue(ULONG ulBefore, ULONG ulAfter) {
  const bool bLimitReached = ulBefore < Settings.ulRecordLimit && ulAfter >= Settings.ulRecordLimit;
  return bLimitReached || BeginsAStep(ulBefore, ulAfter, Settings.ulByteRate);
}

void RefreshHeaderSizes(HFILE hFile, ULONG ulBefore, ULONG ulAfter) {
  if (!RefreshDue(ulBefore, ulAfter)) return;
  // The pad byte after odd data first, behind the file pointer, where the
  // next append writes over it; then the RIFF size, which counts it: until
  // the data size follows, the data chunk is the older, shorter one inside a
  // RIFF chunk that already holds it all. A failure is left for the next
  // refresh; no size is written after a write that failed.
  const WAV_HEADER_FORM form = CurrentHeaderForm();
  if (WritePadByte(hFile, form.cbHeader + ulAfter, ulAfter) != NO_ERROR ||
      WriteSizeAt(hFile, offsetof(WAV_HEADER, ulRiffSize),
                  ulAfter + PadBytes(ulAfter) + form.cbHeader - 8) != NO_ERROR) {
    return;
  }
  WriteSizeAt(hFile, form.ibDataSize, ulAfter);
}
