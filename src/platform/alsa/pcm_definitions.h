// SPDX-License-Identifier: MIT
#pragma once
// A PCM's chain of definitions in ALSA's configuration, read without opening
// anything: from a device's name down the slaves its plugins name, each a
// name defined elsewhere or a definition given in place.
#include <alsa/asoundlib.h>

#include <functional>
#include <string>
#include <string_view>

// What to do with one definition of the chain, given with its "type" (""
// when it has none): the slave to follow next (a name or a definition in
// place, found in `definition`), or nullptr to end there.
using PcmDefinitionStep =
    std::function<snd_config_t*(snd_config_t* definition, std::string_view type)>;

// Walks the chain from the device `name`; `named` sees each name on the way
// (the device's own and every slave's). A name that has no definition ends
// the walk, as does a chain deeper than any configuration makes (one that
// names itself). The configuration's complaints are not kept.
void WalkPcmDefinitions(const std::string& name, const PcmDefinitionStep& step,
                        const std::function<void(std::string_view name)>& named = {});

// The field `key` of `definition` (a path such as "slave.pcm"), or nullptr.
snd_config_t* PcmField(snd_config_t* definition, const char* key);
// The field as a string; "" when it is missing or not one.
std::string PcmStringField(snd_config_t* definition, const char* key);
