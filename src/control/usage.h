// SPDX-License-Identifier: MIT
#pragma once
// The texts of --help and --version.
#include <string>

// Every option with its range and default, the devices and their binding,
// the exit statuses and two examples; lines end in LF.
std::string UsageText();

// "tonegen X.Y.Z" and LF.
std::string VersionText();
