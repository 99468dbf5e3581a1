// SPDX-License-Identifier: MIT
#pragma once
// How much ALSA holds and how often it wakes the mixer thread. A tone needs
// no low latency while it plays, only at its start (the lead-in of silence is
// short) and at its end (the owner drops what ALSA holds), so ALSA's buffer
// is large and filled in few, long periods: few wake-ups, for the mixer
// thread and for a sound server behind ALSA, and a wide margin for a thread
// that the system runs late.
#include <alsa/asoundlib.h>

struct PcmSizes {
  snd_pcm_uframes_t ringFrames = 0;    // ALSA's buffer
  snd_pcm_uframes_t periodFrames = 0;  // what ALSA frees between two wake-ups
};

// With the format, channels and rate fixed in `params`: narrows the buffer and
// the period to those nearest our wish among what the device offers. Sizes
// are wishes: where ALSA cannot narrow them, it keeps its own choice.
void ChoosePcmSizes(snd_pcm_t* pcm, snd_pcm_hw_params_t* params);

// Once the hardware parameters are set: reads back the sizes ALSA settled on
// and sets the start point (a full buffer) and the wake-up point (a free
// period). 0, or a negative errno from ALSA.
int SetStartAndWakeUp(snd_pcm_t* pcm, const snd_pcm_hw_params_t* params, PcmSizes* sizes);

// The silence played each time the device starts, in frames.
snd_pcm_uframes_t LeadInFrames(unsigned rate);
