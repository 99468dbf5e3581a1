// SPDX-License-Identifier: MIT
#include "control/loopback_run.h"

#include <optional>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/error_lines.h"
#include "control/live_comparison.h"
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
// The capture may last this much longer than the signal: what comes before
// it (the output's start, the path's delay) and after it.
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
    if (progress.ullFrames != 0 || progress.bEnded) return;
    DosSleep(kAwaitStepMs);
  }
}

// What a bit-perfect answer leaves unchecked when the capture is a sound
// server's monitor; "" for any other capture.
std::string UnseenByTheCapture(const CaptureSource& source) {
  if (source.type != "pulse" && source.type != "pipewire" && !source.bNamedMonitor) return "";
  return "the capture is a sound server's monitor, which is often taken before the sink's "
         "volume: a volume below 100% there, or anything after it, would not show; to check "
         "them, capture by a cable from the output, snd-aloop or the device's own loopback";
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
  const ULONGLONG ullFrames = ullLength != 0 ? ullLength / Settings.usBlockAlign
                                             : ULONGLONG{kDefaultSeconds} * format.ulSamplesPerSec;
  const CheckSignal signal(format, ullFrames, Settings.ullCheckSeed);
  WriteProgress(Progress::kStarted);
  OpenPlayback();
  // The capture runs before the first frame plays, so that all of it is caught.
  const std::string failure =
      StartCapture(Settings.pszLoopbackCapture, format,
                   LeadInFrames(format) + ullFrames +
                       ULONGLONG{kCaptureMarginSeconds} * format.ulSamplesPerSec);
  if (!failure.empty()) EndStartUp(failure + "; nothing was compared");
  if (Settings.ulRecordLimit != 0 && ReportStatus(CreateRecording())) EndStartUp("");
  DosExitList(EXLST_ADD, pfnExitRoutine);

  AwaitCapture();
  LiveComparison comparison(signal);
  const ULONG ulPlayed = PlayCheckSignal(
      signal, [&](ULONGLONG ullCaptured) { comparison.MarkSignalStart(ullCaptured); });
  if (ulPlayed == kExitAsAsked) DosSleep(kTailMs);
  if (const std::string stopped = StopCapture(); !stopped.empty()) {
    ReportToPerson(stopped + "; nothing was compared");
    return kExitFailed;
  }
  if (ulPlayed != kExitAsAsked) return kExitFailed;

  const std::optional<LoopbackVerdict> verdict = comparison.Finish();
  if (!verdict) {
    ReportToPerson(
        "there is not enough memory to compare what came back: check fewer seconds (/r)");
    return kExitFailed;
  }
  AnswerLines = verdict->findings;
  if (verdict->bBitPerfect) {
    if (const std::string hint = UnseenByTheCapture(CapturedFrom()); !hint.empty()) {
      AnswerLines.push_back(hint);
    }
  }
  AnswerLines.push_back(verdict->answer);
  return verdict->bBitPerfect ? kExitAsAsked : kExitFailed;
}

void WriteLoopbackAnswer() {
  for (const std::string& line : AnswerLines) WriteAnswerLine(line);
}
