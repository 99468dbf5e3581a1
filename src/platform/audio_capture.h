// SPDX-License-Identifier: MIT
#pragma once
// Recording from a sound input while the mixer plays, for the loopback check:
// one capture at a time, from a capture device named as the sound layer names
// it, in the program's own sample formats, gathered on a thread of its own
// into a buffer of a few seconds that its reader empties as it goes, so that
// a capture of any length takes the same memory.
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
  ULONGLONG ullFrames = 0;  // captured so far, taken or not
  bool bEnded = false;      // the capture has stopped: it holds all it may, or it failed
  bool bFailed = false;     // it failed
};

// What the capture device is, as the sound layer's configuration defines it.
struct CaptureSource {
  // The kind of device at the end of its chain of plugins: "hw", "file", or
  // the sound server's own plugin ("pulse", "pipewire") when it is one.
  std::string type;
  // A name on the way (the device's own, or the server's source it records)
  // says it is a sound server's monitor.
  bool bNamedMonitor = false;
};

class AudioCapture {
 public:
  virtual ~AudioCapture() = default;
  // Opens `device` for capture in exactly `format` and starts capturing at
  // once, at most ullMaxFrames frames. Returns "", or why it cannot.
  virtual std::string StartCapture(const std::string& device, const CaptureFormat& format,
                                   ULONGLONG ullMaxFrames) = 0;
  virtual CaptureProgress CaptureSoFar() = 0;
  // Replaces *frames with the whole frames captured since the last call, in
  // the asked format as the device gave them; after the stop, the rest. A
  // capture whose frames are not taken within a few seconds fails.
  virtual void TakeCaptured(std::vector<BYTE>* frames) = 0;
  // Stops the capture and closes the device (each within a bounded time).
  // Returns why the capture ended early; "" when it did not.
  virtual std::string StopCapture() = 0;
  // The device of the capture started last.
  virtual CaptureSource Source() = 0;
};

// Routes the calls below to `capture` (UseSystemPlatform puts the system's in
// place); returns the one it replaces.
AudioCapture* UseAudioCapture(AudioCapture* capture);

std::string StartCapture(const std::string& device, const CaptureFormat& format,
                         ULONGLONG ullMaxFrames);
CaptureProgress CaptureSoFar();
void TakeCaptured(std::vector<BYTE>* frames);
std::string StopCapture();
CaptureSource CapturedFrom();
