// SPDX-License-Identifier: MIT
#pragma once
// A measured figure as text, by a printf format for one double.
#include <string>

// `value` printed by `format`; a value a hair below zero that rounds to
// zero reads as the 0 it shows ("0.000", "+0.00"), never "-0.000".
std::string FigureText(const char* format, double value);
