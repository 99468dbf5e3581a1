// SPDX-License-Identifier: MIT
// Preloaded into a player (LD_PRELOAD), notes what it does with ALSA in the
// file that ALSA_PROBE_LOG names, one line for each event:
//   params <buffer frames> <period frames> <frames per second>
//   underrun
// The first after each set-up the player makes, the second for each write
// that ALSA refuses with an underrun. The same probe for every player keeps
// their figures comparable without reading each one's own messages.
#include <alsa/asoundlib.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace {

template <typename Function>
Function Next(Function, const char* name) {
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

void Note(const char* line, int length) {
  const char* path = std::getenv("ALSA_PROBE_LOG");
  if (path == nullptr || length <= 0) return;
  const int fd = open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return;
  if (write(fd, line, static_cast<size_t>(length)) < 0) {
    // Nothing to do: the figure is then missing from the log.
  }
  close(fd);
}

}  // namespace

extern "C" int snd_pcm_hw_params(snd_pcm_t* pcm, snd_pcm_hw_params_t* params) {
  static const auto real = Next(&snd_pcm_hw_params, "snd_pcm_hw_params");
  const int result = real(pcm, params);
  snd_pcm_uframes_t buffer = 0, period = 0;
  unsigned rate = 0;
  int dir = 0;
  if (result == 0 && snd_pcm_hw_params_get_buffer_size(params, &buffer) == 0 &&
      snd_pcm_hw_params_get_period_size(params, &period, &dir) == 0 &&
      snd_pcm_hw_params_get_rate(params, &rate, &dir) == 0) {
    char line[96];
    Note(line, std::snprintf(line, sizeof line, "params %lu %lu %u\n", buffer, period, rate));
  }
  return result;
}

extern "C" snd_pcm_sframes_t snd_pcm_writei(snd_pcm_t* pcm, const void* frames,
                                            snd_pcm_uframes_t count) {
  static const auto real = Next(&snd_pcm_writei, "snd_pcm_writei");
  const snd_pcm_sframes_t result = real(pcm, frames, count);
  if (result == -EPIPE) Note("underrun\n", 9);
  return result;
}
