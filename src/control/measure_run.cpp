// SPDX-License-Identifier: MIT
#include "control/measure_run.h"

#include <string>
#include <vector>

#include "console/console.h"
#include "console/error_lines.h"
#include "control/capture_run.h"
#include "measure/sequence.h"
#include "records/exit_status.h"
#include "records/run_state.h"
#include "records/settings.h"

namespace {

std::vector<std::string> AnswerLines;

const RunState kMeasureRunState{AnswerLines};

}  // namespace

ULONG RunMeasurement(PFNEXITLIST pfnExitRoutine) {
  const CaptureFormat format{Settings.ulBitsPerSample, Settings.ulChannels,
                             Settings.ulSamplesPerSec};
  const MeasureSequence sequence(format, Settings.measure.bTests);
  const CaptureRun run =
      PlayAndCapture(sequence, Settings.measure.pszCapture, "nothing was measured", pfnExitRoutine);
  if (run.ulStatus != kExitAsAsked) return kExitFailed;
  ReportToPerson("nothing was measured: the figures are not made yet");
  return kExitFailed;
}

void WriteMeasurementAnswer() {
  for (const std::string& line : AnswerLines) WriteAnswerLine(line);
}
