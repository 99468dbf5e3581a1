// SPDX-License-Identifier: MIT
#pragma once
// What the program tells its user on standard output: the progress lines of
// start-up and shut-down, status lines for failed system calls and the
// mixer's text for failed device commands. Each failure also has its reason
// on standard error. With Settings.bQuiet nothing goes to standard output.
#include <string_view>

#include "platform/types.h"

// The progress lines, in the order of a run.
enum class Progress : BYTE {
  kStarted,
  kOpeningDevice,
  kInformingDartUsed,
  kAllocatingBuffers,
  kCreatingSemaphore,
  kOpeningFile,
  kWritingFile,
  kClosingFile,
  kClosingSemaphore,
  kDeallocatingBuffers,
  kInformingDartEnded,
  kClosingDevice,
  kStopped,
};

// Writes the line's text followed by CR LF.
void WriteProgress(Progress line);

// Returns true when rc is a failure, after writing it as "[XXXXXXXX]" CR LF
// (eight upper-case hexadecimal digits) and its reason on stderr; 0 writes
// nothing.
bool ReportStatus(APIRET rc);

// Writes the mixer's text for a failed device command followed by CR LF, and
// the same text as a line on stderr; 0 writes nothing.
void ReportMciError(ULONG ulError);

// Writes a line of the program's answer to a question, `text` and LF, on
// standard output, also with Settings.bQuiet.
void WriteAnswerLine(std::string_view text);
