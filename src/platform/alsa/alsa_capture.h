// SPDX-License-Identifier: MIT
#pragma once
// The audio capture on ALSA.
#include "platform/audio_capture.h"

AudioCapture& AlsaAudioCapture();
