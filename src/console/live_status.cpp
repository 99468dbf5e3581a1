// SPDX-License-Identifier: MIT
#include "console/live_status.h"

#include <atomic>
#include <cstdio>
#include <string>
#include <string_view>

#include "console/channel_names.h"
#include "console/error_lines.h"
#include "console/escaped_text.h"
#include "platform/error_console.h"
#include "platform/mixer_notices.h"
#include "records/run_state.h"
#include "records/settings.h"

namespace {

// Reports a streaming run on standard error, as single lines for events and one standing line
// redrawn in place on a terminal. StartLiveStatus resets the shared Status, starts the clock and
// registers the mixer observer; UpdateLiveStatus then redraws when enough time has passed, and
// EndLiveStatus draws the last state and sums up. Underruns arrive through the observer on the
// mixer's thread, which adds to the atomic counters that the first thread reads when it builds its
// text.
constexpr ULONGLONG kRedrawMs = 250;

// First thread only, but for what the mixer's thread reads and counts.
struct LiveStatusState {
  // Set by StartLiveStatus and cleared by EndLiveStatus; while it is false, updates draw nothing
  // and ending returns at once.
  bool bStreaming = false;
  ULONGLONG ullShownMs = 0;  // when the live status was last drawn
  ULONG ulBytesRecorded = 0;
  // Atomic because the first thread sets it while UnderrunRecovered reads it on the mixer's
  // thread.
  std::atomic<ULONGLONG> ullStartMs{0};
  std::atomic<ULONG> ulUnderruns{0};
  std::atomic<ULONGLONG> ullStarvedMs{0};
};

LiveStatusState Status;
const RunState kLiveStatusState{Status};

std::string Seconds(ULONGLONG ullMs) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f s", static_cast<double>(ullMs) / 1000);
  return text;
}

std::string Underruns(ULONG ulCount) {
  return std::to_string(ulCount) + (ulCount == 1 ? " underrun" : " underruns");
}

// Which of the frame's channels a mask names; beyond two channels each by
// its number and speaker.
std::string Channels(BYTE bMask) {
  const BYTE bChannels = static_cast<BYTE>(Settings.ulChannels);
  // An empty result tells DescribeTone to leave the phrase out. With one channel only bit 0
  // counts, and no number is needed to name it.
  if (bChannels < 2) return (bMask & 1) != 0 ? "channel" : "";
  if (bChannels > 2) return MaskedChannels(bMask);
  switch (bMask & 3) {
    case 1: return "first channel";
    case 2: return "second channel";
    case 3: return "both channels";
  }
  return "";
}

class MixerNotes final : public MixerObserver {
 public:
  // The mixer reports after the gap is over, so the gap's length is taken off the elapsed time.
  // With the start at 1000, now at 6000 and 500 ms starved, the line says 0:04.5. A gap as long as
  // the elapsed time or longer gives 0, as the unsigned subtraction would otherwise wrap round.
  void UnderrunRecovered(ULONG ulStarvedMs) override {
    const ULONGLONG ullNow = MonotonicMilliseconds();
    const ULONGLONG ullStart = Status.ullStartMs;
    ++Status.ulUnderruns;
    Status.ullStarvedMs += ulStarvedMs;
    // Timed from when the output ran dry.
    const ULONGLONG ullInto = ullNow - ullStart > ulStarvedMs ? ullNow - ullStart - ulStarvedMs : 0;
    ReportToPerson("underrun at " + ElapsedText(ullInto) + ": the output went " +
                   Seconds(ulStarvedMs) + " without samples");
  }
  void OutputLost(const std::string& text) override { ReportToPerson(Escaped(text)); }
};

MixerNotes Notes;

std::string StatusText(ULONGLONG ullNow) {
  std::string text = "tonegen: " + ElapsedText(ullNow - Status.ullStartMs) + " elapsed, ";
  // The byte rate is a divisor below, so a rate of 0 leaves the recording part out.
  if (Settings.ulRecordLimit != 0 && Settings.ulByteRate != 0) {
    char recorded[64];
    std::snprintf(recorded, sizeof recorded, "%.1f of %.4g s recorded into ",
                  static_cast<double>(Status.ulBytesRecorded) / Settings.ulByteRate,
                  static_cast<double>(Settings.ulRecordLimit) / Settings.ulByteRate);
    text += recorded + Escaped(Settings.szRecordFile) + ", ";
  }
  text += Underruns(Status.ulUnderruns);
  // On a walk, the channel whose turn it is by the time since the stream began.
  if (const ULONG ulTurn = Settings.ulWalkFrames; ulTurn != 0 && Settings.ulChannels != 0) {
    // At 48000 Hz with turns of 24000 frames and two channels, 1250 ms is frame 60000; 60000 /
    // 24000 is turn 2, and 2 % 2 + 1 names channel 1 again. The product is taken in 64 bits, so a
    // long run does not overflow it.
    const ULONGLONG ullFrame = (ullNow - Status.ullStartMs) * Settings.ulSamplesPerSec / 1000;
    text += ", now " + ChannelName(static_cast<ULONG>(ullFrame / ulTurn % Settings.ulChannels) + 1);
  }
  return text;
}

