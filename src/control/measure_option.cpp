// SPDX-License-Identifier: MIT
#include "control/measure_option.h"

#include <string>

#include "control/loopback_option.h"
#include "control/seconds_option.h"
#include "control/sweep_options.h"
#include "control/unheeded_options.h"
#include "measure/sequence.h"
#include "records/run_state.h"
#include "records/settings.h"

namespace {

// What Settings.measure's names point to.
std::string CaptureName, ReportName, PlotName, SaveCaptureName, ResponseName;

const RunState kMeasureOptionState{CaptureName, ReportName, PlotName, SaveCaptureName,
                                   ResponseName};

// The text must be longer than the ending, so ".json" alone is refused as a file name. Case
// counts: "a.JSON" does not match.
bool EndsWith(std::string_view text, std::string_view end) {
  return text.size() > end.size() && text.substr(text.size() - end.size()) == end;
}

std::string TestNameList() {
  std::string names;
  for (const TEST_NAME& test : kTestNames) names += std::string(names.empty() ? "" : ", ") + test.pszName;
  return names;
}

// The options only the measurement uses, given without it: "--tests, --plot".
std::string MeasureOnlyOptions(const LongOptionValues& values) {
  // An empty string can stand for "not given" because the Take functions below refuse an empty
  // value for these options.
  const std::pair<bool, const char*> options[] = {
      {values.measureTests.has_value(), "--tests"},
      {!values.sReport.empty(), "--report"},
      {!values.sPlot.empty(), "--plot"},
      {!values.sSaveCapture.empty(), "--save-capture"},
      {!values.sResponseFile.empty(), "--response"},
  };
  std::string names;
  for (const auto& [bGiven, pszName] : options) {
    if (bGiven) names += std::string(names.empty() ? "" : ", ") + pszName;
  }
  return names;
}

// The pointer leads into the string itself, so it is good only while that string lives and is not
// changed. ApplyMeasure() passes it the strings kept at the top of the file.
const char* NameOrNull(const std::string& name) { return name.empty() ? nullptr : name.c_str(); }

}  // namespace

// Like the other Take functions here, returns "" when the value was accepted and otherwise what
// should have been given, leaving `values` as it was.
std::string TakeMeasure(std::string_view value, LongOptionValues& values) {
  if (value.empty()) return "name the ALSA capture device the output is looped to, as arecord -L shows it";
  values.measureCapture = value;
  return "";
}

std::string TakeTests(std::string_view value, LongOptionValues& values) {
  BYTE bTests = 0;
  // Runs up to and including the end of the text, so that an empty value, or the empty name after
  // a trailing comma as in "all,", is still looked at and refused.
  for (std::size_t at = 0; at <= value.size();) {
    // Without a further comma find() gives npos, which the minimum turns into the end of the text;
    // `at` then moves one past it and the loop ends.
    const std::size_t comma = std::min(value.find(',', at), value.size());
    const std::string_view name = value.substr(at, comma - at);
    BYTE bNamed = name == "all" ? kAllTests : 0;
    for (const TEST_NAME& test : kTestNames) {
      if (name == test.pszName) bNamed = test.bTest;
    }
    if (bNamed == 0) return "name the tests, a comma between each: all, or " + TestNameList();
    // The tests are bits, so naming one twice changes nothing. They are stored only after the
    // whole list has been read without a fault.
    bTests |= bNamed;
    at = comma + 1;
  }
  values.measureTests = bTests;
  return "";
}

std::string TakeReport(std::string_view value, LongOptionValues& values) {
  // The bare word "json" is kept as it is and recognised again in ApplyMeasure(), where it means
  // standard output and not a file.
  if (value != "json" && !EndsWith(value, ".json")) {
    return "json (on standard output, in place of the table) or a file name ending .json";
  }
  values.sReport = value;
  return "";
}

std::string TakePlot(std::string_view value, LongOptionValues& values) {
  if (!EndsWith(value, ".png") && !EndsWith(value, ".svg")) return "a file name ending .png or .svg";
  values.sPlot = value;
  return "";
}

std::string TakeSaveCapture(std::string_view value, LongOptionValues& values) {
  if (value.empty() || value == "-") return "a file name (standard output carries the figures)";
  values.sSaveCapture = value;
  return "";
}

std::string TakeResponse(std::string_view value, LongOptionValues& values) {
  if (value.empty()) return "a file name";
  values.sResponseFile = value;
  return "";
}

// The sequence is built just to count its frames. It needs the output format already in Settings,
// and the same default of all tests as ApplyMeasure(), or the length would not match what is
// played.
LENGTH_ASKED MeasureLengthAsked(const LongOptionValues& values) {
  if (values.measureCapture.empty()) return LengthAsked(values);
  const CaptureFormat format{Settings.ulBitsPerSample, Settings.ulChannels, Settings.ulSamplesPerSec};
  LENGTH_ASKED asked;
  asked.ullSequenceFrames = MeasureSequence(format, values.measureTests.value_or(kAllTests)).Frames();
  return asked;
}

// Returns the reason the run cannot start, or "". Both refusals come before anything is written to
// Settings; options that merely have no effect are reported and the run goes on.
std::string ApplyMeasure(const LongOptionValues& values) {
  if (values.measureCapture.empty()) {
    if (const std::string unused = MeasureOnlyOptions(values); !unused.empty()) {
      ReportUnheeded(unused + " not used without --measure");
    }
    return "";
  }
  if (!values.loopbackCapture.empty()) {
    return "--loopback and --measure are runs of their own: give one of them";
  }
  const bool bJsonOut = values.sReport == "json";
  // Must be read before the JSON case at the end sets the same flag: up to here it means that the
  // recording has taken standard output.
  if (Settings.bConsoleOnStderr) {
    return "--measure writes its figures on standard output, and -o - the recording: give -o a "
           "file";
  }
  if (const std::string unused = UnusedToneOptions(values); !unused.empty()) {
    ReportUnheeded("--measure plays its own sequence: " + unused + " not used");
  }
  if (values.signal.seed) ReportUnheeded("--measure plays its own sequence: --seed not used");
  if (values.ullSecondsTimes1e9 != 0) {
    ReportUnheeded("--measure plays its own sequence, of a fixed length: --seconds not used");
  }
  // Settings keeps bare pointers, so the names are first copied into strings that last as long as
  // the program, and the pointers are taken after the copying, which may move a string's text.
  CaptureName = values.measureCapture;
  ReportName = values.sReport;
  PlotName = values.sPlot;
  SaveCaptureName = values.sSaveCapture;
  ResponseName = values.sResponseFile;
  // With the JSON on standard output the report's file name is null and the flag alone tells where
  // it goes; "json" never becomes a file name.
  Settings.measure = {CaptureName.c_str(), values.measureTests.value_or(kAllTests), bJsonOut,
                      bJsonOut ? nullptr : NameOrNull(ReportName), NameOrNull(PlotName),
                      NameOrNull(SaveCaptureName), NameOrNull(ResponseName)};
  // The JSON takes standard output: the console's lines go to standard error.
  if (bJsonOut) Settings.bConsoleOnStderr = true;
  return "";
}
