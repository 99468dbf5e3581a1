// SPDX-License-Identifier: MIT
#include "control/command_line.h"
#include "platform/system/system_platform.h"

// Installs the system platform first; the command line's result becomes the exit status.
int main(int argc, char** argv) {
  UseSystemPlatform();
  return RunCommandLine(argc, argv);
}
