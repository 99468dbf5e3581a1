#include "platform/alsa/alsa_mixer.h"

#include <cstdio>

namespace {

// Interim: every command fails until the ALSA devices are in place.
constexpr ULONG kNotAvailable = 5000;

class AlsaMixer final : public AudioMixer {
 public:
  ULONG mciSendCommand(USHORT, USHORT, ULONG, PVOID, USHORT) override { return kNotAvailable; }
  ULONG mciGetErrorString(ULONG, char* pszBuffer, USHORT usLength) override {
    if (pszBuffer == nullptr || usLength == 0) return kNotAvailable;
    std::snprintf(pszBuffer, usLength, "The ALSA audio output is not available yet.");
    return 0;
  }
};

}  // namespace

AudioMixer& AlsaAudioMixer() {
  static AlsaMixer& mixer = *new AlsaMixer;
  return mixer;
}
