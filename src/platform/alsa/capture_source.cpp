// SPDX-License-Identifier: MIT
#include "platform/alsa/capture_source.h"

#include <alsa/asoundlib.h>

#include <string_view>

namespace {

// Deeper than any chain of plugins a configuration makes; a definition that
// names itself ends here.
constexpr int kDeepest = 16;

bool SaysMonitor(std::string_view name) { return name.find("monitor") != std::string_view::npos; }

std::string StringField(snd_config_t* conf, const char* key) {
  snd_config_t* node = nullptr;
  const char* text = nullptr;
  if (snd_config_search(conf, key, &node) < 0 || snd_config_get_string(node, &text) < 0) return "";
  return text;
}

void FollowName(snd_config_t* root, const std::string& name, int depth, CaptureSource* source);

// `pcm`: a device's name or its definition in place.
void FollowSlave(snd_config_t* root, snd_config_t* pcm, int depth, CaptureSource* source);

void FollowDefinition(snd_config_t* root, snd_config_t* conf, int depth, CaptureSource* source) {
  const std::string type = StringField(conf, "type");
  if (type.empty()) return;
  source->type = type;
  // The sound servers' plugins name the source they record: a monitor's
  // name says so ("alsa_output.usb-...monitor").
  for (const char* key : {"device", "target.object", "capture_node"}) {
    if (SaysMonitor(StringField(conf, key))) source->bNamedMonitor = true;
  }
  snd_config_t* slave = nullptr;
  if (type == "asym") {
    if (snd_config_search(conf, "capture.pcm", &slave) >= 0) FollowSlave(root, slave, depth, source);
    return;
  }
  if (snd_config_search(conf, "slave.pcm", &slave) >= 0) FollowSlave(root, slave, depth, source);
}

void FollowSlave(snd_config_t* root, snd_config_t* pcm, int depth, CaptureSource* source) {
  if (depth >= kDeepest) return;
  const char* name = nullptr;
  if (snd_config_get_string(pcm, &name) >= 0) {
    FollowName(root, name, depth + 1, source);
  } else if (snd_config_get_type(pcm) == SND_CONFIG_TYPE_COMPOUND) {
    FollowDefinition(root, pcm, depth + 1, source);
  }
}

void FollowName(snd_config_t* root, const std::string& name, int depth, CaptureSource* source) {
  if (SaysMonitor(name)) source->bNamedMonitor = true;
  snd_config_t* conf = nullptr;
  if (snd_config_search_definition(root, "pcm", name.c_str(), &conf) < 0) return;
  FollowDefinition(root, conf, depth, source);
  snd_config_delete(conf);
}

}  // namespace

CaptureSource FindCaptureSource(const std::string& device) {
  CaptureSource source;
  snd_config_t* root = nullptr;
  if (snd_config_update_ref(&root) < 0) return source;
  FollowName(root, device, 0, &source);
  snd_config_unref(root);
  return source;
}
