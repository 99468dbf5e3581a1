// SPDX-License-Identifier: MIT
#pragma once
// Lines for the person on standard error, each "tonegen: " and one sentence.
#include <string_view>

// Writes "tonegen: " and `text` as one line.
void ReportToPerson(std::string_view text);
