// SPDX-License-Identifier: MIT
#include "platform/alsa/error_texts.h"

#include <array>
#include <cstdarg>
#include <cstdio>
#include <mutex>

#include "platform/alsa/mixer_errors.h"
#include "platform/audio_mixer.h"

namespace {

// Room the program gives a text, terminating zero included.
constexpr std::size_t kTextRoom = 80;

// Indexed by code - MIXERR_FIRST, so the order must follow the codes: 5003 takes the third text.
// One text too many does not compile, but one too few leaves a null pointer at the end.
constexpr std::array<const char*, MIXERR_LAST - MIXERR_FIRST + 1> kTexts = {
    "The audio mixer does not take this command; nothing was done.",
    "An audio mixer command lacked its parameters; nothing was done.",
    "There is no such audio device: use Ampmix00 to Ampmix08.",
    "The audio device is not bound: set AMPMIX0n to an ALSA device name.",
    "The ALSA device bound to the audio device cannot be opened.",
    "The audio device is not open: open it first.",
    "The audio device cannot do this now; the steps came in the wrong order.",
    "The audio device plays PCM wave audio only.",
    "The audio device cannot play this sample size; try 8, 16, 24 or 32 bits.",
    "The audio device cannot play this many channels; try 1 to 8.",
    "The audio device cannot play this sample rate; try 1000 to 768000 Hz.",
    "The ALSA device refused the set-up; try another format or device.",
    "Ask for 1 to 256 buffers of whole frames, at most 16 MiB each.",
    "Not enough memory for the audio buffers; ask for fewer or smaller ones.",
    "The audio mixer could not start its thread; the system is out of resources.",
    "The audio mixer handle is not valid: set the mixer up first.",
    "The audio mixer has no buffers: allocate them before playing.",
    "The buffer is not one this audio mixer allocated, or not whole frames.",
    "The audio output stopped working (device unplugged or sound server gone).",
    "This is not an audio mixer error code.",
};

// Guards details: the mixer thread may record a lost device while the program asks for a text.
std::mutex mutex;
std::array<std::array<char, kTextRoom>, kTexts.size()> details{};  // "" until a failure

bool Ours(ULONG code) { return code >= MIXERR_FIRST && code <= MIXERR_LAST; }

}  // namespace

// The text is formatted in a local array and copied in whole under the lock, so a reader meets the
// old detail or the new one, not a mixture. A code outside the range comes back unchanged and
// nothing is stored.
ULONG Fail(ULONG code, const char* format, ...) {
  if (!Ours(code)) return code;
  std::array<char, kTextRoom> text;
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(text.data(), text.size(), format, arguments);
  va_end(arguments);
  std::lock_guard guard(mutex);
  // Stays until the next failure with the same code; a later success does not clear it.
  details[code - MIXERR_FIRST] = text;
  return code;
}

ULONG WriteErrorText(ULONG code, char* pszBuffer, USHORT usLength) {
  if (pszBuffer == nullptr || usLength == 0) return MIXERR_MISSING_PARAMETER;
  std::array<char, kTextRoom> text;
  ULONG result = 0;
  if (code == MCIERR_SUCCESS) {
    std::snprintf(text.data(), text.size(), "The audio mixer reported no error.");
  } else if (Ours(code)) {
    // Held until the text is copied, since detail refers to the shared array.
    std::lock_guard guard(mutex);
    const auto& detail = details[code - MIXERR_FIRST];
    std::snprintf(text.data(), text.size(), "%s",
                  detail[0] != '\0' ? detail.data() : kTexts[code - MIXERR_FIRST]);
  } else {
    // The caller still gets a readable text along with the error result. MIXERR_UNKNOWN_ERROR
    // itself counts as ours, so asking for its text returns 0.
    std::snprintf(text.data(), text.size(), "Unknown audio mixer error %lu.",
                  static_cast<unsigned long>(code));
    result = MIXERR_UNKNOWN_ERROR;
  }
  // Cuts to the caller's room, zero included: a usLength of 10 leaves 9 characters.
  std::snprintf(pszBuffer, usLength, "%s", text.data());
  return result;
}
