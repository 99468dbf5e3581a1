// SPDX-License-Identifier: MIT
#include "control/loopback_run.h"

#include <new>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/error_lines.h"
#include "control/capture_run.h"
#include "loopback/check_signal.h"
#include "loopback/loopback_analysis.h"
#include "records/exit_status.h"
#include "records/run_state.h"
#include "records/settings.h"

namespace {

constexpr ULONG kDefaultSeconds = 5;

// Filled by RunLoopbackCheck and written later by WriteLoopbackAnswer; stays empty when the check
// ends without a verdict.
std::vector<std::string> AnswerLines;

const RunState kLoopbackRunState{AnswerLines};

}  // namespace

// Builds the signal from the run's format, length and seed, has PlayAndCapture play and record it,
// then compares the whole capture from its lead frames on. The lines are kept and not written
// here, since they belong after the console's last line.
ULONG RunLoopbackCheck(PFNEXITLIST pfnExitRoutine) {
  const CaptureFormat format{Settings.ulBitsPerSample, Settings.ulChannels,
                             Settings.ulSamplesPerSec};
  // The run's length (/r or --seconds), within the longest check (the
  // option saw to it); 5 s without one.
  const ULONGLONG ullLength = RunLengthBytes();
  // Bytes become whole frames; with no length, 44100 Hz gives 5 * 44100 = 220500 frames.
  const ULONG ulFrames = ullLength != 0 ? static_cast<ULONG>(ullLength / Settings.usBlockAlign)
                                        : kDefaultSeconds * format.ulSamplesPerSec;
  const CheckSignal signal(format, ulFrames, Settings.ullCheckSeed);
  const CaptureRun run =
      PlayAndCapture(signal, Settings.pszLoopbackCapture, "nothing was compared", pfnExitRoutine);
  // Leaves before AnswerLines is touched, so a failed capture prints no answer.
  if (run.ulStatus != kExitAsAsked) return kExitFailed;

  LoopbackVerdict verdict;
  try {
    verdict = AnalyseLoopback(signal, run.frames, run.ulLeadFrames);
  } catch (const std::bad_alloc&) {
    ReportToPerson(
        "there is not enough memory to compare what came back: check fewer seconds (/r)");
    return kExitFailed;
  }
  // Replaces the lines, then adds the answer last, so it closes the output.
  AnswerLines = verdict.findings;
  AnswerLines.push_back(verdict.answer);
  return verdict.bBitPerfect ? kExitAsAsked : kExitFailed;
}

void WriteLoopbackAnswer() {
  for (const std::string& line : AnswerLines) WriteAnswerLine(line);
}
