// SPDX-License-Identifier: MIT
#pragma once
// Recording from a sound input while the mixer plays, for the loopback check:
// one capture at a time, from a capture device named as the sound layer names
// it, in the program's own sample formats, gathered on a thread of its own.
// The real implementation is ALSA; tests put a double in its place with
// UseAudioCapture.
#include <string>
#include <vector>

#include "platform/types.h"

// The program's formats: 8-bit unsigned, 16, 24 (packed in 3 bytes) or 32-bit
// signed little-endian samples, interleaved. Also the format of the loopback
// check's signal, which is captured as it was played.
struct CaptureFormat {
  ULONG ulBitsPerSample = 16;
  ULONG ulChannels = 2;
  ULONG ulSamplesPerSec = 48000;
};

struct CaptureProgress {
  ULONG ulFrames = 0;    // captured so far
  bool bEnded = false;   // the capture has stopped: it holds all it may, or it failed
  bool bFailed = false;  // it failed
};

struct CapturedSound {
  std::vector<BYTE> frames;  // in the asked format, as the device gave them
  std::string failure;       // why the capture ended early; "" when it did not
};

class AudioCapture {
 public:
  virtual ~AudioCapture() = default;
  // Opens `device` for capture in exactly `format` and starts capturing at
  // once, at most ulMaxFrames frames. Returns "", or why it cannot.
  virtual std::string StartCapture(const std::string& device, const CaptureFormat& format,
                                   ULONG ulMaxFrames) = 0;
  virtual CaptureProgress CaptureSoFar() = 0;
  // Stops the capture and closes the device (each within a bounded time) and
  // hands over what was captured.
  virtual CapturedSound StopCapture() = 0;
};

// Routes the calls below to `capture` (UseSystemPlatform puts the system's in
// place); returns the one it replaces.
AudioCapture* UseAudioCapture(AudioCapture* capture);

std::string StartCapture(const std::string& device, const CaptureFormat& format, ULONG ulMaxFrames);
CaptureProgress CaptureSoFar();
CapturedSound StopCapture();
