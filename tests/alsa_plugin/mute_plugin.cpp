// SPDX-License-Identifier: MIT
// An ALSA filter plugin for tests: stands for a path that goes silent for a
// while, as a glitch on the way does. It passes the frames on to its slave
// unchanged, but for `frames` frames from frame `from` of the stream
// (counted from its start), which it replaces by silence.
//
//   pcm_type.mute { lib "/path/to/this.so" }
//   pcm.name { type mute slave.pcm "default" from 1440000 frames 14400 }
#include <alsa/asoundlib.h>
#include <alsa/pcm_external.h>

#include <algorithm>
#include <iterator>
#include <string_view>

#include "filter_plugin.h"
#include "plugin_config.h"

namespace {

struct Mute {
  snd_pcm_extplug_t ext{};
  snd_pcm_uframes_t from = 0;
  snd_pcm_uframes_t frames = 0;
  snd_pcm_uframes_t passed = 0;  // frames of the stream so far
};

snd_pcm_sframes_t Transfer(snd_pcm_extplug_t* ext, const snd_pcm_channel_area_t* dst,
                           snd_pcm_uframes_t dstOffset, const snd_pcm_channel_area_t* src,
                           snd_pcm_uframes_t srcOffset, snd_pcm_uframes_t size) {
  auto* self = static_cast<Mute*>(ext->private_data);
  CopyFrames(ext, dst, dstOffset, src, srcOffset, size);
  // The part of [passed, passed + size) within [from, from + frames).
  const snd_pcm_uframes_t first = std::max(self->passed, self->from);
  const snd_pcm_uframes_t last = std::min(self->passed + size, self->from + self->frames);
  if (first < last) {
    snd_pcm_areas_silence(dst, dstOffset + (first - self->passed), ext->channels, last - first,
                          ext->format);
  }
  self->passed += size;
  return static_cast<snd_pcm_sframes_t>(size);
}

const snd_pcm_extplug_callback_t kCallbacks = [] {
  snd_pcm_extplug_callback_t callbacks{};
  callbacks.transfer = Transfer;
  callbacks.close = [](snd_pcm_extplug_t* ext) {
    delete static_cast<Mute*>(ext->private_data);
    return 0;
  };
  return callbacks;
}();

int ReadCount(snd_config_t* node, snd_pcm_uframes_t* count) {
  long value = 0;
  if (snd_config_get_integer(node, &value) < 0 || value < 0) return -EINVAL;
  *count = static_cast<snd_pcm_uframes_t>(value);
  return 0;
}

}  // namespace

extern "C" {

SND_PCM_PLUGIN_DEFINE_FUNC(mute) {
  snd_config_t* slave = nullptr;
  auto* self = new Mute;
  const int fields = ReadFields(conf, [&](std::string_view id, snd_config_t* node) {
    if (id == "slave") {
      slave = node;
      return 0;
    }
    if (id == "from") return ReadCount(node, &self->from);
    if (id == "frames") return ReadCount(node, &self->frames);
    return kUnknownField;
  });
  if (fields < 0 || slave == nullptr) {
    delete self;
    SNDERR("mute needs a slave");
    return -EINVAL;
  }
  if (int error = CreateFilter(self, "tonegen test: a stretch of silence", &kCallbacks, name, root,
                               slave, stream, mode);
      error < 0) {
    return error;
  }
  // The program's formats, the slave getting the one the client chose.
  const unsigned formats[] = {SND_PCM_FORMAT_U8, SND_PCM_FORMAT_S16_LE, SND_PCM_FORMAT_S24_3LE,
                              SND_PCM_FORMAT_S24_LE, SND_PCM_FORMAT_S32_LE};
  snd_pcm_extplug_set_param_list(&self->ext, SND_PCM_EXTPLUG_HW_FORMAT, std::size(formats), formats);
  snd_pcm_extplug_set_slave_param_list(&self->ext, SND_PCM_EXTPLUG_HW_FORMAT, std::size(formats),
                                       formats);
  snd_pcm_extplug_set_param_link(&self->ext, SND_PCM_EXTPLUG_HW_FORMAT, 1);
  *pcmp = self->ext.pcm;
  return 0;
}

SND_PCM_PLUGIN_SYMBOL(mute);

}  // extern "C"
