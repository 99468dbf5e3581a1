// SPDX-License-Identifier: MIT
#include "console/failure_reasons.h"

#include <cstdio>

#include "console/error_lines.h"
#include "console/escaped_text.h"
#include "platform/audio_outputs.h"
#include "platform/os_additions.h"
#include "platform/os_services.h"

// Puts a failed call into words for the person and then offers a way out. The reason is looked for
// in a fixed order: the note kept for the code, the wording for a timeout, then the bare number.
// The advice turns on whether an output was chosen for the run, since that choice is then what
// failed and the device's binding is not mentioned.
std::string ExplainStatus(APIRET rc) {
  FailureNote note;
  if (LatestFailureNote(rc, &note)) return Escaped(note.object) + ": " + Escaped(note.reason);
  // The program's only wait is for a buffer the output has played.
  if (rc == ERROR_TIMEOUT) {
    return "the audio output stopped taking samples: no played buffer came back in time";
  }
  char text[80];
  std::snprintf(text, sizeof text,
                "a system call failed with result code %lu; the system gave no reason",
                static_cast<unsigned long>(rc));
  return text;
}

void SuggestOtherOutput(const char* pszDeviceName) {
  if (const std::string chosen = ChosenOutput(); !chosen.empty()) {
    ReportToPerson("ALSA " + Escaped(chosen) +
                   " cannot play here: -D null runs without sound, -D <ALSA name> plays on "
                   "another output, tonegen -l lists the outputs");
    return;
  }
  const std::string name = Escaped(pszDeviceName);
  // Index 7 is the last digit of a name such as Ampmix03, here '3', so the name needs at least
  // eight characters.
  const std::string variable = BindingVariable(pszDeviceName[7]);
  std::string text = name + " cannot play here: ";
  if (name != "Ampmix00") text += "/a0 runs without sound, ";
  text += variable + "=<ALSA name> binds " + name + " to another output, ";
  text += "tonegen -l lists the outputs";
  ReportToPerson(text);
}
