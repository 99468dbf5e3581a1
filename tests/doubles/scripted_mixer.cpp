// SPDX-License-Identifier: MIT
#include "doubles/scripted_mixer.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace {

// The write routine is a plain function: it finds its double by mixer handle.
std::mutex registryMutex;
// Holds plain pointers and owns nothing: each double adds itself when made and erases itself when
// destroyed. Where registryMutex and a double's mutex_ are both needed, registryMutex is taken
// first; the opposite order could deadlock with MixWrite.
std::map<ULONG, ScriptedMixer*> registry;

ULONG NextMixHandle() {
  // Counts up across doubles, so the first gets 0x4D00 and the next 0x4D01, and a handle left over
  // from an earlier test does not reach a later double.
  static std::atomic<ULONG> next{0x4D00};
  return next++;
}

// INIT and ALLOCATE are tested before their opposites, so a command with both bits set counts as
// SetUp or Allocate. LeftToPlay is not returned here, since it belongs to QueryLeftToPlay.
std::optional<ScriptedMixer::Step> StepOf(USHORT usMessage, ULONG ulParam1) {
  using Step = ScriptedMixer::Step;
  switch (usMessage) {
    case MCI_OPEN:
      return Step::Open;
    case MCI_CLOSE:
      return Step::Close;
    case MCI_MIXSETUP:
      if (ulParam1 & MCI_MIXSETUP_INIT) return Step::SetUp;
      if (ulParam1 & MCI_MIXSETUP_DEINIT) return Step::DeInit;
      return std::nullopt;
    case MCI_BUFFER:
      if (ulParam1 & MCI_ALLOCATE_MEMORY) return Step::Allocate;
      if (ulParam1 & MCI_DEALLOCATE_MEMORY) return Step::Deallocate;
      return std::nullopt;
    default:
      return std::nullopt;
  }
}

}  // namespace

// The handle is registered before the double is installed, so a set-up command can only give out a
// handle that MixWrite already finds.
ScriptedMixer::ScriptedMixer() : mixHandle_(NextMixHandle()) {
  {
    std::lock_guard guard(registryMutex);
    registry[mixHandle_] = this;
  }
  replaced_ = UseAudioMixer(this);
  replacedAdditions_ = UseMixerAdditions(this);
}

ScriptedMixer::~ScriptedMixer() {
  UseMixerAdditions(replacedAdditions_);
  UseAudioMixer(replaced_);
  {
    std::lock_guard guard(registryMutex);
    // MixWrite keeps registryMutex for the whole write, so once this erase is done no write is
    // still running inside this object.
    registry.erase(mixHandle_);
  }
  std::unique_lock lock(mutex_);
  // A test may end without deallocating. The thread must be joined before the members go, because
  // destroying a joinable std::thread ends the process.
  StopHandBack(lock);
}

void ScriptedMixer::FailAt(Step step, ULONG code) {
  std::lock_guard guard(mutex_);
  failures_[step] = code;
}

void ScriptedMixer::SetErrorText(ULONG code, std::string text) {
  std::lock_guard guard(mutex_);
  texts_[code] = std::move(text);
}

void ScriptedMixer::SetDeviceId(USHORT id) {
  std::lock_guard guard(mutex_);
  deviceId_ = id;
}

// Moves the registry entry to the new key under both locks. A record filled by an earlier set-up
// still carries the old handle until set-up is sent again.
void ScriptedMixer::SetMixHandle(ULONG handle) {
  std::lock_guard registryGuard(registryMutex);
  std::lock_guard guard(mutex_);
  registry.erase(mixHandle_);
  mixHandle_ = handle;
  registry[mixHandle_] = this;
}

void ScriptedMixer::SetBufferSize(ULONG bytes) {
  std::lock_guard guard(mutex_);
  bufferSize_ = bytes;
}

void ScriptedMixer::SetHandBackDelay(std::chrono::microseconds delay) {
  std::lock_guard guard(mutex_);
  delay_ = delay;
}

void ScriptedMixer::HandBackAlways() {
  std::lock_guard guard(mutex_);
  handBackLimit_.reset();
  changed_.notify_all();
}

void ScriptedMixer::HandBackNever() { StopHandingBackAfter(0); }

// The count is a total, not an allowance from now: with 3 buffers handed back, a count of 5 lets
// two more through and a count of 3 none. The notification wakes a thread held by a lower limit.
void ScriptedMixer::StopHandingBackAfter(std::size_t count) {
  std::lock_guard guard(mutex_);
  handBackLimit_ = count;
  changed_.notify_all();
}

USHORT ScriptedMixer::DeviceId() const {
  std::lock_guard guard(mutex_);
  return deviceId_;
}

ULONG ScriptedMixer::MixHandle() const {
  std::lock_guard guard(mutex_);
  return mixHandle_;
}

std::vector<ScriptedMixer::Command> ScriptedMixer::Commands() const {
  std::lock_guard guard(mutex_);
  return commands_;
}

