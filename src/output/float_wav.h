// SPDX-License-Identifier: MIT
#pragma once
// A mono WAV file of 32-bit floats (WAVE_FORMAT_IEEE_FLOAT, with its fact
// chunk), written in one go: the file --inverse writes. The recording's
// writer (wav_header.h) is another: this one is for values a program reads
// back, not for a device's samples.
#include <functional>
#include <string>

#include "platform/types.h"

// Fills cValues values from value ullFirst on.
using FloatFill = std::function<void(ULONGLONG ullFirst, float* pfValues, ULONG cValues)>;

// Writes cValues values from fill at ulRate into pszPath; returns why it
// failed, or "".
std::string WriteFloatWav(const char* pszPath, ULONG ulRate, ULONGLONG cValues,
                          const FloatFill& fill);
