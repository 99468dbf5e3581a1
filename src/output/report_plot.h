// SPDX-License-Identifier: MIT
#pragma once
// The picture of a measurement, drawn by PLplot through its cairo driver: the
// frequency response of each channel above, the THD+N spectrum (the THD
// tone's spectrum, in dBFS) below, both on a logarithmic frequency axis with
// labelled axes. A panel whose test did not run is left out.
#include <string>

#include "records/measurement_report.h"

inline constexpr int kPlotWidth = 1200;
inline constexpr int kPlotHeight = 900;

// Writes a PNG (pszPath ending ".png") or an SVG picture of kPlotWidth by
// kPlotHeight; returns why it could not, or "".
std::string WriteReportPlot(const char* pszPath, const MEASUREMENT_REPORT& report);
