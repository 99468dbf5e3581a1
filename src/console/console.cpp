// SPDX-License-Identifier: MIT
#include "console/console.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "console/error_lines.h"
#include "console/escaped_text.h"
#include "console/failure_reasons.h"
#include "console/live_status.h"
#include "platform/audio_mixer.h"
#include "platform/error_console.h"
#include "platform/os_services.h"
#include "records/settings.h"

namespace {

// Each text with its line end, so a line goes out in one write.
constexpr std::string_view kProgressLines[] = {
    "started.\r\n",
    " opening ampmixer device\r\n",
    " informing dart being used\r\n",
    " allocating dart buffers\r\n",
    " creating event semaphore\r\n",
    " opening audio output file\r\n",
    " writing audio output file\r\n",
    " closing audio output file\r\n",
    " closing event semaphore\r\n",
    " deallocating dart buffers\r\n",
    " informing dart use ended\r\n",
    " closing ampmixer device\r\n",
    "stopped.\r\n",
};
static_assert(std::size(kProgressLines) == static_cast<std::size_t>(Progress::kStopped) + 1);

constexpr char kHexDigits[] = "0123456789ABCDEF";
constexpr ULONG kErrorTextLength = 80;

// "[", eight digits, "]", CR, LF; the digits are overwritten for each report.
char StatusLine[] = {'[', '?', '?', '?', '?', '?', '?', '?', '?', ']', '\r', '\n'};

// The mixer's text goes in the first 80 bytes; CR LF follows the text.
char MciErrorText[kErrorTextLength + 2] = {};

void WriteConsole(const char* pchBytes, ULONG cbBytes) {
  if (Settings.bQuiet) return;
  EndLiveStatus();  // the live status on the same terminal never runs into a console line
  AwaitErrorLines();  // nor does a console line overtake a line for the person
  ULONG cbWritten = 0;
  // A lost console line is not a failure.
  DosWrite(Settings.bConsoleOnStderr ? HF_STDERR : HF_STDOUT, pchBytes, cbBytes, &cbWritten);
}

}  // namespace

void WriteProgress(Progress line) {
  const std::string_view text = kProgressLines[static_cast<std::size_t>(line)];
  WriteConsole(text.data(), static_cast<ULONG>(text.size()));
}

bool ReportStatus(APIRET rc) {
  if (rc == NO_ERROR) return false;
  const std::string explanation = ExplainStatus(rc);
  for (int iDigit = 8; iDigit >= 1; --iDigit) {
    StatusLine[iDigit] = kHexDigits[rc & 0xF];
    rc >>= 4;
  }
  WriteConsole(StatusLine, sizeof StatusLine);
  ReportToPerson(explanation);
  return true;
}

void ReportMciError(ULONG ulError) {
  if (ulError == MCIERR_SUCCESS) return;
  // Cleared first, so nothing of an earlier, longer text can show.
  std::fill_n(MciErrorText, kErrorTextLength, '\0');
  mciGetErrorString(ulError, MciErrorText, kErrorTextLength);
  const ULONG cbText = static_cast<ULONG>(
      std::find(MciErrorText, MciErrorText + kErrorTextLength, '\0') - MciErrorText);
  // Told on standard error too, so that a run whose stdout is not read still
  // says why it failed.
  const std::string reason(MciErrorText, cbText);
  MciErrorText[cbText] = '\r';
  MciErrorText[cbText + 1] = '\n';
  WriteConsole(MciErrorText, cbText + 2);
  ReportToPerson(Escaped(reason));
}

void WriteAnswerLine(std::string_view text) {
  EndLiveStatus();
  AwaitErrorLines();
  std::string line(text);
  line += '\n';
  ULONG cbWritten = 0;
  DosWrite(HF_STDOUT, line.data(), static_cast<ULONG>(line.size()), &cbWritten);
}
