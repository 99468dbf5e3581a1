// SPDX-License-Identifier: MIT
#include "control/option_stages.h"

#include <string>

#include "console/error_lines.h"
#include "control/channel_masks.h"
#include "control/device_option.h"
#include "control/fade_option.h"
#include "control/loopback_option.h"
#include "control/measure_option.h"
#include "control/output_option.h"
#include "control/seconds_option.h"
#include "control/signal_options.h"
#include "control/sweep_options.h"
#include "control/unheeded_options.h"
#include "control/walk_option.h"

// Applies the long options to Settings stage by stage, stopping at the first that returns a
// reason, which is told before false is returned. The device goes first because the output stage
// looks at its name to decide whether a recording needs a length. The length stage fills the
// RunLength that the output, fade and loopback stages read, so it must run before them. An empty
// reason means that a stage succeeded.
bool ApplyLongOptions(const LongOptionValues& values) {
  RunLength length;
  std::string reason = ApplyDevice(values.device);
  if (reason.empty()) {
    reason = ApplyRunLength(MeasureLengthAsked(values), !values.sOutput.empty(), length);
  }
  if (reason.empty()) reason = ApplyOutput(values.sOutput, length);
  if (reason.empty()) reason = ApplyFade(values.ulFadeMs, length);
  if (reason.empty()) reason = ApplySignal(values);
  if (reason.empty()) reason = ApplyMuteList(values.muteChannels, values.soloChannel);
  if (reason.empty()) reason = ApplyInvertList(values.invertChannels);
  if (reason.empty()) reason = ApplyWalk(values.walkMs);
  if (reason.empty()) reason = ApplyLoopback(values, length);
  if (reason.empty()) reason = ApplyInverse(values);
  if (reason.empty()) reason = ApplyMeasure(values);
  // --strict: every line told on a value that does not hold refuses the run,
  // before any device or file is opened.
  if (reason.empty()) return !(values.bStrict && AnyUnheeded());
  ReportToPerson(reason);
  return false;
}
