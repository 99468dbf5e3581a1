// SPDX-License-Identifier: MIT
#pragma once
// One opened ALSA playback device: the device end of the mixer thread's
// stream, and what the mixer commands set up, drop and close.
#include <alsa/asoundlib.h>
#include <poll.h>

#include <memory>
#include <mutex>
#include <vector>

#include "platform/alsa/device_binding.h"
#include "platform/alsa/pcm_port.h"

class AlsaPcm final : public PcmPort {
 public:
  // Opens the bound ALSA device without waiting for it when it is busy.
  // 0, or MIXERR_OPEN_FAILED with a text that names it and ALSA's reason.
  static ULONG Open(const DeviceBinding& device, std::unique_ptr<AlsaPcm>* opened);
  ~AlsaPcm() override;
  AlsaPcm(const AlsaPcm&) = delete;
  AlsaPcm& operator=(const AlsaPcm&) = delete;

  snd_pcm_t* Handle() const { return pcm_; }
  // ALSA's buffer and period once the device is set up.
  void SetSizes(snd_pcm_uframes_t ringFrames, snd_pcm_uframes_t periodFrames, unsigned rate);
  // Discards what the device holds and forgets its set-up.
  void Release();

  long Write(const BYTE* pFrames, ULONG frames) override;
  void Wait(int wakeFd) override;
  int Recover(int error) override;
  void StartHeld() override;
  void Drain() override;
  void Drop() override;
  std::string Reason(int error) override;

 private:
  explicit AlsaPcm(snd_pcm_t* pcm) : pcm_(pcm) {}

  snd_pcm_t* pcm_;
  snd_pcm_uframes_t ringFrames_ = 0;
  int waitMilliseconds_ = 0;
  std::vector<pollfd> fds_;
  // A drop that cuts a drain short, from another thread, and the drain's own
  // making ready at its end take turns: two at once hang a sound server's plugin.
  std::mutex readying_;
};
