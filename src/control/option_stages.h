// SPDX-License-Identifier: MIT
#pragma once
// The long options' values are applied to Settings once the argument text is
// scanned, so that they hold over what the slash options set. They apply in
// stages whose order is set here, not by --help's list, each given what the
// stages before it settled: the output device; the run's length (--seconds,
// else --sweeps without /r, or all that a WAV file holds for --output without
// one; with --measure, its whole sequence); the recording's file; the fades,
// which fit in that length; the signal; the channels muted and inverted; the
// walk; the loopback check, which compares that length; --inverse's file,
// for the sweep the signal stage settled; the measurement.
#include "control/long_option.h"

// Returns false, with the reason told on standard error, when a value
// refuses the run; the stages after it are not applied. With --strict, also
// false once all stages are applied when a value was lowered or clamped or
// an option is not used by the signal (unheeded_options.h), each told.
bool ApplyLongOptions(const LongOptionValues& values);
