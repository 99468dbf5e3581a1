// SPDX-License-Identifier: MIT
#pragma once
// The texts of --help and --version.
#include <span>
#include <string>

struct LongOption;

// Every option with its range and default, the devices and their binding,
// the exit statuses and four examples, with `options` as the long options;
// lines end in LF.
std::string UsageText(std::span<const LongOption> options);

// "tonegen X.Y.Z" and LF.
std::string VersionText();
