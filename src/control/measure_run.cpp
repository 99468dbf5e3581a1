// SPDX-License-Identifier: MIT
#include "control/measure_run.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <sstream>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/error_lines.h"
#include "console/escaped_text.h"
#include "control/capture_run.h"
#include "control/measure_capture.h"
#include "control/measure_figures.h"
#include "measure/sequence.h"
#include "output/report_files.h"
#include "output/report_plot.h"
#include "output/report_text.h"
#include "records/exit_status.h"
#include "records/run_state.h"
#include "records/settings.h"

namespace {

// Plays the measurement sequence while the capture device records it, then turns what came back
// into figures and files. RunMeasurement plays and captures, saves the raw capture if asked, finds
// the sequence in it, measures it and hands the result to Report. Report stores the printable
// lines here instead of writing them, since they must follow the console's last line;
// WriteMeasurementAnswer, called from the exit routine, writes them. A run refused before Report
// leaves this empty, so nothing is written.
std::vector<std::string> AnswerLines;

const RunState kMeasureRunState{AnswerLines};

// Writes one of the files asked for; false, with the reason told, when it failed.
bool Written(const char* pszOption, const char* pszPath, const std::string& failure) {
  // An empty failure text means success, the convention WriteReportPlot, WriteResponseFiles and
  // WriteCaptureWav are used with here.
  if (failure.empty()) return true;
  ReportToPerson(std::string(pszOption) + "=" + Escaped(pszPath) + ": " + failure);
  return false;
}

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  // Empty lines inside the text are kept, but a newline at its very end adds no extra one:
  // "{\n}\n" gives two lines.
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The report's files and lines; false when a file could not be written.
bool Report(const MEASUREMENT_REPORT& report) {
  const MEASURE_SETTINGS& m = Settings.measure;
  // Set before any file is tried, so the figures still reach standard output when a file fails.
  AnswerLines = m.bJsonOnStdout ? SplitLines(ReportJson(report)) : ReportTableLines(report);
  bool bWritten = true;
  if (m.pszReportFile != nullptr) {
    std::string failure;
    if (std::FILE* file = std::fopen(m.pszReportFile, "w")) {
      const std::string json = ReportJson(report);
      const bool bOk = std::fwrite(json.data(), 1, json.size(), file) == json.size();
      // fclose stands first in the condition so that it runs even after a short write; buffered
      // bytes may reach the disk only then, so its result counts as much as fwrite's.
      if (std::fclose(file) != 0 || !bOk) failure = std::strerror(errno);
    } else {
      failure = std::strerror(errno);
    }
    // Written comes before "&& bWritten" so that its reason is told even when an earlier file has
    // failed.
    bWritten = Written("--report", m.pszReportFile, failure) && bWritten;
  }
  if (m.pszPlotFile != nullptr) {
    bWritten = Written("--plot", m.pszPlotFile, WriteReportPlot(m.pszPlotFile, report)) && bWritten;
  }
  if (m.pszResponseFile != nullptr) {
    bWritten = Written("--response", m.pszResponseFile,
                       WriteResponseFiles(m.pszResponseFile, report)) &&
               bWritten;
  }
  return bWritten;
}

}  // namespace

ULONG RunMeasurement(PFNEXITLIST pfnExitRoutine) {
  const MEASURE_SETTINGS& m = Settings.measure;
  const CaptureFormat format{Settings.ulBitsPerSample, Settings.ulChannels,
                             Settings.ulSamplesPerSec};
  const MeasureSequence sequence(format, m.bTests);
  const CaptureRun run = PlayAndCapture(sequence, m.pszCapture, "nothing was measured", pfnExitRoutine);
  if (run.ulStatus != kExitAsAsked) return kExitFailed;
  // What came back is kept whatever it holds: a capture that cannot be
  // measured is the one to look at.
  bool bFilesWritten = m.pszCaptureFile == nullptr ||
                       Written("--save-capture", m.pszCaptureFile, WriteCaptureWav(m.pszCaptureFile, run.frames));
  try {
    const CapturedChannels captured(run.frames, format);
    const CapturePlacement placement = PlaceSequence(sequence, captured, run.ulLeadFrames);
    if (!placement.refusal.empty()) {
      ReportToPerson(placement.refusal + "; nothing was measured");
      return kExitFailed;
    }
    const MeasureOutcome outcome = MeasureSequenceCapture(sequence, captured, placement);
    if (!outcome.refusal.empty()) {
      ReportToPerson(outcome.refusal + "; nothing was measured");
      return kExitFailed;
    }
    // Report is the left operand so that it runs even if the capture could not be saved; the
    // failure then shows in the exit status alone.
    bFilesWritten = Report(outcome.report) && bFilesWritten;
  } catch (const std::bad_alloc&) {
    ReportToPerson("there is not enough memory to measure what came back: measure fewer tests (--tests)");
    return kExitFailed;
  }
  return bFilesWritten ? kExitAsAsked : kExitFailed;
}

void WriteMeasurementAnswer() {
  for (const std::string& line : AnswerLines) WriteAnswerLine(line);
}
