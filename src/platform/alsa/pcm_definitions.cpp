// SPDX-License-Identifier: MIT
#include "platform/alsa/pcm_definitions.h"

#include "platform/alsa/alsa_messages.h"

namespace {

// Deeper than any chain of plugins a configuration makes.
constexpr int kDeepest = 16;

// What stays the same through the recursion. The two callbacks are held by reference, so a Walk
// must not outlive the WalkPcmDefinitions call that made it.
struct Walk {
  snd_config_t* root;
  const PcmDefinitionStep& step;
  const std::function<void(std::string_view)>& named;
};

// `pcm`: a device's name or its definition in place.
void Follow(const Walk& walk, snd_config_t* pcm, int depth) {
  // A name and its definition cost one level each, so sixteen levels reach eight names; a
  // definition that names itself ends here instead of recursing without end.
  if (depth >= kDeepest) return;
  const char* name = nullptr;
  if (snd_config_get_string(pcm, &name) >= 0) {
    if (walk.named) walk.named(name);
    snd_config_t* definition = nullptr;
    if (snd_config_search_definition(walk.root, "pcm", name, &definition) < 0) return;
    Follow(walk, definition, depth + 1);
    // The search handed over a tree of its own. It goes only after the recursion, since the slave
    // followed next is a node inside it.
    snd_config_delete(definition);
  } else if (snd_config_get_type(pcm) == SND_CONFIG_TYPE_COMPOUND) {
    if (snd_config_t* slave = walk.step(pcm, PcmStringField(pcm, "type"))) {
      Follow(walk, slave, depth + 1);
    }
  }
}

}  // namespace

snd_config_t* PcmField(snd_config_t* definition, const char* key) {
  snd_config_t* node = nullptr;
  return snd_config_search(definition, key, &node) < 0 ? nullptr : node;
}

std::string PcmStringField(snd_config_t* definition, const char* key) {
  snd_config_t* node = PcmField(definition, key);
  const char* text = nullptr;
  if (node == nullptr || snd_config_get_string(node, &text) < 0) return "";
  return text;
}

void WalkPcmDefinitions(const std::string& name, const PcmDefinitionStep& step,
                        const std::function<void(std::string_view name)>& named) {
  CaptureAlsaMessages();
  snd_config_t* root = nullptr;
  if (snd_config_update_ref(&root) >= 0) {
    snd_config_t* start = nullptr;
    // The device's name becomes a string node, so Follow treats it just like a slave given by
    // name.
    if (snd_config_imake_string(&start, nullptr, name.c_str()) >= 0) {
      Follow(Walk{root, step, named}, start, 0);
      snd_config_delete(start);
    }
    // The reference kept the tree alive for the whole walk, even if the global configuration was
    // reloaded meanwhile.
    snd_config_unref(root);
  }
  ForgetAlsaMessages();  // a definition's complaints are no reason for anything
}
