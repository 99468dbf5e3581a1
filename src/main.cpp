// SPDX-License-Identifier: MIT
#include "control/command_line.h"

int main(int argc, char** argv) { return RunCommandLine(argc, argv); }
