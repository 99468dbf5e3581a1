// SPDX-License-Identifier: MIT
#pragma once
// The one place that chooses what the platform calls run on in a real
// process: POSIX for the operating-system services and standard error, ALSA
// for the audio mixer and the capture.

// Puts them in place; called once at start, before any platform call.
void UseSystemPlatform();
