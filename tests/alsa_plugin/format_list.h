// SPDX-License-Identifier: MIT
#pragma once
// The sample formats a test device takes, as its configuration names them:
// one (format S32_LE) or a list (format [S24_LE S32_LE]).
#include <alsa/asoundlib.h>

#include <cerrno>
#include <vector>

// Appends the formats `node` names to *formats; -EINVAL for a name ALSA does
// not know or a node that is neither a name nor a list of names.
inline int ReadFormats(snd_config_t* node, std::vector<unsigned>* formats) {
  const auto append = [&](snd_config_t* name) {
    const char* text = nullptr;
    if (snd_config_get_string(name, &text) < 0) return -EINVAL;
    const snd_pcm_format_t format = snd_pcm_format_value(text);
    if (format == SND_PCM_FORMAT_UNKNOWN) return -EINVAL;
    formats->push_back(static_cast<unsigned>(format));
    return 0;
  };
  if (snd_config_get_type(node) != SND_CONFIG_TYPE_COMPOUND) return append(node);
  snd_config_iterator_t i, next;
  snd_config_for_each(i, next, node) {
    if (int error = append(snd_config_iterator_entry(i)); error < 0) return error;
  }
  return 0;
}
