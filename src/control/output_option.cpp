// SPDX-License-Identifier: MIT
#include "control/output_option.h"

#include "console/error_lines.h"
#include "console/escaped_text.h"
#include "console/failure_reasons.h"
#include "control/seconds_option.h"
#include "platform/audio_outputs.h"
#include "platform/os_additions.h"
#include "platform/os_services.h"
#include "records/exit_status.h"
#include "records/run_state.h"
#include "records/settings.h"

namespace {

// Checks the output name while the command line is read, then in a second step makes it the
// recording's file and, where no length is set, fills in a byte limit. TakeOutput only stores the
// text; ApplyOutput works from Settings, so format and rate have to be in there first.
// ApplySeconds has to run before ApplyOutput, because a limit filled in here would look to it like
// a length from /r. Settings keeps a bare pointer into OutputName, so the string must stay
// unchanged while that pointer is in use.
std::string OutputName;  // what Settings.szRecordFile points to

const RunState kOutputOptionState{OutputName};

}  // namespace

std::string TakeOutput(std::string_view value, LongOptionValues& values) {
  if (value.empty()) return "the file name is empty";
  values.sOutput = value;
  return "";
}

std::string ApplyOutput(const std::string& sOutput, const RunLength& length) {
  if (sOutput.empty()) return "";
  // "-" is standard output, as the system names it for an open.
  OutputName = sOutput == "-" ? "/dev/stdout" : sOutput;
  Settings.bConsoleOnStderr =
      OutputName == "/dev/stdout" || OutputName == "/dev/fd/1" || OutputName == "/proc/self/fd/1";
  // An output that takes samples as fast as they come would fill all that a
  // WAV file holds in moments; on standard output the reader sets the pace.
  if (length.bUntilStopped && !Settings.bConsoleOnStderr) {
    if (const auto unpaced = UnpacedRunOutput(Settings.szDeviceName)) {
      return "a recording on " + *unpaced +
             ", which takes samples as fast as they come, needs a length: give /rN, --seconds=S or, for a sweep, --sweeps=N";
    }
  }
  Settings.bRecordUntilStopped = length.bUntilStopped;
  Settings.szRecordFile = OutputName.c_str();
  if (const APIRET rc = CheckCreatable(Settings.szRecordFile); rc != NO_ERROR) {
    ReportToPerson(ExplainStatus(rc));
    DosExit(EXIT_PROCESS, kExitFailed);
  }
  if (length.bUntilStopped) {
    const std::string into = sOutput == "-" ? "standard output" : Escaped(OutputName);
    ReportToPerson("recording into " + into + " until stopped, at most " +
                   LongestRecordingText() + " (all that a WAV file holds)");
  }
  return "";
}
