// SPDX-License-Identifier: MIT
#include "control/capture_run.h"

#include "console/console.h"
#include "console/error_lines.h"
#include "loopback/check_playback.h"
#include "output/playback.h"
#include "output/recording.h"
#include "platform/audio_capture.h"
#include "records/exit_status.h"
#include "records/settings.h"

namespace {

// The capture may hold this much beyond the signal: what comes before it
// (the output's start, the path's delay) and after it.
constexpr ULONG kCaptureMarginSeconds = 8;
// How long the capture goes on once the output has played the signal out:
// for the end still on its way through the path.
constexpr ULONG kTailMs = 500;
// How long the output waits for the capture's first frames: a sound
// server's monitor may deliver nothing for a second or two after it opens,
// and what plays meanwhile would not be caught. A capture that gives nothing
// for 2 s has failed before this.
constexpr ULONG kAwaitCaptureMs = 3000;
constexpr ULONG kAwaitStepMs = 10;

// Returns once the capture has delivered a frame or ended, or after kAwaitCaptureMs.
void AwaitCapture() {
  for (ULONG ulWaited = 0; ulWaited < kAwaitCaptureMs; ulWaited += kAwaitStepMs) {
    const CaptureProgress progress = CaptureSoFar();
    if (progress.ulFrames != 0 || progress.bEnded) return;
    DosSleep(kAwaitStepMs);
  }
}

// Closes what start-up opened before the exit routine was registered, and ends.
[[noreturn]] void EndStartUp(const std::string& reason) {
  if (!reason.empty()) ReportToPerson(reason);
  StopCapture();
  ClosePlayback();
  WriteProgress(Progress::kStopped);
  DosExit(EXIT_PROCESS, kExitFailed);
}

}  // namespace

CaptureRun PlayAndCapture(const PlayedSignal& signal, const char* pszCapture,
                          const std::string& nothingDone, PFNEXITLIST pfnExitRoutine) {
  const CaptureFormat& format = signal.Format();
  WriteProgress(Progress::kStarted);
  OpenPlayback();
  // The capture runs before the first frame plays, so that all of it is caught.
  const std::string failure =
      StartCapture(pszCapture, format,
                   LeadInFrames(format) + signal.Frames() + kCaptureMarginSeconds * format.ulSamplesPerSec);
  if (!failure.empty()) EndStartUp(failure + "; " + nothingDone);
  if (Settings.ulRecordLimit != 0 && ReportStatus(CreateRecording())) EndStartUp("");
  DosExitList(EXLST_ADD, pfnExitRoutine);

  AwaitCapture();
  CaptureRun run;
  const ULONG ulPlayed = PlayWhileCapturing(signal, &run.ulLeadFrames);
  if (ulPlayed == kExitAsAsked) DosSleep(kTailMs);
  CapturedSound sound = StopCapture();
  if (!sound.failure.empty()) {
    ReportToPerson(sound.failure + "; " + nothingDone);
    run.ulStatus = kExitFailed;
    return run;
  }
  run.ulStatus = ulPlayed;
  run.frames = std::move(sound.frames);
  return run;
}
