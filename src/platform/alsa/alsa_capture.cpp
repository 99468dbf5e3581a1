// SPDX-License-Identifier: MIT
// The capture runs on a thread of its own that reads the device in its own
// container, unpacks each read into the program's format and keeps it. Every
// wait is bounded: a device that delivers nothing for kStallLimit ends the
// capture with that reason, and one that stops answering at all (a sound
// server gone) is abandoned at the stop, its thread left to own the device,
// so that the program goes on with what came back.
#include "platform/alsa/alsa_capture.h"

#include <alsa/asoundlib.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>

#include "platform/alsa/alsa_messages.h"
#include "platform/alsa/bounded_call.h"
#include "platform/alsa/error_texts.h"
#include "platform/alsa/pcm_format.h"
#include "platform/alsa/sample_repack.h"
#include "platform/alsa/signals_blocked.h"

namespace {

using Clock = std::chrono::steady_clock;

// Longer than any period a device is given here (175 ms) and than a sound
// server's start, short enough that a dead capture is told within seconds.
constexpr std::chrono::milliseconds kStallLimit{2000};
constexpr int kPollMilliseconds = 100;
constexpr snd_pcm_uframes_t kReadFrames = 4096;

// What the capture thread and its owner share; the thread owns the device.
struct Run {
  snd_pcm_t* pcm = nullptr;
  std::string device;
  PcmLayout layout;
  ULONG ulSampleBytes = 0;  // of the program's format
  ULONG ulChannels = 0;
  ULONG ulMaxFrames = 0;

  std::mutex mutex;
  std::condition_variable ended;
  bool bStop = false;    // the owner asks the thread to stop
  bool bEnded = false;   // the thread has stopped reading
  bool bClosed = false;  // and has closed the device
  std::vector<BYTE> frames;
  std::string failure;

  ~Run() {
    if (pcm != nullptr) snd_pcm_close(pcm);
  }
};

std::string Ended(const Run& run, const std::string& what) {
  return "the capture from " + run.device + " " + what;
}

// Reads until the capture holds ulMaxFrames, the owner stops it, or the
// device fails or stalls.
void Capture(Run& run) {
  const ULONG deviceSampleBytes = run.layout.repacking == Repacking::kNone
                                      ? run.ulSampleBytes
                                      : DeviceSampleBytes(run.layout.repacking);
  const ULONG deviceFrameBytes = deviceSampleBytes * run.ulChannels;
  const ULONG frameBytes = run.ulSampleBytes * run.ulChannels;
  std::vector<BYTE> read(kReadFrames * deviceFrameBytes);
  std::vector<pollfd> fds;
  std::string failure;
  Clock::time_point lastFrames = Clock::now();
  ULONG ulFrames = 0;
  for (;;) {
    {
      std::lock_guard guard(run.mutex);
      if (run.bStop) break;
    }
    if (ulFrames >= run.ulMaxFrames) break;
    const snd_pcm_uframes_t wanted =
        std::min<snd_pcm_uframes_t>(kReadFrames, run.ulMaxFrames - ulFrames);
    ForgetAlsaMessages();
    const snd_pcm_sframes_t got = snd_pcm_readi(run.pcm, read.data(), wanted);
    if (got > 0) {
      lastFrames = Clock::now();
      const auto count = static_cast<std::size_t>(got);
      std::lock_guard guard(run.mutex);
      const std::size_t at = run.frames.size();
      run.frames.resize(at + count * frameBytes);
      if (run.layout.repacking == Repacking::kNone) {
        std::copy_n(read.data(), count * frameBytes, run.frames.data() + at);
      } else {
        UnpackSamples(run.layout.repacking, read.data(), run.frames.data() + at,
                      count * run.ulChannels);
      }
      ulFrames += static_cast<ULONG>(count);
      continue;
    }
    if (got == -EPIPE) {
      // A device that can go on lost frames: what came back is no longer the
      // path's own. One that cannot has failed (a sound server gone).
      ForgetAlsaMessages();
      const int error = snd_pcm_prepare(run.pcm);
      failure = error < 0 ? Ended(run, "failed: " + AlsaReason(error))
                          : Ended(run, "fell behind and lost frames (an overrun)");
      break;
    }
    if (got < 0 && got != -EAGAIN && got != -EINTR) {
      failure = Ended(run, "failed: " + AlsaReason(static_cast<int>(got)));
      break;
    }
    if (Clock::now() - lastFrames >= kStallLimit) {
      failure = Ended(run, "stopped delivering: nothing came for 2 s");
      break;
    }
    const int count = snd_pcm_poll_descriptors_count(run.pcm);
    fds.resize(count > 0 ? count : 0);
    const int filled = count > 0 ? snd_pcm_poll_descriptors(run.pcm, fds.data(), count) : 0;
    if (filled <= 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    } else if (poll(fds.data(), static_cast<nfds_t>(filled), kPollMilliseconds) > 0) {
      unsigned short events = 0;
      snd_pcm_poll_descriptors_revents(run.pcm, fds.data(), static_cast<unsigned>(filled), &events);
      if ((events & (POLLERR | POLLNVAL | POLLHUP)) != 0 &&
          snd_pcm_state(run.pcm) == SND_PCM_STATE_DISCONNECTED) {
        failure = Ended(run, "failed: the device was disconnected");
        break;
      }
    }
  }
  snd_pcm_drop(run.pcm);
  std::lock_guard guard(run.mutex);
  run.failure = failure;
  run.bEnded = true;
  run.ended.notify_all();
}

class AlsaCapture final : public AudioCapture {
 public:
  AlsaCapture() { CaptureAlsaMessages(); }

