// SPDX-License-Identifier: MIT
#include "control/command_line.h"

#include <span>
#include <string>

#include "control/argument_diagnosis.h"
#include "control/long_options.h"
#include "control/program.h"
#include "platform/error_console.h"
#include "platform/os_services.h"

int RunCommandLine(int argc, char** argv) {
  const std::span<char* const> words(argv + 1, argc > 0 ? argc - 1 : 0);
  if (const std::optional<int> status = AnswerLongOption(words)) return *status;
  const std::string text = ArgumentText(words);
  for (const std::string& line : DiagnoseArguments(text).lines) WriteErrorLine(line);
  RunProcess(ProgramEntry, text.c_str());
}
