// SPDX-License-Identifier: MIT
#include "output/report_text.h"

#include <cmath>
#include <cstdio>

#include "console/figure_text.h"

namespace {

// Turns a finished measurement report into text in two ways: aligned lines for a reader and a JSON
// document for scripts. Both walk the sections and their entries in the report's order and change
// nothing in it. The table rounds each figure to that figure's own decimals, while the JSON sends
// its measured values through one formatter that writes null for a value JSON has no number for.
// The JSON is put together by hand, so each loop works out from its index whether a comma follows.
std::string Number(double value, const char* format) {
  if (!std::isfinite(value)) return "null";
  char text[40];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// Every digit of a figure, so that a script reads what the table rounds.
std::string Exact(double value) { return Number(value, "%.17g"); }

// A curve's points to seven digits: finer than any loop's response differs.
std::string Points(const std::vector<double>& values) {
  std::string text = "[";
  for (std::size_t i = 0; i < values.size(); ++i) {
    text += (i == 0 ? "" : ", ") + Number(values[i], "%.7g");
  }
  return text + "]";
}

std::string Quoted(const std::string& text) {
  std::string quoted = "\"";
  for (char c : text) {
    // Either character would otherwise end the JSON string early or change its meaning.
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + "\"";
}

std::string Padded(std::string text, std::size_t width) {
  // Longer text is not cut; it pushes the columns after it to the right.
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text;
}

std::string TableValue(const REPORT_FIGURE& figure) {
  if (!std::isfinite(figure.value)) return "-";
  char format[16];
  // The format is itself built by a format: "%%" leaves one percent sign, so 3 decimals give
  // "%.3f".
  std::snprintf(format, sizeof format, "%%.%df", figure.decimals);
  return FigureText(format, figure.value);
}

std::string EntryJson(const REPORT_ENTRY& entry, const std::string& indent) {
  std::string text = indent + "{\n";
  // The fields are gathered first and joined at the end, because tags, figures and curves may each
  // be absent and the comma must depend only on what is there.
  std::vector<std::string> fields;
  for (const auto& [key, value] : entry.tags) fields.push_back(Quoted(key) + ": " + std::to_string(value));
  for (const REPORT_FIGURE& figure : entry.figures) {
    fields.push_back(Quoted(figure.key) + ": " + Exact(figure.value));
  }
  if (!entry.curves.empty()) {
    std::string curves = Quoted("curves") + ": {\n";
    for (std::size_t i = 0; i < entry.curves.size(); ++i) {
      const REPORT_CURVE& curve = entry.curves[i];
      curves += indent + "    " + Quoted(curve.key) + ": {\n" + indent + "      " +
                Quoted(curve.x_key) + ": " + Points(curve.x) + ",\n" + indent + "      " +
                Quoted(curve.y_key) + ": " + Points(curve.y);
      // The third column is optional, and its name decides whether it is written; the comma before
      // it belongs to it for that reason.
      if (!curve.z_key.empty()) {
        curves += ",\n" + indent + "      " + Quoted(curve.z_key) + ": " + Points(curve.z);
      }
      curves += "\n" + indent + "    }" + (i + 1 < entry.curves.size() ? "," : "") + "\n";
    }
    // The joining loop below indents only a field's first line, so the lines inside the curves
    // carry their own indent.
    fields.push_back(curves + indent + "  }");
  }
  for (std::size_t i = 0; i < fields.size(); ++i) {
    text += indent + "  " + fields[i] + (i + 1 < fields.size() ? ",\n" : "\n");
  }
  return text + indent + "}";
}

}  // namespace

std::vector<std::string> ReportTableLines(const MEASUREMENT_REPORT& report) {
  std::vector<std::string> lines;
  for (const REPORT_SECTION& section : report.sections) {
    lines.push_back(section.title + ": " + section.method);
    for (const REPORT_ENTRY& entry : section.entries) {
      for (const REPORT_FIGURE& figure : entry.figures) {
        // The value is set flush right in 12 columns with one space after it: five characters get
        // 7 spaces in front. The min keeps the unsigned subtraction from wrapping when a value is
        // longer than 12.
        lines.push_back("  " + Padded(entry.label, 11) + Padded(figure.label, 28) +
                        Padded(std::string(12 - std::min<std::size_t>(12, TableValue(figure).size()), ' ') +
                                   TableValue(figure),
                               13) +
                        figure.unit);
      }
    }
  }
  for (const std::string& note : report.notes) lines.push_back("note: " + note);
  lines.push_back(report.summary);
  return lines;
}

std::string ReportJson(const MEASUREMENT_REPORT& report) {
  std::string text = "{\n";
  text += "  \"format\": {\"rate_hz\": " + std::to_string(report.rate_hz) +
          ", \"bits\": " + std::to_string(report.bits) +
          ", \"channels\": " + std::to_string(report.channels) + "},\n";
  text += "  \"sequence_seconds\": " + Exact(report.sequence_seconds) + ",\n";
  // Like any figure, a latency that is not finite comes out as null.
  text += "  \"latency_ms\": " + Exact(report.latency_ms) + ",\n";
  text += "  \"tests\": {\n";
  for (std::size_t s = 0; s < report.sections.size(); ++s) {
    const REPORT_SECTION& section = report.sections[s];
    text += "    " + Quoted(section.key) + ": {\n      \"title\": " + Quoted(section.title) +
            ",\n      \"method\": " + Quoted(section.method) + ",\n      \"entries\": [\n";
    for (std::size_t e = 0; e < section.entries.size(); ++e) {
      // EntryJson ends without a line break, so that the comma can follow its closing brace
      // directly.
      text += EntryJson(section.entries[e], "        ") +
              (e + 1 < section.entries.size() ? ",\n" : "\n");
    }
    text += std::string("      ]\n    }") + (s + 1 < report.sections.size() ? ",\n" : "\n");
  }
  text += "  },\n  \"notes\": [";
  for (std::size_t i = 0; i < report.notes.size(); ++i) {
    text += (i == 0 ? "" : ", ") + Quoted(report.notes[i]);
  }
  text += "],\n  \"summary\": " + Quoted(report.summary) + "\n}\n";
  return text;
}
