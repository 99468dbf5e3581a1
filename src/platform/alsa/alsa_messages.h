// SPDX-License-Identifier: MIT
#pragma once
// libasound reports its complaints ("ALSA lib pcm.c: Unknown PCM ...") on
// stderr. The mixer takes them instead, so the user sees them only as the
// reason in one of its own texts.
#include <string>

// Routes libasound's messages here from now on; once per process, before the
// first ALSA call.
void CaptureAlsaMessages();

// Forgets the messages this thread has had so far: call before an ALSA step
// whose reason may be wanted.
void ForgetAlsaMessages();

// Why an ALSA step on this thread failed with `error` (negative errno): the
// first message libasound gave since ForgetAlsaMessages, which names the
// cause (the later ones tell how it spread), else the error's own text.
std::string AlsaReason(int error);
