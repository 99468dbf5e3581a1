// SPDX-License-Identifier: MIT
#include "control/loopback_run.h"

#include <new>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/error_lines.h"
#include "loopback/check_playback.h"
#include "loopback/check_signal.h"
#include "loopback/loopback_analysis.h"
#include "output/playback.h"
#include "output/recording.h"
#include "platform/audio_capture.h"
#include "platform/os_services.h"
#include "records/exit_status.h"
#include "records/run_state.h"
#include "records/settings.h"

namespace {

constexpr ULONG kDefaultSeconds = 5;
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

std::vector<std::string> AnswerLines;

const RunState kLoopbackRunState{AnswerLines};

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

ULONG RunLoopbackCheck(PFNEXITLIST pfnExitRoutine) {
  const CaptureFormat format{Settings.ulBitsPerSample, Settings.ulChannels,
                             Settings.ulSamplesPerSec};
  // The run's length (/r or --seconds), within the longest check (the
  // option saw to it); 5 s without one.
  const ULONGLONG ullLength = RunLengthBytes();
  const ULONG ulFrames = ullLength != 0 ? static_cast<ULONG>(ullLength / Settings.usBlockAlign)
                                        : kDefaultSeconds * format.ulSamplesPerSec;
  const CheckSignal signal(format, ulFrames, Settings.ullCheckSeed);
  WriteProgress(Progress::kStarted);
  OpenPlayback();
  // The capture runs before the first frame plays, so that all of it is caught.
  const std::string failure =
      StartCapture(Settings.pszLoopbackCapture, format,
                   LeadInFrames(format) + ulFrames + kCaptureMarginSeconds * format.ulSamplesPerSec);
  if (!failure.empty()) EndStartUp(failure + "; nothing was compared");
  if (Settings.ulRecordLimit != 0 && ReportStatus(CreateRecording())) EndStartUp("");
  DosExitList(EXLST_ADD, pfnExitRoutine);

  AwaitCapture();
  ULONG ulLeadFrames = 0;
  const ULONG ulPlayed = PlayCheckSignal(signal, &ulLeadFrames);
  if (ulPlayed == kExitAsAsked) DosSleep(kTailMs);
  const CapturedSound sound = StopCapture();
  if (!sound.failure.empty()) {
    ReportToPerson(sound.failure + "; nothing was compared");
    return kExitFailed;
  }
  if (ulPlayed != kExitAsAsked) return kExitFailed;

  LoopbackVerdict verdict;
  try {
    verdict = AnalyseLoopback(signal, sound.frames, ulLeadFrames);
  } catch (const std::bad_alloc&) {
    ReportToPerson(
        "there is not enough memory to compare what came back: check fewer seconds (/r)");
    return kExitFailed;
  }
  AnswerLines = verdict.findings;
  AnswerLines.push_back(verdict.answer);
  return verdict.bBitPerfect ? kExitAsAsked : kExitFailed;
}

void WriteLoopbackAnswer() {
  for (const std::string& line : AnswerLines) WriteAnswerLine(line);
}
