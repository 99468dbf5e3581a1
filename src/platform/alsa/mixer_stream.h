// SPDX-License-Identifier: MIT
#pragma once
// The mixer thread of one mixer: plays the buffers the write routine queues,
// in order, and hands each back through the event routine once the device
// has taken all of its bytes. After a fatal device error it hands nothing
// back any more, so the program's wait for a buffer times out.
//
// The thread sleeps only when the device is full or the queue is empty, and
// hands back the buffers it played just before it sleeps, all at once: the
// program then wakes once to refill them, not once per buffer. A buffer
// queued while the thread waits for the device does not wake it. Nor does
// one queued while the device still holds more than half its buffer's time
// (an output faster than the clock, such as the null one, soon does): the
// thread then wakes once half the lent buffers are queued, or after the
// same short while it waits before starting a device with what it holds.
// Queued buffers that follow each other in memory go to the device in one
// write.
//
// Each time the device starts (the first buffer, and after an underrun) a
// lead-in of silence goes first: a starting output may lose the first part
// of what it is given (a sound server's new stream does), and then it loses
// silence, not the program's samples.
//
// A buffer flagged kBufferEndsStream ends the stream: once the device has taken
// it, the thread hands back what it played and has the device play out all
// it holds (a sound server keeps the last part of a block until it is told
// that nothing follows). The drain gets as long as the device's buffer lasts
// and a margin; one that takes longer, or that Stop cuts short, is dropped.
// The device is then ready for a new stream, which starts with the lead-in.
#include <atomic>
#include <chrono>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/alsa/pcm_port.h"
#include "platform/audio_mixer.h"

struct StreamFormat {
  ULONG ulFrameBytes = 0;
  BYTE bSilence = 0;         // the byte of a silent sample
  ULONG ulLeadInFrames = 0;  // silence played each time the device starts
  ULONG ulFramesPerSecond = 0;  // times the reports of underruns; 0: not known
  ULONG ulRingFrames = 0;       // what the device holds at most
  ULONG ulLentBuffers = 0;      // the buffers the program may queue; 0: not known
};

class MixerStream {
 public:
  // Starts the mixer thread, which never takes SIGINT, SIGTERM or SIGHUP.
  // `label` names the device in texts: "Ampmix03 (ALSA default)". Throws
  // std::system_error when the system has no thread or descriptor to give.
  MixerStream(PcmPort& port, const StreamFormat& format, PMIXEREVENT pmixEvent, std::string label);
  ~MixerStream();  // Stop()
  MixerStream(const MixerStream&) = delete;
  MixerStream& operator=(const MixerStream&) = delete;

  // Queues whole-frame buffers behind those queued before. 0, or
  // MIXERR_DEVICE_LOST after a fatal device error, MIXERR_NOT_STREAMING after Stop.
  ULONG Queue(MCI_MIX_BUFFER* pBuffers, ULONG ulNumBuffers);

  // Drops what is queued (it is not handed back) and ends the thread; a drain
  // under way is dropped at once. What the device took already is the owner's
  // to drop. Waits for the mixer thread, so never from within the event routine.
  void Stop();

  // After Stop: whether a drain that was dropped is still waiting inside the
  // device (some plugins wait on). The device is then the drain's: it must
  // neither be released nor closed, nor anything freed that it plays through.
  bool DrainLeftRunning() const;

  // Whether the device may still have anything to play of what it was given.
  // False before the first buffer, once a stream's end has played out (or
  // was dropped) with nothing queued after it, after a fatal device error
  // and after Stop: a stream that was not ended may still be playing the
  // device's buffer.
  bool LeftToPlay();

  // Underruns recovered so far.
  ULONG Underruns() const;

 private:
  struct Pending {
    MCI_MIX_BUFFER* record;
    const BYTE* frames;  // what the device has not taken yet
    ULONG count;
    bool endsStream;  // kBufferEndsStream
  };
  // Frames of queued buffers that follow each other in memory: one write.
  struct Run {
    const BYTE* frames;
    ULONG count;
  };
  enum class Outcome { Playing, Failed };

  void Loop();
  bool FrontRun(Run* run);
  void Consume(ULONG taken);
  Outcome Play(const Run& run);
  void HandBack();
  void PlayOut();
  void AwaitBuffers();
  bool AwaitWake(int timeoutMs);
  void Wake();
  void Fed(ULONG frames);
  void FoundFull();
  ULONG StarvedMilliseconds() const;
  bool RanDryUntold() const;
  bool HoldsPlenty() const;

  PcmPort& port_;
  const ULONG ulFrameBytes_;
  const ULONG ulLeadInFrames_;
  const std::vector<BYTE> silence_;
  const PMIXEREVENT pmixEvent_;
  const std::string label_;
  const ULONG ulFramesPerSecond_;
  const std::chrono::nanoseconds ringTime_;
  const std::size_t wakeBatch_;  // queued buffers that wake the thread while the device holds plenty
  ULONG leadInLeft_;                    // mixer thread only
  bool endReached_ = false;  // mixer thread only: the device took the stream's last buffer
  std::vector<MCI_MIX_BUFFER*> played_;  // mixer thread only: taken, not yet handed back
  // When the device runs out of the frames it was given (mixer thread only).
  std::chrono::steady_clock::time_point dryAt_{};
  // The last write the device took frames of, or refused as full.
  std::chrono::steady_clock::time_point lastAnsweredAt_{};
  std::chrono::steady_clock::time_point untoldAt_{};   // the last underrun found by the clock
  ULONG untoldStarvedMs_ = 0;  // an underrun found by the clock, told once a write is taken
  int wakeFd_ = -1;
  std::mutex mutex_;
  std::deque<Pending> queue_;
  bool awaitingBuffers_ = false;  // the thread sleeps until a buffer is queued
  bool batching_ = false;  // and, the device holding plenty, until a batch of them is
  bool failed_ = false;
  bool playedOut_ = true;  // nothing queued, or nothing since the stream's end played out
  std::atomic<bool> stopping_{false};
  std::atomic<bool> drainLeftRunning_{false};
  std::atomic<ULONG> underruns_{0};
  std::thread thread_;
};
