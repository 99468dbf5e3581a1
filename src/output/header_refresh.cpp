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

bool RefreshDue(ULONG ulBefore, ULONG ulAfter) {
  const bool bLimitReached = ulBefore < Settings.ulRecordLimit && ulAfter >= Settings.ulRecordLimit;
  return bLimitReached || BeginsAStep(ulBefore, ulAfter, Settings.ulByteRate);
}

void RefreshHeaderSizes(HFILE hFile, ULONG ulBefore, ULONG ulAfter) {
  if (!RefreshDue(ulBefore, ulAfter)) return;
  // The RIFF size first: until the data size follows, the data chunk is the
  // older, shorter one inside a RIFF chunk that already holds it all. A
  // failure is left for the next refresh; the data size is not written over
  // a RIFF size that failed.
  const WAV_HEADER_FORM form = CurrentHeaderForm();
  if (WriteSizeAt(hFile, offsetof(WAV_HEADER, ulRiffSize), ulAfter + form.cbHeader - 8) !=
      NO_ERROR) {
    return;
  }
  WriteSizeAt(hFile, form.ibDataSize, ulAfter);
}
