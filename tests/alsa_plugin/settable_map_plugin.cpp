// SPDX-License-Identifier: MIT
// An ALSA filter plugin for tests: stands for a device whose channel map can
// be set, as HDMI outputs' can. It reports the map it is given, offers any
// order of those positions, and takes any such order asked of it; the frames
// pass to its slave unchanged, so the slave gets the channels in the order
// the map last set says.
//
//   pcm_type.settable_map { lib "/path/to/this.so" }
//   pcm.name { type settable_map slave.pcm "null" chmap "FL,FR,RL,RR,FC,LFE" }
#include <alsa/asoundlib.h>
#include <alsa/pcm_external.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "filter_plugin.h"
#include "plugin_config.h"

namespace {

struct SettableMap {
  snd_pcm_extplug_t ext{};
  std::vector<unsigned> positions;  // the map in effect
};

SettableMap* Self(snd_pcm_extplug_t* ext) { return static_cast<SettableMap*>(ext->private_data); }

snd_pcm_chmap_t* NewMap(const std::vector<unsigned>& positions) {
  auto* map = static_cast<snd_pcm_chmap_t*>(
      std::malloc(sizeof(snd_pcm_chmap_t) + positions.size() * sizeof(unsigned)));
  if (map == nullptr) return nullptr;
  map->channels = static_cast<unsigned>(positions.size());
  std::copy(positions.begin(), positions.end(), map->pos);
  return map;
}

snd_pcm_chmap_query_t** QueryMaps(snd_pcm_extplug_t* ext) {
  const std::vector<unsigned>& positions = Self(ext)->positions;
  auto** maps = static_cast<snd_pcm_chmap_query_t**>(std::calloc(2, sizeof(void*)));
  if (maps == nullptr) return nullptr;
  maps[0] = static_cast<snd_pcm_chmap_query_t*>(
      std::malloc(sizeof(snd_pcm_chmap_query_t) + positions.size() * sizeof(unsigned)));
  if (maps[0] == nullptr) {
    std::free(maps);
    return nullptr;
  }
  maps[0]->type = SND_CHMAP_TYPE_VAR;
  maps[0]->map.channels = static_cast<unsigned>(positions.size());
  std::copy(positions.begin(), positions.end(), maps[0]->map.pos);
  return maps;
}

snd_pcm_chmap_t* GetMap(snd_pcm_extplug_t* ext) { return NewMap(Self(ext)->positions); }

// Any order of the device's own positions.
int SetMap(snd_pcm_extplug_t* ext, const snd_pcm_chmap_t* map) {
  std::vector<unsigned>& positions = Self(ext)->positions;
  std::vector<unsigned> asked(map->pos, map->pos + map->channels), have = positions;
  std::sort(asked.begin(), asked.end());
  std::sort(have.begin(), have.end());
  if (asked != have) return -EINVAL;
  positions.assign(map->pos, map->pos + map->channels);
  return 0;
}

const snd_pcm_extplug_callback_t kCallbacks = {
    .transfer = CopyFrames,
    .close = [](snd_pcm_extplug_t* ext) {
      delete Self(ext);
      return 0;
    },
    .query_chmaps = QueryMaps,
    .get_chmap = GetMap,
    .set_chmap = SetMap,
};

}  // namespace

extern "C" {

SND_PCM_PLUGIN_DEFINE_FUNC(settable_map) {
  snd_config_t* slave = nullptr;
  snd_pcm_chmap_t* map = nullptr;
  const int fields = ReadFields(conf, [&](std::string_view id, snd_config_t* node) {
    if (id == "slave") {
      slave = node;
      return 0;
    }
    if (id == "chmap") {
      const char* text = nullptr;
      if (snd_config_get_string(node, &text) < 0) return -EINVAL;
      std::free(map);
      map = snd_pcm_chmap_parse_string(text);
      return map == nullptr ? -EINVAL : 0;
    }
    return kUnknownField;
  });
  if (fields < 0 || slave == nullptr || map == nullptr) {
    std::free(map);
    SNDERR("settable_map needs a slave and a chmap");
    return -EINVAL;
  }

  auto* self = new SettableMap;
  self->positions.assign(map->pos, map->pos + map->channels);
  std::free(map);
  if (int error = CreateFilter(self, "tonegen test: a channel map that can be set", &kCallbacks, name, root, slave, stream, mode);
      error < 0) {
    return error;
  }
  const unsigned channels = static_cast<unsigned>(self->positions.size());
  snd_pcm_extplug_set_param_minmax(&self->ext, SND_PCM_EXTPLUG_HW_CHANNELS, channels, channels);
  snd_pcm_extplug_set_slave_param_minmax(&self->ext, SND_PCM_EXTPLUG_HW_CHANNELS, channels,
                                         channels);
  *pcmp = self->ext.pcm;
  return 0;
}

SND_PCM_PLUGIN_SYMBOL(settable_map);

}  // extern "C"
