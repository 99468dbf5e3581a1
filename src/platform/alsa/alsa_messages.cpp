// SPDX-License-Identifier: MIT
#include "platform/alsa/alsa_messages.h"

#include <alsa/asoundlib.h>

#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace {

// Per thread: a command's messages and the mixer thread's never mix.
thread_local std::string first;

void Keep(const char*, int, const char*, int, const char* format, ...) {
  if (!first.empty()) return;
  char text[160];
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(text, sizeof text, format, arguments);
  va_end(arguments);
  first = text;
}

}  // namespace

void CaptureAlsaMessages() {
  static std::once_flag once;
  std::call_once(once, [] { snd_lib_error_set_handler(&Keep); });
}

void ForgetAlsaMessages() { first.clear(); }

std::string AlsaReason(int error) {
  std::string reason = first.empty() ? snd_strerror(error) : first;
  first.clear();
  return reason;
}