void DrawStatus(ULONGLONG ullNow) {
  // Each draw restarts the redraw interval, the first one from StartLiveStatus included.
  Status.ullShownMs = ullNow;
  ShowStandingLine(StatusText(ullNow));
}

// Decibels to a tenth; a figure just below 0 (a full-scale sine's RMS) is 0.0.
std::string Tenths(double dDb) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", dDb);
  // Compared after rounding: -0.04 prints as "-0.0" and becomes "0.0", while -0.06 stays "-0.1".
  return std::string_view(text) == "-0.0" ? "0.0" : text;
}

// Peak and RMS (AES) in dBFS, as measured on the signal's samples.
std::string LevelText() {
  return "peak " + Tenths(Settings.signal.dPeakDb) + " dBFS, RMS " +
         Tenths(Settings.signal.dRmsDb) + " dBFS";
}

}  // namespace

std::string ElapsedText(ULONGLONG ullMs) {
  // Cut to whole tenths, not rounded, so the clock never runs ahead. 3723456 ms is 37234 tenths,
  // 3723 seconds, 62 minutes and 1 hour, which reads 1:02:03.4.
  const auto ullTenths = static_cast<unsigned long long>(ullMs / 100);
  const unsigned long long ullSeconds = ullTenths / 10, ullMinutes = ullSeconds / 60;
  const unsigned long long ullHours = ullMinutes / 60;
  char text[48];
  if (ullHours == 0) {
    std::snprintf(text, sizeof text, "%llu:%02llu.%llu", ullMinutes, ullSeconds % 60,
                  ullTenths % 10);
  } else {
    std::snprintf(text, sizeof text, "%llu:%02llu:%02llu.%llu", ullHours, ullMinutes % 60,
                  ullSeconds % 60, ullTenths % 10);
  }
  return text;
}

std::string DescribeTone(const std::string& signalWords, const std::string& label) {
  const ULONG ulChannels = Settings.ulChannels;
  std::string description =
      signalWords + ", " + LevelText() + ", " +
      FormatWords(Settings.ulBitsPerSample, Settings.ulSamplesPerSec, ulChannels) +
      (ulChannels > 2 ? " (" + ChannelNames() + ")" : "");
  // A muted channel is silent whether inverted or not.
  if (const std::string muted = Channels(Settings.bMuteMask); !muted.empty()) {
    description += ", " + muted + " muted";
  }
  // With an invert mask of 3 and a mute mask of 1, 3 & ~1 leaves 2: "first channel muted, second
  // channel inverted".
  if (const std::string inverted = Channels(Settings.bInvertMask & ~Settings.bMuteMask);
      !inverted.empty()) {
    description += ", " + inverted + " inverted";
  }
  if (Settings.ulWalkFrames != 0 && Settings.ulSamplesPerSec != 0) {
    char turn[64];
    std::snprintf(turn, sizeof turn, ", one channel at a time, %.4g s each",
                  static_cast<double>(Settings.ulWalkFrames) / Settings.ulSamplesPerSec);
    description += turn;
  }
  return description + ", " + Escaped(label);
}

void StartLiveStatus(const std::string& signalWords) {
  Status.ulBytesRecorded = 0;
  Status.ulUnderruns = 0;
  Status.ullStarvedMs = 0;
  Status.ullStartMs = MonotonicMilliseconds();
  Status.bStreaming = true;
  // Registered after the counters and the clock are set, so that an underrun reported at once is
  // timed from this run's start and its count is not reset.
  ObserveMixer(&Notes);
  if (const std::string note = AssumedOrderNote(); !note.empty()) ReportToPerson(note);
  if (Settings.ulRecordLimit != 0) {
    if (const std::string note = ChannelOrderNote(); !note.empty()) ReportToPerson(note);
  }
  // A log keeps what played too, unless -q asks for quiet off a terminal.
  const bool bTerminal = ErrorConsoleIsTerminal();
  if (bTerminal || !Settings.bQuiet) {
    std::string label = PlayingDeviceLabel();
    if (label.empty()) label = Settings.szDeviceName;
    ReportToPerson("playing " + DescribeTone(signalWords, label));
  }
  if (bTerminal) DrawStatus(Status.ullStartMs);
}

void UpdateLiveStatus(ULONG ulBytesRecorded) {
  // Stored before the early return, so the next draw shows the current figure even when this call
  // draws nothing.
  Status.ulBytesRecorded = ulBytesRecorded;
  if (!Status.bStreaming || !ErrorConsoleIsTerminal()) return;
  const ULONGLONG ullNow = MonotonicMilliseconds();
  if (ullNow - Status.ullShownMs >= kRedrawMs) DrawStatus(ullNow);
}

void EndLiveStatus() {
  if (!Status.bStreaming) return;
  // Cleared before the closing lines, so a further call prints no second summary.
  Status.bStreaming = false;
  const ULONGLONG ullNow = MonotonicMilliseconds();
  if (ErrorConsoleIsTerminal()) {
    DrawStatus(ullNow);
    EndStandingLine();
  }
  // Read once, so that the test and the printed count agree.
  if (const ULONG ulUnderruns = Status.ulUnderruns; ulUnderruns != 0) {
    ReportToPerson(Underruns(ulUnderruns) + " in " + ElapsedText(ullNow - Status.ullStartMs) +
                   ": the output went " + Seconds(Status.ullStarvedMs) + " without samples in all");
  }
}
