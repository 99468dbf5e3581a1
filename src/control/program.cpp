// SPDX-License-Identifier: MIT
#include "control/program.h"

#include "console/console.h"
#include "control/long_options.h"
#include "control/loopback_run.h"
#include "control/measure_run.h"
#include "control/option_stages.h"
#include "control/options.h"
#include "output/playback.h"
#include "output/recording.h"
#include "output/streaming.h"
#include "platform/os_services.h"
#include "records/exit_status.h"
#include "records/settings.h"

ULONG ProgramEntry(const char* pszArguments) {
  ParseOptions(pszArguments);
  // A value the scanned text cannot take refuses the run before anything starts.
  if (!ApplyLongOptions(CommandLineValues)) DosExit(EXIT_PROCESS, kExitBadOption);
  if (Settings.pszLoopbackCapture != nullptr) return RunLoopbackCheck(ExitRoutine);
  if (Settings.measure.pszCapture != nullptr) return RunMeasurement(ExitRoutine);
  WriteProgress(Progress::kStarted);
  OpenPlayback();
  if (Settings.ulRecordLimit != 0 && ReportStatus(CreateRecording())) {
    // The exit routine is not registered yet: close down here.
    ClosePlayback();
    WriteProgress(Progress::kStopped);
    DosExit(EXIT_PROCESS, kExitFailed);
  }
  DosExitList(EXLST_ADD, ExitRoutine);
  return RunGenerator();
}

void ExitRoutine(ULONG /*ulReason*/) {
  const bool bUnfinished = Settings.ulRecordLimit != 0 && FinaliseRecording();
  ClosePlayback();
  WriteProgress(Progress::kStopped);
  WriteLoopbackAnswer();
  WriteMeasurementAnswer();
  // A recording left without its final header is a failure, however far the
  // run got; a break key still ends the process as its signal does.
  if (bUnfinished) DosExit(EXIT_PROCESS, kExitFailed);
  DosExitList(EXLST_EXIT, nullptr);
}
