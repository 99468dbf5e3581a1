// SPDX-License-Identifier: MIT
#pragma once
// Sets an ALSA device up for exactly the format asked for, or refuses it with
// a text that says what was asked and what the device takes.
#include <alsa/asoundlib.h>

#include "platform/alsa/channel_order.h"
#include "platform/alsa/device_binding.h"
#include "platform/alsa/sample_repack.h"
#include "platform/types.h"

struct PcmLayout {
  // The container the device takes instead of the program's own format.
  Repacking repacking = Repacking::kNone;
  ULONG ulFrameBytes = 0;
  ULONG ulFramesPerSecond = 0;
  BYTE bSilence = 0;                 // the byte a silent buffer is filled with
  snd_pcm_uframes_t ringFrames = 0;  // ALSA's own buffer
  snd_pcm_uframes_t periodFrames = 0;  // freed between two wake-ups of the mixer thread
  snd_pcm_uframes_t leadInFrames = 0;  // silence played each time the device starts
  ChannelOrder channelOrder;  // of a playback device: its channels and the tone's on them
};

// Sets up interleaved playback (or capture, on a capture device) of `bits`-bit samples (8:
// unsigned; 16, 24 packed in 3 bytes, 32: signed little-endian), `channels` channels and `rate`
// frames per second, each taken exactly or refused. A device that refuses 24, 16 or 8 bits but takes a
// container holding the same values gets that container (layout->repacking): 24 bits in S24_LE,
// else in S32_LE; 16 bits in S32_LE; 8 bits in S16_LE. A playback device is asked for the WAVE order of the channels
// where its map differs (layout->channelOrder). Returns 0 with *layout filled, or a MIXERR_ code
// whose text names the device and the cause.
ULONG SetUpPcm(snd_pcm_t* pcm, const DeviceBinding& device, ULONG bits, ULONG channels, ULONG rate,
               PcmLayout* layout);
