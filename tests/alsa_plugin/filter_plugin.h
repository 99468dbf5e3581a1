// SPDX-License-Identifier: MIT
#pragma once
// What the test filter plugins share: the transfer of those that pass frames
// to their slave as they are (a copy, no conversion), and their creation.
#include <alsa/asoundlib.h>
#include <alsa/pcm_external.h>

inline snd_pcm_sframes_t CopyFrames(snd_pcm_extplug_t* ext, const snd_pcm_channel_area_t* dst,
                                    snd_pcm_uframes_t dstOffset, const snd_pcm_channel_area_t* src,
                                    snd_pcm_uframes_t srcOffset, snd_pcm_uframes_t size) {
  snd_pcm_areas_copy(dst, dstOffset, src, srcOffset, ext->channels, size, ext->format);
  return static_cast<snd_pcm_sframes_t>(size);
}

// Creates the filter whose state `self` is (its first member the
// snd_pcm_extplug_t `ext`, its private data), or deletes it: 0 or a negative
// errno.
template <typename Self>
int CreateFilter(Self* self, const char* title, const snd_pcm_extplug_callback_t* callbacks,
                 const char* name, snd_config_t* root, snd_config_t* slave,
                 snd_pcm_stream_t stream, int mode) {
  self->ext.version = SND_PCM_EXTPLUG_VERSION;
  self->ext.name = title;
  self->ext.callback = callbacks;
  self->ext.private_data = self;
  const int error = snd_pcm_extplug_create(&self->ext, name, root, slave, stream, mode);
  if (error < 0) delete self;
  return error;
}
