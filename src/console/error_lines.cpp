// SPDX-License-Identifier: MIT
#include "console/error_lines.h"

#include <string>

#include "platform/error_console.h"

// `text` is not escaped here, so callers must escape foreign text first.
void ReportToPerson(std::string_view text) {
  std::string line = "tonegen: ";
  line += text;
  WriteErrorLine(line);
}
