// SPDX-License-Identifier: MIT
#pragma once
// The real mixer: amplifier-mixer devices Ampmix00..Ampmix08 played through ALSA.
#include "platform/audio_mixer.h"
#include "platform/mixer_additions.h"

// The process's one ALSA mixer; made on first use and never destroyed, so a
// mixer thread still running at process exit never meets a destroyed mixer.
AudioMixer& AlsaAudioMixer();
// The same mixer's answers to what tonegen adds.
MixerAdditions& AlsaMixerAdditions();
