// SPDX-License-Identifier: MIT
#pragma once
// Tells the person what the option scan did with the argument text where it
// did not simply take an option: text it passed over (no option, upper case,
// an unknown letter, a letter without its number) and numbers it wrapped,
// clamped, ignored or lowered, each with how to write it right. It reads the
// text on its own, by the same option table (option_table.h) as ParseOptions,
// which the run uses and which is not changed by it.
#include <string>
#include <string_view>
#include <vector>

#include "control/options.h"
#include "records/settings.h"

struct ArgumentDiagnosis {
  // One line each, "tonegen: " first, no line end; in the order of the text,
  // and the frequency lowered to the rate's bound last. None for a clean text.
  std::vector<std::string> lines;
  // What the scan takes from the text: every field an option sets, with the
  // frequency bounded by the rate and the recording length still in seconds.
  // The derived fields keep their defaults.
  SETTINGS taken;
};

ArgumentDiagnosis DiagnoseArguments(std::string_view text);
