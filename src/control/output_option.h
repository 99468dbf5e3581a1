// SPDX-License-Identifier: MIT
#pragma once
// -o FILE / --output=FILE: the recording goes into FILE instead of test.wav,
// recorded, locked and finished as test.wav is. Without a length (no /r, no
// --seconds) the run records until it is stopped, or until the file holds
// all that a WAV file can count, and a Ctrl-C finishes it.
#include <string>
#include <string_view>

#include "control/long_option.h"
#include "control/seconds_option.h"

// Takes any name but "" and "-" (a recording's header is written again at
// the end, which standard output cannot take).
std::string TakeOutput(std::string_view value, LongOptionValues& values);

// The output stage, after the length stage: names the recording file.
// Before any device is opened, a name that cannot be created or written (a
// folder, a folder that is not there, no right to write) ends the run with
// kExitFailed and the reason on standard error. A recording until stopped is
// told on standard error.
std::string ApplyOutput(const std::string& sOutput, const RunLength& length);
