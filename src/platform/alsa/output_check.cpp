// SPDX-License-Identifier: MIT
// Whether the bindings' outputs open here now: each one is opened for
// playback without waiting for it and closed again, on a thread of its own
// that is given up when the output does not answer in time (a sound server
// that stopped answering holds the open), so that the listing never hangs.
#include <alsa/asoundlib.h>

#include <map>
#include <memory>

#include "platform/alsa/alsa_messages.h"
#include "platform/alsa/bounded_call.h"
#include "platform/audio_outputs.h"

namespace {

// Why `pcm` does not open for playback; "" when it opens.
std::string TryOutput(const std::string& pcm) {
  // Written by the call's thread before it is done; read only once it is.
  auto reason = std::make_shared<std::string>();
  const bool answered = CallWithin(kDeviceCallLimit, [pcm, reason] {
    ForgetAlsaMessages();
    snd_pcm_t* handle = nullptr;
    if (const int error = snd_pcm_open(&handle, pcm.c_str(), SND_PCM_STREAM_PLAYBACK,
                                       SND_PCM_NONBLOCK);
        error < 0) {
      *reason = AlsaReason(error);
      // Some plugins end their message with a line break.
      reason->erase(reason->find_last_not_of(" \n") + 1);
      return;
    }
    snd_pcm_close(handle);
  });
  if (!answered) return "it did not answer within a second";
  return reason->empty() ? "" : *reason;
}

}  // namespace

std::vector<std::string> TryBindings(const std::vector<DeviceBinding>& bindings) {
  CaptureAlsaMessages();
  std::map<std::string, std::string> tried;  // each output once
  std::vector<std::string> reasons;
  for (const DeviceBinding& binding : bindings) {
    if (binding.pcm.empty()) {
      reasons.emplace_back();
      continue;
    }
    auto found = tried.find(binding.pcm);
    if (found == tried.end()) found = tried.emplace(binding.pcm, TryOutput(binding.pcm)).first;
    reasons.push_back(found->second);
  }
  return reasons;
}