  std::string StartCapture(const std::string& device, const CaptureFormat& format,
                           ULONG ulMaxFrames) override {
    if (run_) return "a capture is already running";
    auto run = std::make_shared<Run>();
    run->device = device;
    run->ulSampleBytes = format.ulBitsPerSample / 8;
    run->ulChannels = format.ulChannels;
    run->ulMaxFrames = ulMaxFrames;
    ForgetAlsaMessages();
    int error;
    {
      const SignalsBlocked blocked;  // a plugin may start threads of its own here
      error = snd_pcm_open(&run->pcm, device.c_str(), SND_PCM_STREAM_CAPTURE, SND_PCM_NONBLOCK);
    }
    if (error < 0) {
      run->pcm = nullptr;
      return "the capture device " + device + " cannot be opened: " + AlsaReason(error);
    }
    const DeviceBinding binding{.name = "the capture device " + device, .pcm = device};
    if (const ULONG code = SetUpPcm(run->pcm, binding, format.ulBitsPerSample, format.ulChannels,
                                    format.ulSamplesPerSec, &run->layout);
        code != 0) {
      char text[80] = {};
      WriteErrorText(code, text, sizeof text);
      return text;
    }
    // All of it at once: the capture thread then never allocates.
    try {
      run->frames.reserve(static_cast<std::size_t>(ulMaxFrames) * run->ulSampleBytes *
                          run->ulChannels);
    } catch (const std::exception&) {
      return "there is not enough memory to hold " + std::to_string(ulMaxFrames) +
             " frames of capture: check fewer seconds (/r)";
    }
    ForgetAlsaMessages();
    if (error = snd_pcm_start(run->pcm); error < 0) {
      return "the capture from " + device + " cannot start: " + AlsaReason(error);
    }
    try {
      const SignalsBlocked blocked;
      std::thread([run] {
        Capture(*run);
        // The device is closed here, within the owner's bound or after it.
        snd_pcm_close(run->pcm);
        std::lock_guard guard(run->mutex);
        run->pcm = nullptr;
        run->bClosed = true;
        run->ended.notify_all();
      }).detach();
    } catch (const std::system_error&) {
      return "the capture cannot start its thread: the system is out of resources";
    }
    run_ = std::move(run);
    return "";
  }

  CaptureProgress CaptureSoFar() override {
    if (!run_) return {.bEnded = true};
    std::lock_guard guard(run_->mutex);
    return {.ulFrames =
                static_cast<ULONG>(run_->frames.size() / (run_->ulSampleBytes * run_->ulChannels)),
            .bEnded = run_->bEnded,
            .bFailed = !run_->failure.empty()};
  }

  CapturedSound StopCapture() override {
    CapturedSound sound;
    if (!run_) return sound;
    const std::shared_ptr<Run> run = std::move(run_);
    std::unique_lock lock(run->mutex);
    run->bStop = true;
    if (!run->ended.wait_for(lock, kDeviceCallLimit, [&] { return run->bClosed; }) &&
        !run->bEnded) {
      // The thread is stuck in the device: it keeps what it holds.
      sound.frames = run->frames;
      sound.failure = Ended(*run, "stopped answering and was abandoned");
      return sound;
    }
    sound.frames = std::move(run->frames);
    sound.failure = run->failure;
    return sound;
  }

 private:
  std::shared_ptr<Run> run_;
};

}  // namespace

AudioCapture& AlsaAudioCapture() {
  static AlsaCapture& capture = *new AlsaCapture;
  return capture;
}
