// SPDX-License-Identifier: MIT
// The capture runs on a thread of its own that reads the device in its own
// container, unpacks each read into the program's format and puts it in a
// ring of a few seconds, which the owner empties as it goes. Every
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
#include "platform/alsa/capture_source.h"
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
// The ring holds this long of capture, and at most kRingMostBytes: time
// enough for its reader to fall behind for a while (a search that takes
// long), not so much that a fast format takes much memory.
constexpr ULONGLONG kRingSeconds = 10;
constexpr ULONGLONG kRingMostBytes = ULONGLONG{64} << 20;

// What the capture thread and its owner share; the thread owns the device.
struct Run {
  snd_pcm_t* pcm = nullptr;
  std::string device;
  PcmLayout layout;
  ULONG ulSampleBytes = 0;  // of the program's format
  ULONG ulChannels = 0;
  ULONGLONG ullMaxFrames = 0;

  std::mutex mutex;
  std::condition_variable ended;
  std::condition_variable taken;  // the owner took from the ring, or asks to stop
  bool bStop = false;    // the owner asks the thread to stop
  bool bEnded = false;   // the thread has stopped reading
  bool bClosed = false;  // and has closed the device
  // Whole frames: the owner takes from ullTaken on, the thread puts at
  // ullPut, both counted in bytes from the start.
  std::vector<BYTE> ring;
  ULONGLONG ullPut = 0;
  ULONGLONG ullTaken = 0;
  std::string failure;

  ~Run() {
    if (pcm != nullptr) snd_pcm_close(pcm);
  }
};

std::string Ended(const Run& run, const std::string& what) {
  return "the capture from " + run.device + " " + what;
}

// Copies `count` bytes from `bytes` to the ring after what it holds; false
// when they do not fit. Under the run's lock.
bool PutInRing(Run& run, const BYTE* bytes, std::size_t count) {
  const std::size_t size = run.ring.size();
  if (run.ullPut - run.ullTaken + count > size) return false;
  const auto at = static_cast<std::size_t>(run.ullPut % size);
  const std::size_t first = std::min(count, size - at);
  std::copy_n(bytes, first, run.ring.data() + at);
  std::copy_n(bytes + first, count - first, run.ring.data());
  run.ullPut += count;
  return true;
}

// Reads until the capture holds ullMaxFrames, the owner stops it, or the
// device fails or stalls, or the owner leaves the ring full as long.
void Capture(Run& run) {
  const ULONG deviceSampleBytes = run.layout.repacking == Repacking::kNone
                                      ? run.ulSampleBytes
                                      : DeviceSampleBytes(run.layout.repacking);
  const ULONG deviceFrameBytes = deviceSampleBytes * run.ulChannels;
  const ULONG frameBytes = run.ulSampleBytes * run.ulChannels;
  std::vector<BYTE> read(kReadFrames * deviceFrameBytes);
  std::vector<BYTE> unpacked(run.layout.repacking == Repacking::kNone ? 0 : kReadFrames * frameBytes);
  std::vector<pollfd> fds;
  std::string failure;
  Clock::time_point lastFrames = Clock::now();
  ULONGLONG ullFrames = 0;
  for (;;) {
    {
      std::lock_guard guard(run.mutex);
      if (run.bStop) break;
    }
    if (ullFrames >= run.ullMaxFrames) break;
    const snd_pcm_uframes_t wanted =
        static_cast<snd_pcm_uframes_t>(std::min<ULONGLONG>(kReadFrames, run.ullMaxFrames - ullFrames));
    ForgetAlsaMessages();
    const snd_pcm_sframes_t got = snd_pcm_readi(run.pcm, read.data(), wanted);
    if (got > 0) {
      lastFrames = Clock::now();
      const auto count = static_cast<std::size_t>(got);
      const BYTE* frames = read.data();
      if (run.layout.repacking != Repacking::kNone) {
        UnpackSamples(run.layout.repacking, read.data(), unpacked.data(), count * run.ulChannels);
        frames = unpacked.data();
      }
      // A full ring waits for its owner: a device that paces itself overruns
      // meanwhile (told at the next read), one that does not (a file, the
      // null device) just waits. An owner that takes nothing for as long as
      // a stalled device is allowed has fallen behind.
      std::unique_lock lock(run.mutex);
      if (!run.taken.wait_for(lock, kStallLimit, [&] {
            return run.bStop || PutInRing(run, frames, count * frameBytes);
          })) {
        failure = Ended(run, "was not taken in time: the comparison fell behind it");
        break;
      }
      if (run.bStop) break;
      ullFrames += count;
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
                           ULONGLONG ullMaxFrames) override {
    if (run_ && !stopped_) return "a capture is already running";
    source_ = FindCaptureSource(device);
    auto run = std::make_shared<Run>();
    run->device = device;
    run->ulSampleBytes = format.ulBitsPerSample / 8;
    run->ulChannels = format.ulChannels;
    run->ullMaxFrames = ullMaxFrames;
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
    const ULONGLONG ullFrameBytes = ULONGLONG{run->ulSampleBytes} * run->ulChannels;
    const ULONGLONG ullRingFrames =
        std::max<ULONGLONG>(1, std::min({ullMaxFrames, kRingSeconds * format.ulSamplesPerSec,
                                        kRingMostBytes / ullFrameBytes}));
    try {
      run->ring.resize(static_cast<std::size_t>(ullRingFrames * ullFrameBytes));
    } catch (const std::exception&) {
      return "there is not enough memory for " + std::to_string(ullRingFrames) +
             " frames of capture";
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
    stopped_ = false;
    return "";
  }

  CaptureProgress CaptureSoFar() override {
    if (!run_) return {.bEnded = true};
    std::lock_guard guard(run_->mutex);
    return {.ullFrames = run_->ullPut / (ULONGLONG{run_->ulSampleBytes} * run_->ulChannels),
            .bEnded = run_->bEnded || stopped_,
            .bFailed = !run_->failure.empty()};
  }

  void TakeCaptured(std::vector<BYTE>* frames) override {
    frames->clear();
    if (!run_) return;
    std::lock_guard guard(run_->mutex);
    const std::size_t size = run_->ring.size();
    const auto count = static_cast<std::size_t>(run_->ullPut - run_->ullTaken);
    const auto at = static_cast<std::size_t>(run_->ullTaken % size);
    const std::size_t first = std::min(count, size - at);
    frames->insert(frames->end(), run_->ring.begin() + at, run_->ring.begin() + at + first);
    frames->insert(frames->end(), run_->ring.begin(), run_->ring.begin() + (count - first));
    run_->ullTaken = run_->ullPut;
    run_->taken.notify_all();
  }

  std::string StopCapture() override {
    if (!run_ || stopped_) return "";
    stopped_ = true;
    std::unique_lock lock(run_->mutex);
    run_->bStop = true;
    run_->taken.notify_all();
    if (!run_->ended.wait_for(lock, kDeviceCallLimit, [&] { return run_->bClosed; }) &&
        !run_->bEnded) {
      // The thread is stuck in the device: it keeps the run, and what the
      // ring holds is still taken.
      run_->failure = Ended(*run_, "stopped answering and was abandoned");
    }
    return run_->failure;
  }

  CaptureSource Source() override { return source_; }

 private:
  // The capture started last, kept after its stop until the next start for
  // the rest of its frames.
  std::shared_ptr<Run> run_;
  bool stopped_ = false;
  CaptureSource source_;
};

}  // namespace

AudioCapture& AlsaAudioCapture() {
  static AlsaCapture& capture = *new AlsaCapture;
  return capture;
}
