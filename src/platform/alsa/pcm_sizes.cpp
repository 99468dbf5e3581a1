// SPDX-License-Identifier: MIT
#include "platform/alsa/pcm_sizes.h"

#include <algorithm>

namespace {

// 700 ms in four periods of 175 ms: measured through a sound server, the
// cheapest of the sizes tried, for the player and the server together. A
// period is seven of the program's eight 25 ms buffers, so the buffers it
// has queued cover a period when the mixer thread wakes, and each wake-up
// fills the device with one write.
constexpr unsigned kRingMicroseconds = 700000;
constexpr unsigned kPeriodsPerRing = 4;
// A sound server's new stream may lose the first milliseconds it is given
// (a few here, up to a block of the server's); a lead-in well beyond that
// keeps the loss on silence, and the tone still sounds soon after the start.
constexpr unsigned kLeadInMilliseconds = 50;

}  // namespace

void ChoosePcmSizes(snd_pcm_t* pcm, snd_pcm_hw_params_t* params) {
  // A device whose buffer is shorter gets its longest.
  unsigned ringTime = kRingMicroseconds;
  int dir = 0;
  snd_pcm_uframes_t ringFrames = 0;
  if (snd_pcm_hw_params_set_buffer_time_near(pcm, params, &ringTime, &dir) < 0 ||
      snd_pcm_hw_params_get_buffer_size(params, &ringFrames) < 0) {
    return;
  }
  // The periods follow from the buffer the device gave, so a short one is
  // still filled a quarter at a time.
  snd_pcm_uframes_t periodFrames = std::max<snd_pcm_uframes_t>(1, ringFrames / kPeriodsPerRing);
  dir = 0;
  snd_pcm_hw_params_set_period_size_near(pcm, params, &periodFrames, &dir);
}

int SetStartAndWakeUp(snd_pcm_t* pcm, const snd_pcm_hw_params_t* params, PcmSizes* sizes) {
  int dir = 0;
  int error = snd_pcm_hw_params_get_buffer_size(params, &sizes->ringFrames);
  if (error >= 0) error = snd_pcm_hw_params_get_period_size(params, &sizes->periodFrames, &dir);
  snd_pcm_sw_params_t* sw = nullptr;
  snd_pcm_sw_params_alloca(&sw);
  if (error >= 0) error = snd_pcm_sw_params_current(pcm, sw);
  // Start once ALSA's buffer is full; the mixer thread starts a shorter tail.
  if (error >= 0) error = snd_pcm_sw_params_set_start_threshold(pcm, sw, sizes->ringFrames);
  if (error >= 0) error = snd_pcm_sw_params_set_avail_min(pcm, sw, sizes->periodFrames);
  if (error >= 0) error = snd_pcm_sw_params(pcm, sw);
  return error;
}

snd_pcm_uframes_t LeadInFrames(unsigned rate) {
  return snd_pcm_uframes_t{rate} * kLeadInMilliseconds / 1000;
}
