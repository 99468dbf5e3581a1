// SPDX-License-Identifier: MIT
#pragma once
// The measurement's report as text: the table on standard output (each
// figure with its unit, each test with how it was measured, the last line
// the summary) and the JSON of --report (every figure, every curve).
#include <string>
#include <vector>

#include "records/measurement_report.h"

std::vector<std::string> ReportTableLines(const MEASUREMENT_REPORT& report);

// The JSON, one value a line for the figures and one line for each curve's
// column; a figure that is not a finite number is null.
std::string ReportJson(const MEASUREMENT_REPORT& report);
