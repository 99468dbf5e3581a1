// SPDX-License-Identifier: MIT
#pragma once
// The device end of a stream, as the mixer thread drives it: ALSA in the
// program, a scripted device in tests. Errors are negative errno values.
#include <string>

#include "platform/types.h"

class PcmPort {
 public:
  virtual ~PcmPort() = default;
  // Writes up to `frames` frames without blocking: the count taken (0 or
  // -EAGAIN when the device is full), or a negative errno.
  virtual long Write(const BYTE* pFrames, ULONG frames) = 0;
  // Blocks until the device may take frames again, `wakeFd` is readable, or
  // a short while has passed.
  virtual void Wait(int wakeFd) = 0;
  // After an underrun (-EPIPE) or a suspend (-ESTRPIPE): makes the device
  // ready to play on; 0, or a negative errno when it cannot.
  virtual int Recover(int error) = 0;
  // Starts the device if it holds frames but has not started: the end of a
  // stream shorter than the device's buffer.
  virtual void StartHeld() = 0;
  // Blocks until the device has played all it holds, then makes it ready to
  // play anew. A Drop from another thread may cut it short, or may not: some
  // sound server plugins go on waiting.
  virtual void Drain() = 0;
  // Discards what the device holds and makes it ready to play anew.
  virtual void Drop() = 0;
  // Why the last failing call failed with `error`, in words.
  virtual std::string Reason(int error) = 0;
};
