// SPDX-License-Identifier: MIT
#include "output/recording.h"

#include "console/console.h"
#include "output/header_refresh.h"
#include "output/sample_batch.h"
#include "output/wav_header.h"
#include "platform/os_additions.h"
#include "records/run_state.h"
#include "records/settings.h"

constinit HFILE hfRecording = 0;
constinit ULONG ulBytesWritten = 0;
// The file cannot seek (a pipe, a fifo): its header is written once, with the
// sizes known at the start, and never refreshed, cut or rewritten.
constinit bool bStreamed = false;

const RunState kRecordingState{hfRecording, ulBytesWritten, bStreamed};

namespace {

constexpr ULONG kCreateOrReplace = OPEN_ACTION_CREATE_IF_NEW | OPEN_ACTION_REPLACE_IF_EXISTS;
constexpr ULONG kWriteOnlyExclusive =
    OPEN_ACCESS_WRITEONLY | OPEN_SHARE_DENYREADWRITE | OPEN_FLAGS_NOINHERIT | OPEN_FLAGS_SEQUENTIAL;

APIRET WriteRecording(const void* pBytes, ULONG cbBytes) {
  ULONG cbWritten = 0;
  return DosWrite(hfRecording, pBytes, cbBytes, &cbWritten);  // all bytes or an error
}

APIRET WriteHeader() {
  BYTE abHeader[kLongestWavHeader];
  return WriteRecording(abHeader, HeaderImage(abHeader));
}

}  // namespace

APIRET CreateRecording() {
  WriteProgress(Progress::kOpeningFile);
  // Taken now, so the header is right also when the run ends before streaming.
  TakeHeaderFormat();
  ULONG ulAction = 0;
  const APIRET rc = DosOpen(Settings.szRecordFile, &hfRecording, &ulAction, 0, FILE_NORMAL,
                            kCreateOrReplace, kWriteOnlyExclusive, nullptr);
  bStreamed = rc == NO_ERROR && IsStream(hfRecording);
  return rc;
}

bool StartRecording() {
  WriteProgress(Progress::kWritingFile);
  if (bStreamed) {
    if (Settings.bRecordUntilStopped) {
      SetUnknownSizes();
    } else {
      SetHeaderSizes(Settings.ulRecordLimit);
    }
  }
  return ReportStatus(WriteHeader());
}

namespace {

// Writes the batch, or a buffer too large for one while the batch is empty,
// and counts the buffers that reached the file whole: a write that failed
// part-way counts those before it, as writes of one buffer each would have.
// Returns true when the write failed (reported).
bool WriteSamples(const void* pBytes, ULONG cbBytes) {
  ULONG cbWritten = 0;
  const APIRET rc = DosWrite(hfRecording, pBytes, cbBytes, &cbWritten);
  const ULONG cbCounted = rc == NO_ERROR ? cbBytes : WholeBuffersWithin(cbWritten);
  ClearBatch();
  ulBytesWritten += cbCounted;
  if (ReportStatus(rc)) return true;
  if (!bStreamed) RefreshHeaderSizes(hfRecording, ulBytesWritten - cbCounted, ulBytesWritten);
  return false;
}

bool WriteBatch() { return BatchedBytes() != 0 && WriteSamples(BatchBytes(), BatchedBytes()); }

// A stream keeps the header it began with: what was written is handed on
// (a pipe has nothing to make durable) and the file closed, with the same
// console lines as a file's finish.
bool FinaliseStream(bool bFailed) {
  WriteProgress(Progress::kWritingFile);
  bFailed |= ReportStatus(FlushToDisk(hfRecording));
  WriteProgress(Progress::kClosingFile);
  bFailed |= ReportStatus(DosClose(hfRecording));
  return bFailed;
}

}  // namespace

ULONG RecordedBytes() { return ulBytesWritten + BatchedBytes(); }

bool AppendBuffer(const void* pBuffer, ULONG cbBuffer) {
  if (!BatchHasRoomFor(cbBuffer) && WriteBatch()) return true;
  if (!BatchHasRoomFor(cbBuffer)) return WriteSamples(pBuffer, cbBuffer);
  const ULONG ulBefore = RecordedBytes();
  AddToBatch(pBuffer, cbBuffer);
  // The buffer that brings a refresh of the header's sizes reaches the file
  // at once with all before it, so that the sizes count what the file holds,
  // as when each buffer was written on its own.
  return RefreshDue(ulBefore, RecordedBytes()) && WriteBatch();
}

bool FinaliseRecording() {
  // What is still gathered goes first; a failed write is reported as
  // during the run, and the file is finished with what it holds.
  bool bFailed = WriteBatch();
  if (bStreamed) return FinaliseStream(bFailed);
  SetHeaderSizes(ulBytesWritten);
  const ULONG ibDataEnd = CurrentHeaderForm().cbHeader + ulBytesWritten;
  // A write that failed part-way (a full disk) may have left part of its
  // buffer behind the counted bytes: cut the file to what the header will
  // say. First, so that on a full disk the space is free again before the
  // header is rewritten. Its result is not examined and nothing is printed:
  // should it fail, the file is still the valid recording it was before.
  ResizeFile(hfRecording, ibDataEnd + PadBytes(ulBytesWritten));
  bFailed |= ReportStatus(WritePadByte(hfRecording, ibDataEnd, ulBytesWritten));
  WriteProgress(Progress::kWritingFile);
  // The samples reach the disk before the final header is written, and the
  // header after them: the final header is never on the disk without the
  // samples it counts, and once the file is closed all of it is there.
  bFailed |= ReportStatus(FlushToDisk(hfRecording));
  ULONG ulPosition = 0;
  bFailed |= ReportStatus(DosSetFilePtr(hfRecording, 0, FILE_BEGIN, &ulPosition)) ||
             ReportStatus(WriteHeader());
  bFailed |= ReportStatus(FlushToDisk(hfRecording));
  WriteProgress(Progress::kClosingFile);
  bFailed |= ReportStatus(DosClose(hfRecording));
  return bFailed;
}
