// SPDX-License-Identifier: MIT
// An ALSA I/O plugin for tests: stands for a device whose buffer holds a
// fixed number of bytes, so that only frames whose size divides it fit; what
// it takes thus depends on the format and the channels together, as on some
// real devices. With 33604 bytes (4 times an odd number), 4-byte frames fit
// and 8-byte ones do not: 16-bit samples play in stereo, 24-bit ones in their
// 4-byte containers in mono only. It never plays: what it is given stays in
// its buffer, for the tests of what a set-up takes and refuses and of a
// device that holds frames.
//
//   pcm_type.fixed_buffer { lib "/path/to/this.so" }
//   pcm.name { type fixed_buffer format [S16_LE S24_LE S32_LE] bytes 33604 }
#include <alsa/asoundlib.h>
#include <alsa/pcm_external.h>

#include <string_view>
#include <vector>

#include "plugin_config.h"

namespace {

int Start(snd_pcm_ioplug_t*) { return 0; }
int Stop(snd_pcm_ioplug_t*) { return 0; }
snd_pcm_sframes_t Pointer(snd_pcm_ioplug_t*) { return 0; }

snd_pcm_sframes_t Transfer(snd_pcm_ioplug_t*, const snd_pcm_channel_area_t*, snd_pcm_uframes_t,
                           snd_pcm_uframes_t size) {
  return static_cast<snd_pcm_sframes_t>(size);
}

int Close(snd_pcm_ioplug_t* io) {
  delete io;
  return 0;
}

const snd_pcm_ioplug_callback_t kCallbacks = [] {
  snd_pcm_ioplug_callback_t callbacks{};
  callbacks.start = Start;
  callbacks.stop = Stop;
  callbacks.pointer = Pointer;
  callbacks.transfer = Transfer;
  callbacks.close = Close;
  return callbacks;
}();

}  // namespace

extern "C" {

SND_PCM_PLUGIN_DEFINE_FUNC(fixed_buffer) {
  std::vector<unsigned> formats;
  long bytes = 0;
  const int fields = ReadFields(conf, [&](std::string_view id, snd_config_t* node) {
    if (id == "format") return ReadFormats(node, &formats);
    if (id == "bytes") return snd_config_get_integer(node, &bytes) < 0 || bytes <= 0 ? -EINVAL : 0;
    return kUnknownField;
  });
  if (fields < 0) return fields;
  if (formats.empty() || bytes == 0) {
    SNDERR("fixed_buffer needs a format and its bytes");
    return -EINVAL;
  }

  auto* io = new snd_pcm_ioplug_t{};
  io->version = SND_PCM_IOPLUG_VERSION;
  io->name = "tonegen test: a buffer of fixed bytes";
  io->callback = &kCallbacks;
  io->poll_fd = -1;  // it never makes room, so there is nothing to wait for
  int error = snd_pcm_ioplug_create(io, name, stream, mode);
  if (error < 0) {
    delete io;
    return error;
  }
  const unsigned access = SND_PCM_ACCESS_RW_INTERLEAVED;
  const auto size = static_cast<unsigned>(bytes);
  snd_pcm_ioplug_set_param_list(io, SND_PCM_IOPLUG_HW_ACCESS, 1, &access);
  snd_pcm_ioplug_set_param_list(io, SND_PCM_IOPLUG_HW_FORMAT,
                                static_cast<unsigned>(formats.size()), formats.data());
  snd_pcm_ioplug_set_param_minmax(io, SND_PCM_IOPLUG_HW_CHANNELS, 1, 2);
  snd_pcm_ioplug_set_param_minmax(io, SND_PCM_IOPLUG_HW_RATE, 1000, 768000);
  snd_pcm_ioplug_set_param_minmax(io, SND_PCM_IOPLUG_HW_BUFFER_BYTES, size, size);
  *pcmp = io->pcm;
  return 0;
}

SND_PCM_PLUGIN_SYMBOL(fixed_buffer);

}  // extern "C"
