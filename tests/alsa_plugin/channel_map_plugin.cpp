// SPDX-License-Identifier: MIT
// An ALSA filter plugin for tests: stands for a device that reports a channel
// map, one for each channel count given, fixed or (with `settable true`) one
// that takes any order of its positions asked of it, as HDMI outputs' maps
// do. The frames pass to its slave unchanged, so the slave gets the channels
// in the order of the map in effect.
//
//   pcm_type.channel_map { lib "/path/to/this.so" }
//   pcm.name { type channel_map slave.pcm "null" chmap "FL,FR,RL,RR,FC,LFE" }
//   pcm.name { type channel_map slave.pcm "null" chmap [ "FL,FR" "FL,FR,RL,RR" ] settable true }
#include <alsa/asoundlib.h>
#include <alsa/pcm_external.h>

#include <algorithm>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "filter_plugin.h"
#include "plugin_config.h"

namespace {

struct ChannelMap {
  snd_pcm_extplug_t ext{};
  std::vector<std::vector<unsigned>> maps;  // those in effect, one per count
  bool settable = false;
};

ChannelMap* Self(snd_pcm_extplug_t* ext) { return static_cast<ChannelMap*>(ext->private_data); }

std::vector<unsigned>* MapOf(ChannelMap* self, unsigned channels) {
  for (auto& map : self->maps) {
    if (map.size() == channels) return &map;
  }
  return nullptr;
}

snd_pcm_chmap_query_t** QueryMaps(snd_pcm_extplug_t* ext) {
  const ChannelMap* self = Self(ext);
  auto** maps =
      static_cast<snd_pcm_chmap_query_t**>(std::calloc(self->maps.size() + 1, sizeof(void*)));
  for (std::size_t i = 0; maps != nullptr && i < self->maps.size(); ++i) {
    const std::vector<unsigned>& positions = self->maps[i];
    maps[i] = static_cast<snd_pcm_chmap_query_t*>(
        std::malloc(sizeof(snd_pcm_chmap_query_t) + positions.size() * sizeof(unsigned)));
    if (maps[i] == nullptr) {
      snd_pcm_free_chmaps(maps);
      return nullptr;
    }
    maps[i]->type = self->settable ? SND_CHMAP_TYPE_VAR : SND_CHMAP_TYPE_FIXED;
    maps[i]->map.channels = static_cast<unsigned>(positions.size());
    std::copy(positions.begin(), positions.end(), maps[i]->map.pos);
  }
  return maps;
}

snd_pcm_chmap_t* GetMap(snd_pcm_extplug_t* ext) {
  const std::vector<unsigned>* positions = MapOf(Self(ext), ext->channels);
  if (positions == nullptr) return nullptr;
  auto* map = static_cast<snd_pcm_chmap_t*>(
      std::malloc(sizeof(snd_pcm_chmap_t) + positions->size() * sizeof(unsigned)));
  if (map == nullptr) return nullptr;
  map->channels = static_cast<unsigned>(positions->size());
  std::copy(positions->begin(), positions->end(), map->pos);
  return map;
}

// Any order of the device's own positions for the count, where it can be set.
int SetMap(snd_pcm_extplug_t* ext, const snd_pcm_chmap_t* map) {
  std::vector<unsigned>* positions = MapOf(Self(ext), map->channels);
  if (!Self(ext)->settable || positions == nullptr) return -ENXIO;
  std::vector<unsigned> asked(map->pos, map->pos + map->channels), have = *positions;
  std::sort(asked.begin(), asked.end());
  std::sort(have.begin(), have.end());
  if (asked != have) return -EINVAL;
  positions->assign(map->pos, map->pos + map->channels);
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

// Appends the map `node` names ("FL,FR"), or each of a list of them.
int ReadMaps(snd_config_t* node, std::vector<std::vector<unsigned>>* maps) {
  return ReadEachString(node, [&](const char* text) {
    snd_pcm_chmap_t* map = snd_pcm_chmap_parse_string(text);
    if (map == nullptr) return -EINVAL;
    maps->emplace_back(map->pos, map->pos + map->channels);
    std::free(map);
    return 0;
  });
}

}  // namespace

extern "C" {

SND_PCM_PLUGIN_DEFINE_FUNC(channel_map) {
  snd_config_t* slave = nullptr;
  auto* self = new ChannelMap;
  const int fields = ReadFields(conf, [&](std::string_view id, snd_config_t* node) {
    if (id == "slave") {
      slave = node;
      return 0;
    }
    if (id == "chmap") return ReadMaps(node, &self->maps);
    if (id == "settable") {
      const int value = snd_config_get_bool(node);
      self->settable = value > 0;
      return value < 0 ? -EINVAL : 0;
    }
    return kUnknownField;
  });
  if (fields < 0 || slave == nullptr || self->maps.empty()) {
    delete self;
    SNDERR("channel_map needs a slave and a chmap");
    return -EINVAL;
  }
  if (int error = CreateFilter(self, "tonegen test: a channel map", &kCallbacks, name, root, slave,
                               stream, mode);
      error < 0) {
    return error;
  }
  *pcmp = self->ext.pcm;
  return 0;
}

SND_PCM_PLUGIN_SYMBOL(channel_map);

}  // extern "C"
