// SPDX-License-Identifier: MIT
#pragma once
// Drives the real ALSA mixer the way the program does, for the tests of it:
// one device opened, set up and given its eight buffers; the environment
// variables that bind devices set for one test.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <optional>
#include <string>

#include "event_log.h"
#include "platform/audio_mixer.h"

inline std::string ErrorText(ULONG code) {
  std::array<char, 80> text{};
  mciGetErrorString(code, text.data(), text.size());
  return text.data();
}

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~ScopedEnv() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// One device, opened, set up and given buffers the way the program does it.
class Playback {
 public:
  explicit Playback(const char* device = "Ampmix00") {
    for (std::size_t i = 0; i < ring.size(); ++i) ring[i].ulUserParm = &ring[(i + 1) % ring.size()];
    open.pszDeviceType = device;
  }
  ~Playback() {
    if (open.usDeviceID != 0) mciSendCommand(open.usDeviceID, MCI_CLOSE, MCI_WAIT, &open, 0);
  }

  ULONG Open() { return mciSendCommand(0, MCI_OPEN, MCI_WAIT | MCI_OPEN_SHAREABLE, &open, 0); }
  ULONG SetUp(ULONG bits = 16, ULONG channels = 2, ULONG rate = 48000) {
    setup.ulBitsPerSample = bits;
    setup.ulFormatTag = MCI_WAVE_FORMAT_PCM;
    setup.ulSamplesPerSec = rate;
    setup.ulChannels = channels;
    setup.ulFormatMode = MCI_PLAY;
    setup.ulDeviceType = MCI_DEVTYPE_WAVEFORM_AUDIO;
    setup.pmixEvent = &EventLog::Record;
    return mciSendCommand(open.usDeviceID, MCI_MIXSETUP, MCI_WAIT | MCI_MIXSETUP_INIT, &setup, 0);
  }
  ULONG Allocate() {
    buffers.ulStructLength = 32;
    buffers.ulNumBuffers = 8;
    buffers.ulBufferSize = setup.ulBufferSize;
    buffers.pBufList = ring.data();
    return mciSendCommand(open.usDeviceID, MCI_BUFFER, MCI_WAIT | MCI_ALLOCATE_MEMORY, &buffers, 0);
  }
  ULONG Deallocate() {
    return mciSendCommand(open.usDeviceID, MCI_BUFFER, MCI_WAIT | MCI_DEALLOCATE_MEMORY, &buffers,
                          0);
  }
  ULONG DeInit() {
    return mciSendCommand(open.usDeviceID, MCI_MIXSETUP, MCI_WAIT | MCI_MIXSETUP_DEINIT, &setup, 0);
  }
  ULONG Close() {
    const ULONG result = mciSendCommand(open.usDeviceID, MCI_CLOSE, MCI_WAIT, &open, 0);
    if (result == 0) open.usDeviceID = 0;
    return result;
  }
  void StartAll() {
    ASSERT_EQ(Open(), 0U) << ErrorText(Open());
    ASSERT_EQ(SetUp(), 0U);
    ASSERT_EQ(Allocate(), 0U);
  }
  ULONG Write(MCI_MIX_BUFFER* buffer) { return setup.pmixWrite(setup.ulMixHandle, buffer, 1); }

  MCI_AMP_OPEN_PARMS open;
  MCI_MIXSETUP_PARMS setup;
  MCI_BUFFER_PARMS buffers;
  std::array<MCI_MIX_BUFFER, 8> ring{};
};
