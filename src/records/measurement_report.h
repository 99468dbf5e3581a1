// SPDX-License-Identifier: MIT
#pragma once
// The measurement's figures as they are reported: the table, the JSON, the
// pictures and the response file are all written from this one record, so
// that they cannot disagree. Each test is a section; each section holds
// entries (one for each channel, or each pair of channels), each with its
// figures and its curves.
#include <string>
#include <vector>

struct REPORT_FIGURE {
  std::string key;     // its JSON name: "thd_n_db"
  std::string label;   // its name in the table: "THD+N"
  double value = 0;    // infinities and NaN are reported as none (JSON null, "-")
  std::string unit;    // "dB", "dBFS", "%", "ms", "Hz"; "" for a count
  int decimals = 2;    // in the table; the JSON gives every digit
};

struct REPORT_CURVE {
  std::string key;       // its JSON name: "response"
  std::string x_key;     // "frequency_hz"
  std::string y_key;     // "level_db"
  std::vector<double> x, y;
  std::string z_key;     // a third column ("phase_degrees"), or ""
  std::vector<double> z;
};

struct REPORT_ENTRY {
  std::string label;        // in the table: "channel 1", "1 to 2"
  std::vector<std::pair<std::string, int>> tags;  // in the JSON: {"channel", 1}
  std::vector<REPORT_FIGURE> figures;
  std::vector<REPORT_CURVE> curves;
};

struct REPORT_SECTION {
  std::string key;     // the test's name, as --tests takes it
  std::string title;   // "Frequency response"
  std::string method;  // how it was measured, one line
  std::vector<REPORT_ENTRY> entries;
};

struct MEASUREMENT_REPORT {
  unsigned rate_hz = 0;
  unsigned bits = 0;
  unsigned channels = 0;
  double sequence_seconds = 0;
  double latency_ms = 0;
  std::vector<REPORT_SECTION> sections;
  std::vector<std::string> notes;  // tests left out, and why
  std::string summary;             // the table's last line
};
