// SPDX-License-Identifier: MIT
#pragma once
// --seconds=S: the run's length, a decimal number of seconds ("2.5"). Without
// a recording (no /r, no --output) the run plays that long and stops; with
// one it records that long, holding over /r's seconds, up to what a WAV file
// can count. Either way exactly round(S x rate) frames, half a frame rounded
// up: of the last buffer only the frames up to the length are recorded, and
// the rest is played as silence.
#include <string>
#include <string_view>

#include "control/long_option.h"
#include "platform/types.h"

// Reads S (decimal_value.h), in nanoseconds, up to 999999999.999999999;
// refuses anything else, and 0 in words of its own.
std::string TakeSeconds(std::string_view value, LongOptionValues& values);

// The run's length as the length stage settles it, for the stages after it.
struct RunLength {
  ULONGLONG ullBytes = 0;   // sample bytes; 0: until stopped
  ULONGLONG ullFrames = 0;  // frames of the scanned format; 0: until stopped
  bool bRecording = false;  // into a file, or played only
  bool bUntilStopped = false;  // a recording of no length given: all that a WAV file holds
};

// The lengths the long options ask for.
struct LENGTH_ASKED {
  ULONGLONG ullSecondsTimes1e9 = 0;  // --seconds; 0: not given
  std::string sSeconds;              // as written
  ULONG ulSweeps = 0;                // --sweeps; 0: not given
  ULONGLONG ullSweepFrames = 0;      // the frames of those sweeps, with their silences
  ULONGLONG ullSequenceFrames = 0;   // --measure: the whole sequence's; 0: no measurement
};

// The length stage. With --measure, sets the recording's limit (with /r or
// --output) to the whole sequence, over /r's. With --seconds, or else with
// --sweeps and no /r, sets
// the recording limit (or, without /r or --output, the play limit) in bytes
// for the scanned format; refuses a length of no frame, and one longer than
// a WAV file holds. With --output and no length, the recording's limit is
// all that a WAV file holds. Fills `length`.
std::string ApplyRunLength(const LENGTH_ASKED& asked, bool bOutput, RunLength& length);

// The frames of ullSecondsTimes1e9 / 1e9 seconds at ulRate frames a second,
// halves rounded up.
ULONGLONG FramesOfSeconds(ULONGLONG ullSecondsTimes1e9, ULONG ulRate);

// The most sample bytes a recording of the scanned format can hold, in
// whole frames; 0 when a frame holds no byte.
ULONG LongestRecordingBytes();

// Bytes of one frame of the scanned format as the encoder writes it, without
// the 16-bit and 32-bit wrap of the header's fields.
ULONGLONG ScannedFrameBytes();

// The scanned format in words: "32-bit stereo at 192000 Hz".
std::string FormatText();

// How long the longest recording of the scanned format lasts, in seconds
// rounded down to the millisecond ("2796.202 s"), so that a length written
// so is taken.
std::string LongestRecordingText();
