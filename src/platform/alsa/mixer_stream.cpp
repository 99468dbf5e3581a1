// SPDX-License-Identifier: MIT
#include "platform/alsa/mixer_stream.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <cstdint>
#include <limits>
#include <memory>
#include <system_error>
#include <utility>

#include "platform/alsa/bounded_call.h"
#include "platform/alsa/buffer_pool.h"
#include "platform/alsa/error_texts.h"
#include "platform/alsa/mixer_errors.h"
#include "platform/alsa/signals_blocked.h"
#include "platform/mixer_additions.h"
#include "platform/mixer_notices.h"

namespace {

// How long the queue may stay empty before the device is started with what it
// holds, and the longest buffers gather while the device holds plenty: long
// enough to bridge the program's refill, short enough that the end of a
// stream plays at once.
constexpr int kDryMilliseconds = 10;
// The lead-in is written from a block of silence this long, again and again.
constexpr ULONG kSilenceFrames = 4096;
// Beyond what the device's buffer lasts, a drain gets as long as any device
// call: a sound server plays out its own latency too.
constexpr auto kDrainMargin = kDeviceCallLimit;
// A drain that a drop ends returns at once; one still waiting this long after
// the drop goes on waiting, whatever is done to the device.
constexpr std::chrono::milliseconds kDroppedDrainWait{200};

void Signal(int eventFd) {
  const std::uint64_t one = 1;
  while (write(eventFd, &one, sizeof one) < 0 && errno == EINTR) {
  }
}

}  // namespace

