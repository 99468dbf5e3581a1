// SPDX-License-Identifier: MIT
// An ALSA filter plugin for tests: stands for a device that takes only the
// sample formats named, one or several, and passes the frames on to its slave
// unchanged. With `delay` it takes that long over each transfer, as a device
// that is slow to read.
//
//   pcm_type.only_format { lib "/path/to/this.so" }
//   pcm.name { type only_format slave.pcm "null" format S32_LE [delay MS] }
//   pcm.name { type only_format slave.pcm "null" format [S24_LE S32_LE] }
#include <alsa/asoundlib.h>
#include <alsa/pcm_external.h>

#include <chrono>
#include <string_view>
#include <thread>
#include <vector>

#include "filter_plugin.h"
#include "plugin_config.h"

namespace {

struct OnlyFormat {
  snd_pcm_extplug_t ext{};
  long delayMs = 0;
};

snd_pcm_sframes_t Transfer(snd_pcm_extplug_t* ext, const snd_pcm_channel_area_t* dst,
                           snd_pcm_uframes_t dstOffset, const snd_pcm_channel_area_t* src,
                           snd_pcm_uframes_t srcOffset, snd_pcm_uframes_t size) {
  const auto* self = static_cast<const OnlyFormat*>(ext->private_data);
  if (self->delayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(self->delayMs));
  return CopyFrames(ext, dst, dstOffset, src, srcOffset, size);
}

int Close(snd_pcm_extplug_t* ext) {
  delete static_cast<OnlyFormat*>(ext->private_data);
  return 0;
}

const snd_pcm_extplug_callback_t kCallbacks = [] {
  snd_pcm_extplug_callback_t callbacks{};
  callbacks.transfer = Transfer;
  callbacks.close = Close;
  return callbacks;
}();

}  // namespace

extern "C" {

SND_PCM_PLUGIN_DEFINE_FUNC(only_format) {
  snd_config_t* slave = nullptr;
  std::vector<unsigned> formats;
  long delayMs = 0;
  const int fields = ReadFields(conf, [&](std::string_view id, snd_config_t* node) {
    if (id == "slave") {
      slave = node;
      return 0;
    }
    if (id == "format") return ReadFormats(node, &formats);
    if (id == "delay") {
      return snd_config_get_integer(node, &delayMs) < 0 || delayMs < 0 ? -EINVAL : 0;
    }
    return kUnknownField;
  });
  if (fields < 0) return fields;
  if (slave == nullptr || formats.empty()) {
    SNDERR("only_format needs a slave and a format");
    return -EINVAL;
  }

  auto* self = new OnlyFormat;
  self->delayMs = delayMs;
  if (int error = CreateFilter(self, "tonegen test: only the formats named", &kCallbacks, name, root, slave, stream, mode);
      error < 0) {
    return error;
  }
  const auto count = static_cast<unsigned>(formats.size());
  snd_pcm_extplug_set_param_list(&self->ext, SND_PCM_EXTPLUG_HW_FORMAT, count, formats.data());
  snd_pcm_extplug_set_slave_param_list(&self->ext, SND_PCM_EXTPLUG_HW_FORMAT, count,
                                       formats.data());
  // The slave gets the format the client chose: the transfer copies, it does not convert.
  snd_pcm_extplug_set_param_link(&self->ext, SND_PCM_EXTPLUG_HW_FORMAT, 1);
  *pcmp = self->ext.pcm;
  return 0;
}

SND_PCM_PLUGIN_SYMBOL(only_format);

}  // extern "C"
