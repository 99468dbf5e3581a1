// SPDX-License-Identifier: MIT
#include "control/seconds_option.h"

#include <cstdio>
#include <optional>

#include "console/channel_names.h"
#include "console/error_lines.h"
#include "control/decimal_value.h"
#include "output/wav_limit.h"
#include "records/settings.h"

namespace {

// Works out how long the run lasts and how much of it is recorded. TakeSeconds reads --seconds as
// whole nanoseconds; once the slash options are scanned, ApplyRunLength picks one length from
// those asked, turns it into frames and then into bytes of the scanned format. The result goes
// into Settings.ulRecordLimit when there is a recording, else into Settings.ullPlayLimit. By then
// ulRecordLimit must hold /r's length in bytes, with 0 for no recording.
constexpr ULONGLONG kNanoseconds = 1'000'000'000;
// Up to 9 digits before the point and 9 after it.
constexpr DecimalForm<ULONGLONG> kSecondsForm{
    .iPlaces = 9, .lowest = 1, .highest = 999'999'999'999'999'999, .unit = "seconds"};

}  // namespace

// Bits are divided into whole bytes first: 16 bits and 2 channels give 4, while fewer than 8 bits
// give 0. Callers that divide by the result must test for that.
ULONGLONG ScannedFrameBytes() {
  return ULONGLONG{Settings.ulBitsPerSample / 8} * Settings.ulChannels;
}

std::string FormatText() {
  return std::to_string(Settings.ulBitsPerSample) + "-bit " +
         ChannelCountWords(Settings.ulChannels) + " at " +
         std::to_string(Settings.ulSamplesPerSec) + " Hz";
}

std::string TakeSeconds(std::string_view value, LongOptionValues& values) {
  ULONGLONG ullSecondsTimes1e9 = 0;
  if (std::string form = ReadDecimal(value, kSecondsForm, ullSecondsTimes1e9); !form.empty()) {
    // Read a second time only to word the refusal: a well-formed zero gets its own reason,
    // anything else keeps ReadDecimal's.
    const std::optional<SignedUnits> read = ReadUnits(value, kSecondsForm.iPlaces);
    return read && read->ullUnits == 0 ? "a length must be more than 0 seconds" : form;
  }
  values.ullSecondsTimes1e9 = ullSecondsTimes1e9;
  values.sSeconds = value;
  return "";
}

ULONGLONG FramesOfSeconds(ULONGLONG ullSecondsTimes1e9, ULONG ulRate) {
  // Whole seconds and the rest apart, so that nothing passes 64 bits.
  const ULONGLONG ullWhole = ullSecondsTimes1e9 / kNanoseconds;
  const ULONGLONG ullPart = ullSecondsTimes1e9 % kNanoseconds;
  // Rounds to the nearest frame, a half upwards. 1.5 s at 44100 Hz is 44100 + 22050 = 66150
  // frames; 0.00001 s is 0.441 of a frame and gives 0, which ApplyFrames refuses.
  return ullWhole * ulRate + (2 * ullPart * ulRate + kNanoseconds) / (2 * kNanoseconds);
}

ULONG LongestRecordingBytes() { return LongestWavData(ScannedFrameBytes(), Settings.ulChannels); }

std::string LongestRecordingText() {
  const ULONGLONG cbFrame = ScannedFrameBytes();
  const ULONG ulRate = Settings.ulSamplesPerSec;
  if (cbFrame == 0 || ulRate == 0) return "0 s";
  // Whole frames first, then milliseconds rounded down, so the text does not promise more than
  // fits.
  const ULONGLONG ullMs = ULONGLONG{LongestRecordingBytes()} / cbFrame * 1000 / ulRate;
  char text[48];
  std::snprintf(text, sizeof text, "%llu.%03llu s", static_cast<unsigned long long>(ullMs / 1000),
                static_cast<unsigned long long>(ullMs % 1000));
  return text;
}

namespace {

// Puts a length of ullFrames frames, asked as `asked`, in place of /r's, or
// makes it the play limit.
std::string ApplyFrames(ULONGLONG ullFrames, const std::string& asked, const std::string& sSeconds,
                        bool bOutput) {
  const ULONGLONG cbFrame = ScannedFrameBytes();
  if (cbFrame == 0) return asked + ": a frame of " + FormatText() + " holds no whole byte";
  if (ullFrames == 0) {
    return asked + " is less than one frame at " + std::to_string(Settings.ulSamplesPerSec) + " Hz";
  }
  // Must be read before ulRecordLimit is overwritten below, as it decides whether /r is told to be
  // overruled.
  const bool bSlashLength = Settings.ulRecordLimit != 0;
  if (!bSlashLength && !bOutput) {
    if (__builtin_mul_overflow(ullFrames, cbFrame, &Settings.ullPlayLimit)) {
      return asked + " is too long to count in bytes of " + FormatText();
    }
    return "";
  }
  // Compared in frames by division, so the product below cannot overflow and fits in 32 bits.
  // 480000 frames of 4 bytes become a limit of 1920000.
  if (ullFrames > LongestRecordingBytes() / cbFrame) {
    return asked + " is longer than a WAV file holds of " + FormatText() + ": at most " +
           LongestRecordingText();
  }
  Settings.ulRecordLimit = static_cast<ULONG>(ullFrames * cbFrame);
  if (bSlashLength) ReportToPerson(asked + " holds over /r: " + sSeconds + " s are recorded");
  return "";
}

// The run's length from --seconds, else from --sweeps when no /r gives one.
std::string ApplyLengthAsked(const LENGTH_ASKED& asked, bool bOutput) {
  if (asked.ullSequenceFrames != 0) {
    // /r or --output records the whole sequence, whatever /r's length.
    if (!bOutput && Settings.ulRecordLimit == 0) return "";
    // Clearing /r's length keeps ApplyFrames from reporting it as overruled; passing true for
    // bOutput then makes it set the recording limit and not the play limit.
    Settings.ulRecordLimit = 0;
    return ApplyFrames(asked.ullSequenceFrames, "the measurement sequence", "", /*bOutput=*/true);
  }
  if (asked.ullSecondsTimes1e9 != 0) {
    return ApplyFrames(FramesOfSeconds(asked.ullSecondsTimes1e9, Settings.ulSamplesPerSec),
                       "--seconds=" + asked.sSeconds, asked.sSeconds, bOutput);
  }
  // Reached only without --seconds. A length from /r wins over --sweeps, while --seconds wins over
  // both.
  if (asked.ullSweepFrames == 0 || Settings.ulRecordLimit != 0) return "";
  return ApplyFrames(asked.ullSweepFrames, "--sweeps=" + std::to_string(asked.ulSweeps), "",
                     bOutput);
}

}  // namespace

std::string ApplyRunLength(const LENGTH_ASKED& asked, bool bOutput, RunLength& length) {
  if (std::string reason = ApplyLengthAsked(asked, bOutput); !reason.empty()) {
    return reason;
  }
  // Still 0 here means that no length was asked, since ApplyFrames leaves at least one frame's
  // bytes when there is an output.
  if (bOutput && Settings.ulRecordLimit == 0) {
    Settings.ulRecordLimit = LongestRecordingBytes();
    if (Settings.ulRecordLimit == 0) {
      return "--output: this format cannot be recorded: its frames hold no whole byte, or more "
             "than a WAV file";
    }
    length.bUntilStopped = true;
  }
  const ULONGLONG cbFrame = ScannedFrameBytes();
  length.ullBytes = RunLengthBytes();
  // A format without whole bytes in its frame counts as 0 frames, which avoids a division by zero.
  length.ullFrames = cbFrame != 0 ? length.ullBytes / cbFrame : 0;
  length.bRecording = Settings.ulRecordLimit != 0;
  return "";
}
