// SPDX-License-Identifier: MIT
#pragma once
// What a failure that the console shows by its code means, in words, for
// standard error.
#include <string>

#include "platform/types.h"

// The object and the system's reason for the failure `rc` of the latest
// call: "test.wav: No space left on device". Asked before anything else is
// written, since writing is a call of its own.
std::string ExplainStatus(APIRET rc);

// After the device text of an output that cannot be opened (the device's
// binding, or the output chosen for the run): the ways out, on standard error.
void SuggestOtherOutput(const char* pszDeviceName);
