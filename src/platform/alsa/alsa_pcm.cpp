// SPDX-License-Identifier: MIT
#include "platform/alsa/alsa_pcm.h"

#include <algorithm>

#include "platform/alsa/alsa_messages.h"
#include "platform/alsa/error_texts.h"
#include "platform/alsa/mixer_errors.h"
#include "platform/alsa/signals_blocked.h"

namespace {
// A bound on each wait, in case a device's descriptors never signal: longer
// than a period, so that it never cuts short the wait for a device that does.
constexpr int kShortestWaitMilliseconds = 100;
}  // namespace

ULONG AlsaPcm::Open(const DeviceBinding& device, std::unique_ptr<AlsaPcm>* opened) {
  ForgetAlsaMessages();
  snd_pcm_t* pcm = nullptr;
  int error;
  {
    const SignalsBlocked blocked;  // a plugin may start threads of its own here
    error = snd_pcm_open(&pcm, device.pcm.c_str(), SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK);
  }
  if (error < 0) {
    return Fail(MIXERR_OPEN_FAILED, "%s cannot be opened: %s", OutputLabel(device).c_str(),
                AlsaReason(error).c_str());
  }
  opened->reset(new AlsaPcm(pcm));
  return 0;
}

AlsaPcm::~AlsaPcm() { snd_pcm_close(pcm_); }

void AlsaPcm::SetSizes(snd_pcm_uframes_t ringFrames, snd_pcm_uframes_t periodFrames,
                       unsigned rate) {
  ringFrames_ = ringFrames;
  const auto periodMilliseconds = static_cast<int>(periodFrames * 1000 / std::max(rate, 1U));
  waitMilliseconds_ = std::max(kShortestWaitMilliseconds, 2 * periodMilliseconds);
}

void AlsaPcm::Drop() {
  const std::lock_guard guard(readying_);
  snd_pcm_drop(pcm_);
  snd_pcm_prepare(pcm_);
}

// Blocking meanwhile, so that a device drained by its kernel driver is waited
// for here too (a plugin's drain waits either way).
void AlsaPcm::Drain() {
  snd_pcm_nonblock(pcm_, 0);
  snd_pcm_drain(pcm_);
  const std::lock_guard guard(readying_);
  snd_pcm_nonblock(pcm_, 1);
  snd_pcm_prepare(pcm_);
}

void AlsaPcm::Release() {
  snd_pcm_drop(pcm_);
  snd_pcm_hw_free(pcm_);
}

long AlsaPcm::Write(const BYTE* pFrames, ULONG frames) {
  ForgetAlsaMessages();
  return snd_pcm_writei(pcm_, pFrames, frames);
}

void AlsaPcm::Wait(int wakeFd) {
  const int count = snd_pcm_poll_descriptors_count(pcm_);
  fds_.resize(count > 0 ? count + 1 : 1);
  const int filled = count > 0 ? snd_pcm_poll_descriptors(pcm_, fds_.data(), count) : 0;
  const auto devices = static_cast<unsigned>(filled > 0 ? filled : 0);
  fds_[devices] = {wakeFd, POLLIN, 0};
  if (poll(fds_.data(), devices + 1, waitMilliseconds_) > 0 && devices > 0) {
    // Some plugins do their own work when asked what the events mean.
    unsigned short events = 0;
    snd_pcm_poll_descriptors_revents(pcm_, fds_.data(), devices, &events);
  }
}

int AlsaPcm::Recover(int error) {
  const int result = snd_pcm_recover(pcm_, error, 1);
  ForgetAlsaMessages();  // "cannot recovery from underrun": the error itself says more
  return result;
}

void AlsaPcm::StartHeld() {
  if (snd_pcm_state(pcm_) != SND_PCM_STATE_PREPARED) return;
  const snd_pcm_sframes_t room = snd_pcm_avail(pcm_);
  if (room >= 0 && static_cast<snd_pcm_uframes_t>(room) < ringFrames_) snd_pcm_start(pcm_);
}

std::string AlsaPcm::Reason(int error) { return AlsaReason(error); }
