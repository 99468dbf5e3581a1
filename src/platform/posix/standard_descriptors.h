// SPDX-License-Identifier: MIT
#pragma once
// Standard input, output and error, when the process was started with any of
// them closed, are opened on /dev/null: otherwise the next file opened would
// take its number, and whatever is meant for the console would land there.
void OpenMissingStandardDescriptors();
