// SPDX-License-Identifier: MIT
#pragma once
// What an ALSA capture device is, read from ALSA's configuration: its
// definition is followed down its slaves (and an asym device's capture side)
// to the device that records.
#include <string>

#include "platform/audio_capture.h"

CaptureSource FindCaptureSource(const std::string& device);
