// SPDX-License-Identifier: MIT
#include "platform/audio_capture.h"

#include "platform/installed.h"

namespace {

// Forwards the capture calls to whichever implementation is in place. UseAudioCapture must have
// put one there first: dereferencing an empty slot aborts the process instead of returning a
// failure text.
Installed<AudioCapture> installed;

}  // namespace

AudioCapture* UseAudioCapture(AudioCapture* capture) { return installed.Use(capture); }

std::string StartCapture(const std::string& device, const CaptureFormat& format,
                         ULONG ulMaxFrames) {
  return (*installed).StartCapture(device, format, ulMaxFrames);
}

CaptureProgress CaptureSoFar() { return (*installed).CaptureSoFar(); }

CapturedSound StopCapture() { return (*installed).StopCapture(); }
