// SPDX-License-Identifier: MIT
#include "platform/mixer_notices.h"

#include <atomic>
#include <mutex>

namespace {

// Holds the latest device label and channel positions, copied in and out under one mutex, and
// calls the observer for underruns and lost output on the noting thread, with that mutex not held.
std::atomic<MixerObserver*> observer{nullptr};
std::mutex labelMutex;
std::string label;
PlayingChannels playingChannels;

}  // namespace

void ObserveMixer(MixerObserver* listener) { observer.store(listener, std::memory_order_release); }

std::string PlayingDeviceLabel() {
  std::lock_guard guard(labelMutex);
  return label;
}

void NotePlayingDevice(const std::string& text) {
  std::lock_guard guard(labelMutex);
  label = text;
}

PlayingChannels PlayingChannelPositions() {
  std::lock_guard guard(labelMutex);
  return playingChannels;
}

void NotePlayingChannels(const PlayingChannels& channels) {
  std::lock_guard guard(labelMutex);
  playingChannels = channels;
}

void NoteUnderrunRecovered(ULONG ulStarvedMs) {
  // Loaded once, so that the null check and the call use the same pointer even if ObserveMixer
  // changes it in between.
  if (MixerObserver* listener = observer.load(std::memory_order_acquire)) {
    listener->UnderrunRecovered(ulStarvedMs);
  }
}

void NoteOutputLost(const std::string& text) {
  if (MixerObserver* listener = observer.load(std::memory_order_acquire)) {
    listener->OutputLost(text);
  }
}
