// SPDX-License-Identifier: MIT
#include "control/loopback_run.h"

#include <optional>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/error_lines.h"
#include "control/capture_run.h"
#include "control/live_comparison.h"
#include "loopback/check_signal.h"
#include "loopback/loopback_analysis.h"
#include "platform/audio_capture.h"
#include "records/exit_status.h"
#include "records/run_state.h"
#include "records/settings.h"

namespace {

constexpr ULONG kDefaultSeconds = 5;

std::vector<std::string> AnswerLines;

const RunState kLoopbackRunState{AnswerLines};

// What a bit-perfect answer leaves unchecked when the capture is a sound
// server's monitor; "" for any other capture.
std::string UnseenByTheCapture(const CaptureSource& source) {
  if (source.type != "pulse" && source.type != "pipewire" && !source.bNamedMonitor) return "";
  return "the capture is a sound server's monitor, which is often taken before the sink's "
         "volume: a volume below 100% there, or anything after it, would not show; to check "
         "them, capture by a cable from the output, snd-aloop or the device's own loopback";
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
  LiveComparison comparison(signal);
  if (PlayAndCapture(signal, Settings.pszLoopbackCapture, "nothing was compared", pfnExitRoutine,
                     comparison) != kExitAsAsked) {
    return kExitFailed;
  }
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