std::vector<ScriptedMixer::Submission> ScriptedMixer::Submissions() const {
  std::lock_guard guard(mutex_);
  return submissions_;
}

std::vector<ScriptedMixer::ErrorTextRequest> ScriptedMixer::ErrorTextRequests() const {
  std::lock_guard guard(mutex_);
  return textRequests_;
}

void ScriptedMixer::PlayOutAfter(std::size_t queries) {
  std::lock_guard guard(mutex_);
  playingFor_ = queries;
}

std::vector<USHORT> ScriptedMixer::LeftToPlayQueries() const {
  std::lock_guard guard(mutex_);
  return leftToPlayQueries_;
}

std::size_t ScriptedMixer::HandedBack() const {
  std::lock_guard guard(mutex_);
  return handedBack_;
}

// handedBack_ rises only after pmixEvent returns, so true also means that the event calls for
// those buffers have finished.
bool ScriptedMixer::WaitForHandBacks(std::size_t count, std::chrono::milliseconds timeout) const {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, timeout, [&] { return handedBack_ >= count; });
}

// The checks run in order: unknown command, missing record, scripted failure. The first that
// applies sets the result and keeps Run from being called; Close may come without a record because
// Run never reads it.
ULONG ScriptedMixer::mciSendCommand(USHORT usDeviceID, USHORT usMessage, ULONG ulParam1,
                                    PVOID pParam2, USHORT usUserParm) {
  std::unique_lock lock(mutex_);
  Command command;
  command.usDeviceID = usDeviceID;
  command.usMessage = usMessage;
  command.ulFlags = ulParam1;
  command.pParam2 = pParam2;
  command.usUserParm = usUserParm;
  const std::optional<Step> step = StepOf(usMessage, ulParam1);
  if (!step) {
    command.ulResult = kUnknownCommand;
  } else if (pParam2 == nullptr && *step != Step::Close) {
    command.ulResult = kNoRecord;
  } else if (const auto failure = failures_.find(*step);
             failure != failures_.end() && failure->second != 0) {
    command.ulResult = failure->second;
  }
  // Record the inputs before the command fills in its outputs.
  if (step == Step::Open && pParam2 != nullptr) {
    const auto* open = static_cast<MCI_AMP_OPEN_PARMS*>(pParam2);
    command.deviceName = open->pszDeviceType ? open->pszDeviceType : "";
  } else if ((step == Step::SetUp || step == Step::DeInit) && pParam2 != nullptr) {
    command.setup = *static_cast<MCI_MIXSETUP_PARMS*>(pParam2);
  } else if ((step == Step::Allocate || step == Step::Deallocate) && pParam2 != nullptr) {
    command.buffers = *static_cast<MCI_BUFFER_PARMS*>(pParam2);
  }
  // A zero result implies that step has a value, since an unknown command was already given a
  // nonzero code.
  if (command.ulResult == 0) command.ulResult = Run(*step, pParam2, lock);
  commands_.push_back(command);
  return command.ulResult;
}

// Expects mutex_ held and, except for Close, a record that is not null. The lock is passed on
// because Deallocate has to release it while it joins the thread.
ULONG ScriptedMixer::Run(Step step, PVOID pParam2, std::unique_lock<std::mutex>& lock) {
  switch (step) {
    case Step::Open:
      static_cast<MCI_AMP_OPEN_PARMS*>(pParam2)->usDeviceID = deviceId_;
      return 0;
    case Step::SetUp: {
      auto* setup = static_cast<MCI_MIXSETUP_PARMS*>(pParam2);
      setup->ulMixHandle = mixHandle_;
      setup->pmixWrite = &ScriptedMixer::MixWrite;
      setup->ulBufferSize = bufferSize_;
      event_ = setup->pmixEvent;
      return 0;
    }
    case Step::Allocate: {
      auto* buffers = static_cast<MCI_BUFFER_PARMS*>(pParam2);
      if (buffers->ulNumBuffers != 0 && buffers->pBufList == nullptr) return kNoRecord;
      for (ULONG i = 0; i < buffers->ulNumBuffers; ++i) {
        // Growth of memory_ moves the owning pointers but not the arrays, so each pBuffer stays
        // valid until Deallocate.
        memory_.push_back(std::make_unique<BYTE[]>(buffers->ulBufferSize));
        buffers->pBufList[i].pBuffer = memory_.back().get();
        buffers->pBufList[i].ulBufferLength = buffers->ulBufferSize;
      }
      StartHandBack();
      return 0;
    }
    case Step::Deallocate:
      // The join must come before the memory is freed, or an event call still running could read a
      // freed buffer.
      StopHandBack(lock);
      memory_.clear();
      return 0;
    case Step::DeInit:
      event_ = nullptr;
      return 0;
    case Step::Close:
      return 0;
    case Step::LeftToPlay:
      break;  // not a command
  }
  return kUnknownCommand;
}

