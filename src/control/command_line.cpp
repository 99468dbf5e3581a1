// SPDX-License-Identifier: MIT
#include "control/command_line.h"

#include <span>
#include <string>
#include <vector>

#include "control/argument_diagnosis.h"
#include "control/long_options.h"
#include "control/program.h"
#include "platform/error_console.h"
#include "platform/os_services.h"
#include "records/exit_status.h"
#include "records/settings.h"

// Long options come first: one that ReadCommandLine answers ends the call before the text is
// diagnosed or any setting changes. The last call does not come back, so what the run reads must
// be stored before it.
int RunCommandLine(int argc, char** argv) {
  const std::span<char* const> words(argv + 1, argc > 0 ? argc - 1 : 0);
  const CommandLine line = ReadCommandLine(words);
  if (line.answered) return *line.answered;
  const std::vector<std::string> diagnosis = DiagnoseArguments(line.text).lines;
  for (const std::string& text : diagnosis) WriteErrorLine(text);
  // Tested after the loop, so a strict refusal still shows every line.
  if (line.values.bStrict && !diagnosis.empty()) return kExitBadOption;
  Settings.bQuiet = line.values.bQuiet;
  CommandLineValues = line.values;
  RunProcess(ProgramEntry, line.text.c_str());
}
