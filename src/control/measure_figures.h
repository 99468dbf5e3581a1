// SPDX-License-Identifier: MIT
#pragma once
// The measurement's figures from a placed capture: each part of the sequence
// is cut where the placement puts it and handed to its analysis
// (src/measure/), and the results are gathered into the report record that
// every output is written from. Level comes first and decides whether to go
// on: a loop that clips or returns no tone gets a reason instead of figures,
// as does one whose sound stops before a part that should have some.
#include <string>

#include "control/measure_capture.h"
#include "measure/sequence.h"
#include "records/measurement_report.h"

struct MeasureOutcome {
  std::string refusal;  // why no figures are given; "" when measured
  MEASUREMENT_REPORT report;
};

MeasureOutcome MeasureSequenceCapture(const MeasureSequence& sequence,
                                      const CapturedChannels& captured,
                                      const CapturePlacement& placement);
