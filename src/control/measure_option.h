// SPDX-License-Identifier: MIT
#pragma once
// --measure=CAPTURE and its options: the run becomes the measurement
// (measure_run.h), playing the measurement sequence (measure/sequence.h) on
// the output while the ALSA capture device CAPTURE records it. --tests=LIST
// picks the tests, --report=json (or FILE.json) writes the figures as JSON,
// --plot=FILE.png or FILE.svg draws them, --save-capture=FILE.wav keeps what
// came back and --response=FILE writes the frequency response as text;
// -o FILE (or /r, into test.wav) records the sequence that played.
#include <string>
#include <string_view>

#include "control/long_option.h"
#include "control/seconds_option.h"

std::string TakeMeasure(std::string_view value, LongOptionValues& values);
// "level,response,..." or "all"; level is always measured.
std::string TakeTests(std::string_view value, LongOptionValues& values);
// "json" (standard output, in place of the table) or a name ending ".json".
std::string TakeReport(std::string_view value, LongOptionValues& values);
// A name ending ".png" or ".svg".
std::string TakePlot(std::string_view value, LongOptionValues& values);
std::string TakeSaveCapture(std::string_view value, LongOptionValues& values);
std::string TakeResponse(std::string_view value, LongOptionValues& values);

// The length the measurement asks of the length stage: the whole sequence's
// frames for the scanned format, so that -o (or /r) records all of it; the
// lengths of --seconds and --sweeps otherwise.
LENGTH_ASKED MeasureLengthAsked(const LongOptionValues& values);

// The measurement stage, after the loopback one: refuses --measure with
// --loopback, and -o - (the figures take standard output); tells
// the options the measurement leaves unused (and its own options given
// without it); sets Settings.measure.
std::string ApplyMeasure(const LongOptionValues& values);
