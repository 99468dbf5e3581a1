// SPDX-License-Identifier: MIT
#pragma once
// Reading a test device's configuration: its own fields, and the sample
// formats it takes as it names them, one (format S32_LE) or a list
// (format [S24_LE S32_LE]), and other values given one or as a list.
#include <alsa/asoundlib.h>

#include <cerrno>
#include <string_view>
#include <vector>

// What a device's field reader returns for a field the device does not have.
inline constexpr int kUnknownField = 1;

// Calls field(id, node) for each of the device's fields but those every
// device has (comment, type, hint); it returns 0, a negative errno, or
// kUnknownField. The first failure ends the reading with -EINVAL.

template <typename Field>
int ReadFields(snd_config_t* conf, Field field) {
  snd_config_iterator_t i, next;
  snd_config_for_each(i, next, conf) {
    snd_config_t* node = snd_config_iterator_entry(i);
    const char* id = nullptr;
    if (snd_config_get_id(node, &id) < 0) continue;
    const std::string_view name = id;
    if (name == "comment" || name == "type" || name == "hint") continue;
    const int result = field(name, node);
    if (result == kUnknownField) SNDERR("Unknown field %s", id);
    if (result != 0) return -EINVAL;
  }
  return 0;
}

// Calls read(text) for the string `node` holds, or for each string of the
// list it holds; -EINVAL for a node that is neither, else the first failure
// of read (a negative errno) or 0.
template <typename Read>
int ReadEachString(snd_config_t* node, Read read) {
  const auto one = [&](snd_config_t* entry) {
    const char* text = nullptr;
    return snd_config_get_string(entry, &text) < 0 ? -EINVAL : read(text);
  };
  if (snd_config_get_type(node) != SND_CONFIG_TYPE_COMPOUND) return one(node);
  snd_config_iterator_t i, next;
  snd_config_for_each(i, next, node) {
    if (int error = one(snd_config_iterator_entry(i)); error < 0) return error;
  }
  return 0;
}

// Appends the formats `node` names to *formats; -EINVAL for a name ALSA does
// not know or a node that is neither a name nor a list of names.
inline int ReadFormats(snd_config_t* node, std::vector<unsigned>* formats) {
  return ReadEachString(node, [&](const char* text) {
    const snd_pcm_format_t format = snd_pcm_format_value(text);
    if (format == SND_PCM_FORMAT_UNKNOWN) return -EINVAL;
    formats->push_back(static_cast<unsigned>(format));
    return 0;
  });
}