void ScriptedMixer::StartHandBack() {
  if (streaming_) return;
  streaming_ = true;
  // An earlier stop leaves this true, and a new thread would return at once if it were not reset.
  stop_ = false;
  thread_ = std::thread(&ScriptedMixer::HandBackLoop, this);
}

void ScriptedMixer::StopHandBack(std::unique_lock<std::mutex>& lock) {
  if (!streaming_) return;
  // Cleared before the mutex is released, so a write that arrives during the join is refused with
  // kNotStreaming.
  streaming_ = false;
  stop_ = true;
  queue_.clear();
  changed_.notify_all();
  std::thread thread = std::move(thread_);
  lock.unlock();  // the thread needs the mutex to see stop_, and pmixEvent may call back in
  thread.join();
  lock.lock();
}

bool ScriptedMixer::MayHandBack() const { return !handBackLimit_ || handedBack_ < *handBackLimit_; }

void ScriptedMixer::HandBackLoop() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [&] { return stop_ || (!queue_.empty() && MayHandBack()); });
    if (stop_) return;
    // The buffer "plays" for the delay; deallocation cuts it short.
    if (changed_.wait_for(lock, delay_, [&] { return stop_; })) return;
    // The mutex was free during the delay, so the limit may have been lowered meanwhile; the
    // buffer then stays at the front of the queue.
    if (queue_.empty() || !MayHandBack()) continue;
    MCI_MIX_BUFFER* record = queue_.front();
    queue_.pop_front();
    // Copied under the lock, because DeInit can clear event_ once the mutex is released.
    const PMIXEREVENT event = event_;
    // The event may submit the next buffer through MixWrite, which locks mutex_ again; std::mutex
    // is not recursive.
    lock.unlock();
    if (event) event(0, record, 0);
    lock.lock();
    ++handedBack_;
    changed_.notify_all();
  }
}

ULONG ScriptedMixer::MixWrite(ULONG ulMixHandle, MCI_MIX_BUFFER* pBuffers, ULONG ulNumBuffers) {
  std::lock_guard guard(registryMutex);
  const auto found = registry.find(ulMixHandle);
  if (found == registry.end()) return kNotStreaming;
  return found->second->Write(pBuffers, ulNumBuffers);
}

// A refused write is still recorded, with its result but no bytes; only a null list with a nonzero
// count leaves no trace.
ULONG ScriptedMixer::Write(MCI_MIX_BUFFER* pBuffers, ULONG ulNumBuffers) {
  std::lock_guard guard(mutex_);
  if (pBuffers == nullptr && ulNumBuffers != 0) return kNoRecord;
  const ULONG result = streaming_ ? 0 : kNotStreaming;
  for (ULONG i = 0; i < ulNumBuffers; ++i) {
    MCI_MIX_BUFFER* record = &pBuffers[i];
    const auto* bytes = static_cast<const BYTE*>(record->pBuffer);
    Submission submission;
    submission.ulMixHandle = mixHandle_;
    submission.pRecord = record;
    submission.ulFlags = record->ulFlags;
    submission.ulResult = result;
    // Without buffers the memory may already be freed: nothing to copy.
    if (result == 0 && bytes != nullptr)
      submission.bytes.assign(bytes, bytes + record->ulBufferLength);
    submissions_.push_back(std::move(submission));
    // Queues the caller's own record, not a copy, so it must stay alive until it is handed back or
    // dropped.
    if (result == 0) queue_.push_back(record);
  }
  changed_.notify_all();
  return result;
}

ULONG ScriptedMixer::mciGetErrorString(ULONG ulError, char* pszBuffer, USHORT usLength) {
  std::lock_guard guard(mutex_);
  textRequests_.push_back({ulError, usLength});
  if (pszBuffer == nullptr || usLength == 0) return kNoRecord;
  const auto found = texts_.find(ulError);
  const std::string text =
      found != texts_.end() ? found->second : "scripted mixer error " + std::to_string(ulError);
  // Leaves room for the terminator: with usLength 10, "scripted mixer error 5" is cut to its first
  // 9 characters. The zero check above keeps the subtraction from wrapping.
  const std::size_t length = std::min<std::size_t>(text.size(), usLength - 1U);
  std::memcpy(pszBuffer, text.data(), length);
  pszBuffer[length] = '\0';
  return 0;
}

// The query is recorded before it is compared, so after PlayOutAfter(2) on a new double the first
// two answer true (2 > 2 fails) and the third false. A failed query leaves *leftToPlay untouched.
ULONG ScriptedMixer::QueryLeftToPlay(USHORT deviceId, bool* leftToPlay) {
  std::lock_guard guard(mutex_);
  leftToPlayQueries_.push_back(deviceId);
  if (leftToPlay == nullptr) return kNoRecord;
  if (const auto failure = failures_.find(Step::LeftToPlay);
      failure != failures_.end() && failure->second != 0) {
    return failure->second;
  }
  *leftToPlay = !(playingFor_ && leftToPlayQueries_.size() > *playingFor_);
  return 0;
}