MixerStream::MixerStream(PcmPort& port, const StreamFormat& format, PMIXEREVENT pmixEvent,
                         std::string label)
    : port_(port),
      ulFrameBytes_(format.ulFrameBytes),
      ulLeadInFrames_(format.ulLeadInFrames),
      silence_(std::size_t{std::min(format.ulLeadInFrames, kSilenceFrames)} * format.ulFrameBytes,
               format.bSilence),
      pmixEvent_(pmixEvent),
      label_(std::move(label)),
      ulFramesPerSecond_(format.ulFramesPerSecond),
      ringTime_(format.ulFramesPerSecond == 0
                    ? std::chrono::nanoseconds(0)
                    : std::chrono::nanoseconds(std::int64_t{format.ulRingFrames} * 1000000000 /
                                               format.ulFramesPerSecond)),
      wakeBatch_(std::max<ULONG>(1, format.ulLentBuffers / 2)),
      leadInLeft_(format.ulLeadInFrames) {
  played_.reserve(kMaxBuffers);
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
  bool wake = false;
  {
    std::lock_guard guard(mutex_);
    if (stopping_) return MIXERR_NOT_STREAMING;
    if (failed_) return MIXERR_DEVICE_LOST;
    if (ulNumBuffers != 0) playedOut_ = false;
    bool endsStream = false;
    for (ULONG i = 0; i < ulNumBuffers; ++i) {
      endsStream |= (pBuffers[i].ulFlags & kBufferEndsStream) != 0;
      queue_.push_back({&pBuffers[i], static_cast<const BYTE*>(pBuffers[i].pBuffer),
                        pBuffers[i].ulBufferLength / ulFrameBytes_,
                        (pBuffers[i].ulFlags & kBufferEndsStream) != 0});
    }
    const bool held = batching_ && !endsStream && queue_.size() < wakeBatch_;
    if (!held) std::swap(wake, awaitingBuffers_);
  }
  if (wake) Wake();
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

bool MixerStream::LeftToPlay() {
  std::lock_guard guard(mutex_);
  return !playedOut_ && !failed_ && !stopping_;
}

ULONG MixerStream::Underruns() const { return underruns_; }

bool MixerStream::DrainLeftRunning() const { return drainLeftRunning_; }

void MixerStream::Loop() {
  while (!stopping_) {
    if (std::exchange(endReached_, false)) {
      PlayOut();
      continue;
    }
    Run run;
    if (!FrontRun(&run)) {
      if (!endReached_) AwaitBuffers();
      continue;
    }
    if (Play(run) == Outcome::Failed) {
      // What was played goes back, nothing more; the program's wait times out
      // and it closes us.
      HandBack();
      while (!stopping_) AwaitWake(-1);
      return;
    }
  }
}

bool MixerStream::FrontRun(Run* run) {
  std::lock_guard guard(mutex_);
  // An empty buffer is played as soon as it comes first.
  while (!queue_.empty() && queue_.front().count == 0) {
    played_.push_back(queue_.front().record);
    const bool ends = queue_.front().endsStream;
    queue_.pop_front();
    if (ends) {
      endReached_ = true;
      return false;
    }
  }
  if (queue_.empty()) return false;
  *run = {queue_.front().frames, 0};
  for (const Pending& pending : queue_) {
    if (pending.frames != run->frames + std::size_t{run->count} * ulFrameBytes_ ||
        pending.count > std::numeric_limits<ULONG>::max() - run->count) {
      break;
    }
    run->count += pending.count;
    if (pending.endsStream) break;  // what follows it waits for the drain
  }
  return true;
}

void MixerStream::Consume(ULONG taken) {
  std::lock_guard guard(mutex_);
  while (taken > 0 && !queue_.empty()) {
    Pending& front = queue_.front();
    if (front.count > taken) {
      front.frames += std::size_t{taken} * ulFrameBytes_;
      front.count -= taken;
      return;
    }
    taken -= front.count;
    played_.push_back(front.record);
    if (front.endsStream) endReached_ = true;
    queue_.pop_front();
  }
}

MixerStream::Outcome MixerStream::Play(const Run& run) {
  // A device that has just started gets the lead-in of silence first.
  const bool leading = leadInLeft_ > 0;
  const auto silentFrames = static_cast<ULONG>(silence_.size() / ulFrameBytes_);
  // Found before the write: a plugin that was stopped with the program may
  // still call itself full the first time it is asked again.
  if (untoldStarvedMs_ == 0 && RanDryUntold()) untoldStarvedMs_ = StarvedMilliseconds();
  long result = leading ? port_.Write(silence_.data(), std::min(leadInLeft_, silentFrames))
                        : port_.Write(run.frames, run.count);
  if (result > 0) {
    const auto taken = static_cast<ULONG>(result);
    if (untoldStarvedMs_ != 0) {
      ++underruns_;
      untoldAt_ = std::chrono::steady_clock::now();
      NoteUnderrunRecovered(std::exchange(untoldStarvedMs_, 0));
    }
    Fed(taken);
    if (leading) {
      leadInLeft_ -= taken;
    } else {
      Consume(taken);
    }
    return Outcome::Playing;
  }
  if (result == -EINTR) return Outcome::Playing;
  if (result == 0 || result == -EAGAIN) {
    FoundFull();
    HandBack();
    port_.Wait(wakeFd_);  // only Stop writes wakeFd_ meanwhile
    return Outcome::Playing;
  }
  if (result == -EPIPE || result == -ESTRPIPE) {
    // The device's own word on an underrun counted already comes late.
    const bool counted = result == -EPIPE && untoldAt_ != std::chrono::steady_clock::time_point{} &&
                         std::chrono::steady_clock::now() - untoldAt_ <= ringTime_;
    const bool fresh = result == -EPIPE && !counted;
    if (fresh) ++underruns_;
    const int recovered = port_.Recover(static_cast<int>(result));
    if (recovered >= 0) {
      leadInLeft_ = ulLeadInFrames_;
      const ULONG ulStarvedMs = std::exchange(untoldStarvedMs_, 0);
      if (fresh) NoteUnderrunRecovered(ulStarvedMs != 0 ? ulStarvedMs : StarvedMilliseconds());
      // Told now: the clock must not find the same underrun again.
      if (result == -EPIPE) lastAnsweredAt_ = dryAt_ = std::chrono::steady_clock::now();
      return Outcome::Playing;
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

void MixerStream::Fed(ULONG frames) {
  if (ulFramesPerSecond_ == 0) return;
  const auto now = std::chrono::steady_clock::now();
  lastAnsweredAt_ = now;
  if (dryAt_ < now) dryAt_ = now;
  dryAt_ += std::chrono::nanoseconds(std::int64_t{frames} * 1000000000 / ulFramesPerSecond_);
}

// A device that refuses frames is full (but for the period it waits to have
// free): it has about its whole buffer still to play, however long ago it was
// fed. A sink that starts late refuses frames for longer than its buffer
// lasts (a sound server's idle null sink, with nothing else on it, may take
// most of a second), and that is no underrun.
void MixerStream::FoundFull() {
  if (ulFramesPerSecond_ == 0) return;
  const auto now = std::chrono::steady_clock::now();
  lastAnsweredAt_ = now;
  dryAt_ = std::max(dryAt_, now + ringTime_);
}

// A sound server's plugin reports an underrun only when the server's notice
// reaches it in time, and a stopped process reads it too late. A device that
// was neither given frames nor found full for longer than its whole buffer
// lasts has played out all it had, whatever it says: the write that follows
// ends an underrun. (A device that says so itself fails that write with
// -EPIPE instead.)
// By the clock, the device has more than half its buffer's time to play:
// buffers may gather a while before they are written.
bool MixerStream::HoldsPlenty() const {
  return ulFramesPerSecond_ != 0 && dryAt_ - std::chrono::steady_clock::now() > ringTime_ / 2;
}

bool MixerStream::RanDryUntold() const {
  return ulFramesPerSecond_ != 0 && lastAnsweredAt_ != std::chrono::steady_clock::time_point{} &&
         std::chrono::steady_clock::now() - lastAnsweredAt_ > ringTime_ &&
         StarvedMilliseconds() != 0;
}

ULONG MixerStream::StarvedMilliseconds() const {
  const auto starved = std::chrono::steady_clock::now() - dryAt_;
  if (ulFramesPerSecond_ == 0 || starved.count() < 0) return 0;
  return static_cast<ULONG>(std::chrono::duration_cast<std::chrono::milliseconds>(starved).count());
}

void MixerStream::HandBack() {
  for (MCI_MIX_BUFFER* record : played_) {
    if (stopping_) break;  // what is dropped is not handed back
    pmixEvent_(MCIERR_SUCCESS, record, 0);
  }
  played_.clear();
}

// The drain runs on a thread of its own, so that this one can cut it short.
// That thread may outlive the stream (see DrainLeftRunning): it shares only
// its own state, and a copy of the wake-up descriptor to say it is done.
void MixerStream::PlayOut() {
  HandBack();
  struct Drain {
    std::atomic<bool> done{false};
    int wakeFd = -1;
    ~Drain() {
      if (wakeFd >= 0) close(wakeFd);
    }
  };
  auto drain = std::make_shared<Drain>();
  drain->wakeFd = fcntl(wakeFd_, F_DUPFD_CLOEXEC, 0);
  if (drain->wakeFd < 0) return;  // the device plays out on its own, short of a server's block
  try {
    const SignalsBlocked blocked;
    std::thread([drain, port = &port_] {
      port->Drain();
      drain->done = true;
      Signal(drain->wakeFd);
    }).detach();
  } catch (const std::system_error&) {
    return;
  }
  const auto awaitUntil = [&](std::chrono::steady_clock::time_point until, auto ended) {
    while (!ended()) {
      const auto left = until - std::chrono::steady_clock::now();
      if (left <= left.zero()) return;
      const auto ms = std::chrono::ceil<std::chrono::milliseconds>(left).count();
      AwaitWake(static_cast<int>(std::min<decltype(ms)>(ms, std::numeric_limits<int>::max())));
    }
  };
  awaitUntil(std::chrono::steady_clock::now() + ringTime_ + kDrainMargin,
             [&] { return drain->done || stopping_; });
  if (!drain->done) {
    port_.Drop();
    awaitUntil(std::chrono::steady_clock::now() + kDroppedDrainWait,
               [&] { return drain->done.load(); });
    drainLeftRunning_ = !drain->done;
  }
  // The device starts anew: with the lead-in, and no underrun for the time it stood.
  leadInLeft_ = ulLeadInFrames_;
  lastAnsweredAt_ = {};
  untoldStarvedMs_ = 0;
  std::lock_guard guard(mutex_);
  playedOut_ = queue_.empty();
}

void MixerStream::AwaitBuffers() {
  HandBack();
  {
    std::lock_guard guard(mutex_);
    if (!queue_.empty() || stopping_) return;
    awaitingBuffers_ = true;
    batching_ = HoldsPlenty();
  }
  if (AwaitWake(kDryMilliseconds)) return;
  bool queued;
  {
    std::lock_guard guard(mutex_);
    batching_ = false;
    queued = !queue_.empty();
    // Buffers held back for a batch are played now; when a wake-up is on
    // its way instead, it is taken below.
    if (queued && awaitingBuffers_) {
      awaitingBuffers_ = false;
      return;
    }
  }
  if (!queued) port_.StartHeld();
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

void MixerStream::Wake() { Signal(wakeFd_); }
