// SPDX-License-Identifier: MIT
#pragma once
// The lines on long options that do not hold as given: a value lowered or
// clamped to what the run can take, or an option the signal does not use.
// Each is told on standard error as it is found; --strict then refuses the
// run, once all of them are told.
#include <string_view>

// Tells the line ("--from=30000 is not below half the rate ...") and counts it.
void ReportUnheeded(std::string_view text);

// Whether any line was told so in this run.
bool AnyUnheeded();
