// SPDX-License-Identifier: MIT
#include <string>

#include "control/program.h"
#include "platform/os_services.h"

// Joins the arguments with single blanks into the argument text; the program
// name is not part of it.
int main(int argc, char** argv) {
  std::string text;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) text += ' ';
    text += argv[i];
  }
  RunProcess(ProgramEntry, text.c_str());
}
