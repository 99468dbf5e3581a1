// SPDX-License-Identifier: MIT
#include "platform/audio_capture.h"

#include "platform/installed.h"

namespace {

// The free functions forward to the AudioCapture last put in place, so UseAudioCapture must come
// first: a call with none there aborts the process.
Installed<AudioCapture> installed;

}  // namespace

// Returns null the first time; the replaced object is not deleted here.
AudioCapture* UseAudioCapture(AudioCapture* capture) { return installed.Use(capture); }

std::string StartCapture(const std::string& device, const CaptureFormat& format,
                         ULONGLONG ullMaxFrames) {
  return (*installed).StartCapture(device, format, ullMaxFrames);
}

CaptureProgress CaptureSoFar() { return (*installed).CaptureSoFar(); }

void TakeCaptured(std::vector<BYTE>* frames) { (*installed).TakeCaptured(frames); }

std::string StopCapture() { return (*installed).StopCapture(); }

CaptureSource CapturedFrom() { return (*installed).Source(); }
