// SPDX-License-Identifier: MIT
#include "console/figure_text.h"

#include <cmath>
#include <cstdio>

std::string FigureText(const char* format, double value) {
  char text[48];
  std::snprintf(text, sizeof text, format, value);
  // Printed again from +0 when the rounded text holds no digit but zeros.
  if (std::signbit(value) && std::isfinite(value)) {
    bool bZero = true;
    for (const char* p = text; *p != '\0' && bZero; ++p) bZero = !(*p >= '1' && *p <= '9');
    if (bZero) std::snprintf(text, sizeof text, format, 0.0);
  }
  return text;
}
