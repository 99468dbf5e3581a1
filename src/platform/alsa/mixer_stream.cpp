// SPDX-License-Identifier: MIT
#include "platform/alsa/mixer_stream.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <system_error>

#include "platform/alsa/error_texts.h"
#include "platform/alsa/mixer_errors.h"
#include "platform/alsa/signals_blocked.h"
#include "platform/mixer_notices.h"

namespace {

// How long the queue may stay empty before the device is started with what it
// holds: long enough to bridge the program's refill, short enough that the end
// of a stream plays at once.
constexpr int kDryMilliseconds = 10;

}  // namespace

MixerStream::MixerStream(PcmPort& port, const StreamFormat& format, PMIXEREVENT pmixEvent,
                         std::string label)
    : port_(port),
      ulFrameBytes_(format.ulFrameBytes),
      ulLeadInFrames_(format.ulLeadInFrames),
      silence_(std::size_t{format.ulLeadInFrames} * format.ulFrameBytes, format.bSilence),
      pmixEvent_(pmixEvent),
      label_(std::move(label)),
      ulFramesPerSecond_(format.ulFramesPerSecond),
      leadInLeft_(format.ulLeadInFrames) {
  wakeFd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (wakeFd_ < 0) throw std::system_error(errno, std::generic_category(), "eventfd");
  try {
    SignalsBlocked blocked;
    thread_ = std::thread(&MixerStream::Loop, this);
  } catch (...) {
    close(wakeFd_);
    throw;
  }
}

MixerStream::~MixerStream() {
  Stop();
  close(wakeFd_);
}

ULONG MixerStream::Queue(MCI_MIX_BUFFER* pBuffers, ULONG ulNumBuffers) {
  {
    std::lock_guard guard(mutex_);
    if (stopping_) return MIXERR_NOT_STREAMING;
    if (failed_) return MIXERR_DEVICE_LOST;
    for (ULONG i = 0; i < ulNumBuffers; ++i) {
      queue_.push_back({&pBuffers[i], static_cast<const BYTE*>(pBuffers[i].pBuffer),
                        pBuffers[i].ulBufferLength / ulFrameBytes_});
    }
  }
  Wake();
  return 0;
}

void MixerStream::Stop() {
  {
    std::lock_guard guard(mutex_);
    stopping_ = true;
    queue_.clear();
  }
  Wake();
  if (thread_.joinable()) thread_.join();
}

ULONG MixerStream::Underruns() const { return underruns_; }

void MixerStream::Loop() {
  Pending next;
  while (!stopping_) {
    if (!TakeNext(&next)) {
      AwaitBuffers();
      continue;
    }
    const Outcome outcome = Play(next);
    if (outcome == Outcome::Stopped) return;
    if (outcome == Outcome::Failed) {
      // Nothing more is handed back; the program's wait times out and it closes us.
      while (!stopping_) AwaitWake(-1);
      return;
    }
    pmixEvent_(MCIERR_SUCCESS, next.record, 0);
  }
}

bool MixerStream::TakeNext(Pending* next) {
  std::lock_guard guard(mutex_);
  if (queue_.empty()) return false;
  *next = queue_.front();
  queue_.pop_front();
  return true;
}

MixerStream::Outcome MixerStream::Play(const Pending& pending) {
  const BYTE* frames = pending.frames;
  ULONG left = pending.count;
  while (left > 0) {
    if (stopping_) return Outcome::Stopped;
    // A device that has just started gets the lead-in of silence first.
    const bool leading = leadInLeft_ > 0;
    long result = leading ? port_.Write(&silence_[(ulLeadInFrames_ - leadInLeft_) * ulFrameBytes_],
                                        leadInLeft_)
                          : port_.Write(frames, left);
    if (result > 0) {
      const auto taken = static_cast<ULONG>(result);
      Fed(taken);
      if (leading) {
        leadInLeft_ -= taken;
      } else {
        frames += static_cast<std::size_t>(taken) * ulFrameBytes_;
        left -= taken;
      }
      continue;
    }
    if (result == -EINTR) continue;
    if (result == 0 || result == -EAGAIN) {
      port_.Wait(wakeFd_);
      AwaitWake(0);  // a queued buffer's wake-up means nothing here
      continue;
    }
    if (result == -EPIPE || result == -ESTRPIPE) {
      if (result == -EPIPE) ++underruns_;
      const int recovered = port_.Recover(static_cast<int>(result));
      if (recovered >= 0) {
        leadInLeft_ = ulLeadInFrames_;
        if (result == -EPIPE) NoteUnderrunRecovered(StarvedMilliseconds());
        continue;
      }
      result = recovered;
    }
    {
      std::lock_guard guard(mutex_);
      failed_ = true;
    }
    const std::string text = label_ + " stopped playing: " + port_.Reason(static_cast<int>(result));
    Fail(MIXERR_DEVICE_LOST, "%s", text.c_str());
    NoteOutputLost(text);
    return Outcome::Failed;
  }
  return Outcome::Played;
}

void MixerStream::AwaitBuffers() {
  if (AwaitWake(kDryMilliseconds)) return;
  port_.StartHeld();
  AwaitWake(-1);
}

bool MixerStream::AwaitWake(int timeoutMs) {
  pollfd wake{wakeFd_, POLLIN, 0};
  if (poll(&wake, 1, timeoutMs) == 0) return false;
  std::uint64_t count;
  while (read(wakeFd_, &count, sizeof count) < 0 && errno == EINTR) {
  }
  return true;
}

void MixerStream::Wake() {
  const std::uint64_t one = 1;
  while (write(wakeFd_, &one, sizeof one) < 0 && errno == EINTR) {
  }
}

// Each frame given plays for 1/rate s after those given before it, from the
// moment it is given at the earliest.
void MixerStream::Fed(ULONG frames) {
  if (ulFramesPerSecond_ == 0) return;
  const auto now = std::chrono::steady_clock::now();
  if (dryAt_ < now) dryAt_ = now;
  dryAt_ += std::chrono::nanoseconds(std::int64_t{frames} * 1000000000 / ulFramesPerSecond_);
}

ULONG MixerStream::StarvedMilliseconds() const {
  const auto starved = std::chrono::steady_clock::now() - dryAt_;
  if (ulFramesPerSecond_ == 0 || starved.count() < 0) return 0;
  return static_cast<ULONG>(std::chrono::duration_cast<std::chrono::milliseconds>(starved).count());
}
