// SPDX-License-Identifier: MIT
#include "control/unheeded_options.h"

#include "console/error_lines.h"
#include "platform/types.h"
#include "records/run_state.h"

namespace {

// Passes each line on to ReportToPerson and counts it, so that AnyUnheeded can later answer from
// the count.
constinit ULONG cUnheeded = 0;

const RunState kUnheededState{cUnheeded};

}  // namespace

void ReportUnheeded(std::string_view text) {
  ReportToPerson(text);
  ++cUnheeded;
}

bool AnyUnheeded() { return cUnheeded != 0; }
