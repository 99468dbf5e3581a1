// SPDX-License-Identifier: MIT
#include "output/report_plot.h"

#include <plplot.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// The curves' colours, one a channel, then again.
constexpr int kCurveColours = 8;
// Red, green and blue; WriteReportPlot loads them into PLplot's colours 1 to 8.
constexpr PLINT kColours[kCurveColours][3] = {{0, 90, 200},   {200, 30, 30},  {0, 140, 60},
                                              {230, 130, 0},  {120, 50, 170}, {0, 160, 170},
                                              {150, 100, 40}, {90, 90, 90}};

// The curves point into the report, which must outlive the panel. names runs parallel to curves,
// one label for each.
struct Panel {
  const char* pszTitle;
  const char* pszYLabel;
  std::vector<const REPORT_CURVE*> curves;
  std::vector<std::string> names;
};

// The curve `key` of every entry of section `section`.
Panel PanelOf(const MEASUREMENT_REPORT& report, const char* section, const char* key,
              const char* pszTitle, const char* pszYLabel) {
  Panel panel{pszTitle, pszYLabel, {}, {}};
  for (const REPORT_SECTION& s : report.sections) {
    if (s.key != section) continue;
    for (const REPORT_ENTRY& entry : s.entries) {
      for (const REPORT_CURVE& curve : entry.curves) {
        if (curve.key == key && !curve.x.empty()) {
          panel.curves.push_back(&curve);
          panel.names.push_back(entry.label);
        }
      }
    }
  }
  return panel;
}

// Draws the panel in the viewport's vertical span [bottom, top].
void Draw(const Panel& panel, double bottom, double top, double lowHz, double highHz) {
  // Starting from the infinities lets the first usable point set both ends. Points outside the
  // drawn frequencies are passed over, so that they do not stretch the scale.
  double yLow = INFINITY, yHigh = -INFINITY;
  for (const REPORT_CURVE* curve : panel.curves) {
    for (std::size_t i = 0; i < curve->x.size(); ++i) {
      if (!std::isfinite(curve->y[i]) || curve->x[i] < lowHz || curve->x[i] > highHz) continue;
      yLow = std::min(yLow, curve->y[i]);
      yHigh = std::max(yHigh, curve->y[i]);
    }
  }
  // No usable point was found; without a finite range the window below could not be set.
  if (!std::isfinite(yLow)) yLow = -1, yHigh = 1;
  // Room above and below, and a span of at least 1 dB, so that a flat curve shows as flat.
  const double margin = std::max(0.5, (yHigh - yLow) * 0.05);
  plcol0(15);
  plvpor(0.09, 0.95, bottom, top);
  // The limits go out to whole decibels: levels from -3 to 2 get a margin of 0.5 and an axis from
  // -4 to 3.
  plwind(std::log10(lowHz), std::log10(highHz), std::floor(yLow - margin), std::ceil(yHigh + margin));
  // The "l" only labels the axis as logarithmic, so the window and the points must be given as
  // log10 of the frequency.
  plbox("bcglnst", 0, 0, "bcgnstv", 0, 0);
  pllab("frequency (Hz)", panel.pszYLabel, panel.pszTitle);
  for (std::size_t k = 0; k < panel.curves.size(); ++k) {
    const REPORT_CURVE& curve = *panel.curves[k];
    std::vector<PLFLT> x, y;
    for (std::size_t i = 0; i < curve.x.size(); ++i) {
      // A frequency of 0 has no logarithm. Points beyond the axis stay in, because PLplot clips
      // the line at the window and the curve then runs right up to the edge.
      if (!std::isfinite(curve.y[i]) || curve.x[i] <= 0) continue;
      x.push_back(std::log10(curve.x[i]));
      y.push_back(curve.y[i]);
    }
    // The ninth curve (k = 8) gets colour 1 again.
    plcol0(static_cast<PLINT>(1 + k % kCurveColours));
    plline(static_cast<PLINT>(x.size()), x.data(), y.data());
    // A negative distance from the top edge lies inside the frame. Each further name goes 1.2
    // character heights lower, at -1.5, -2.7 and so on, with its right end at 98% of the width.
    plmtex("t", -1.5 - 1.2 * static_cast<double>(k), 0.98, 1.0, panel.names[k].c_str());
  }
}

}  // namespace

std::string WriteReportPlot(const char* pszPath, const MEASUREMENT_REPORT& report) {
  const Panel response = PanelOf(report, "response", "response", "Frequency response",
                                 "level (dB re 1 kHz)");
  const Panel spectrum = PanelOf(report, "thd", "spectrum", "THD+N spectrum, 997 Hz at -1 dBFS",
                                 "level (dBFS)");
  if (response.curves.empty() && spectrum.curves.empty()) {
    return "there is nothing to draw: the picture shows the response and thd tests";
  }
  // PLplot reports a file it cannot open by ending the process: try it first.
  errno = 0;
  // This also creates the file or empties an existing one, which PLplot then writes anew.
  std::FILE* file = std::fopen(pszPath, "wb");
  if (file == nullptr) return std::strerror(errno);
  std::fclose(file);

  const std::string path(pszPath);
  // The comparison is case-sensitive, and a name that does not end in ".svg" gets a PNG.
  const bool bSvg = path.size() > 4 && path.compare(path.size() - 4, 4, ".svg") == 0;
  // The device, file name and page size must be set before plinit, which opens the output with
  // them.
  plsdev(bSvg ? "svgcairo" : "pngcairo");
  plsfnam(pszPath);
  plspage(0, 0, kPlotWidth, kPlotHeight, 0, 0);
  // A white page, the axes in black (colour 15 here).
  plscolbg(255, 255, 255);
  plscol0(15, 0, 0, 0);
  for (int k = 0; k < kCurveColours; ++k) plscol0(1 + k, kColours[k][0], kColours[k][1], kColours[k][2]);
  plinit();
  pladv(0);
  plschr(0, 0.8);
  // Nothing exists above half the sample rate: at 32000 Hz the axis ends at 16000.
  const double low = 20, high = std::min(20000.0, report.rate_hz / 2.0);
  if (!response.curves.empty() && !spectrum.curves.empty()) {
    // The gap from 0.44 to 0.58 holds the upper panel's axis labels and the lower panel's title.
    Draw(response, 0.58, 0.94, low, high);
    Draw(spectrum, 0.08, 0.44, low, high);
  } else {
    Draw(response.curves.empty() ? spectrum : response, 0.08, 0.94, low, high);
  }
  // Ends the PLplot session and completes the file.
  plend();
  return "";
}
