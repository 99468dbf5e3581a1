// SPDX-License-Identifier: MIT
#pragma once
// The speaker positions in words.
#include "platform/speaker_positions.h"
#include "platform/types.h"

// Each position in words, by its number: "front centre".
inline constexpr const char* kSpeakerNames[kSpeakerPositions] = {
    "front left",   "front right",        "front centre",    "low frequency",
    "rear left",    "rear right",         "front left of centre", "front right of centre",
    "rear centre",  "side left",          "side right",      "top centre",
    "top front left", "top front centre", "top front right", "top rear left",
    "top rear centre", "top rear right", "mono", "no speaker"};
