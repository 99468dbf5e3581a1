// SPDX-License-Identifier: MIT
#pragma once
// ScriptedMixer: the audio mixer the program's unit tests run on. While one
// exists, mciSendCommand, mciGetErrorString and QueryLeftToPlay reach it
// instead of ALSA: the constructor installs it, the destructor puts the real
// mixer back.
//
// Commands, told apart by message and flag bit:
//   MCI_OPEN                   stores DeviceId() (default 1) in usDeviceID
//   MCI_MIXSETUP + INIT        fills ulMixHandle (MixHandle()), pmixWrite and
//                              ulBufferSize (SetBufferSize, default 64 bytes);
//                              takes pmixEvent
//   MCI_BUFFER + ALLOCATE      gives each of the ulNumBuffers records
//                              ulBufferSize bytes of zeroed heap memory
//                              (pBuffer, ulBufferLength; ulUserParm untouched)
//                              and starts the hand-back thread
//   MCI_BUFFER + DEALLOCATE    stops the hand-back thread (buffers still queued
//                              are dropped, not handed back), then frees
//   MCI_MIXSETUP + DEINIT      forgets the write and event routines
//   MCI_CLOSE                  nothing more
// Every command is recorded, in order, with its key fields (Commands()). Each
// succeeds unless FailAt made its step fail, in which case it changes nothing
// and returns the chosen code. Any other message, or a missing record, is
// recorded and returns kUnknownCommand / kNoRecord.
//
// QueryLeftToPlay (step LeftToPlay) answers true until PlayOutAfter(n) is set
// and n queries were answered, then false; by default it never plays out.
// LeftToPlayQueries() gives the device each query asked, answered or failed.
//
// The write routine records each submitted record, its flags and a copy of its
// bytes at that moment (Submissions()), then queues it for the hand-back thread, which
// calls pmixEvent(0, record, 0) for each buffer in the order submitted, one
// after another, each after HandBackDelay() (default 1 ms) of real time. Which
// buffers come back is set by HandBackAlways() (default), HandBackNever() or
// StopHandingBackAfter(n) (n counts every buffer handed back since the double
// was made); a buffer that may not come back stays queued, in order, until the
// mode allows it or the buffers are deallocated.
//
// All members are safe to call from any thread, also from within pmixEvent.
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio_mixer.h"
#include "platform/mixer_additions.h"

class ScriptedMixer : public AudioMixer, public MixerAdditions {
 public:
  enum class Step { Open, SetUp, Allocate, Deallocate, DeInit, Close, LeftToPlay };

  static constexpr ULONG kUnknownCommand = 9001;  // message/flags not one of the six
  static constexpr ULONG kNoRecord = 9002;        // parameter record or text buffer missing
  static constexpr ULONG kNotStreaming = 9003;    // write routine: unknown handle or no buffers

  struct Command {
    USHORT usDeviceID = 0;
    USHORT usMessage = 0;
    ULONG ulFlags = 0;
    PVOID pParam2 = nullptr;
    USHORT usUserParm = 0;
    ULONG ulResult = 0;  // what the command returned
    // MCI_OPEN: pszDeviceType.
    std::string deviceName;
    // MCI_MIXSETUP (both): the set-up record as it was sent.
    MCI_MIXSETUP_PARMS setup;
    // MCI_BUFFER (both): the buffer record as it was sent.
    MCI_BUFFER_PARMS buffers;
  };

  struct Submission {
    ULONG ulMixHandle = 0;
    MCI_MIX_BUFFER* pRecord = nullptr;
    std::vector<BYTE> bytes;  // ulBufferLength bytes of pBuffer when accepted
    ULONG ulFlags = 0;        // the record's flags when submitted
    ULONG ulResult = 0;       // what the write routine returned
  };

  struct ErrorTextRequest {
    ULONG ulError = 0;
    USHORT usLength = 0;
  };

  ScriptedMixer();
  ~ScriptedMixer() override;
  ScriptedMixer(const ScriptedMixer&) = delete;
  ScriptedMixer& operator=(const ScriptedMixer&) = delete;

  // Script.
  void FailAt(Step step, ULONG code);               // code 0: the step succeeds again
  void SetErrorText(ULONG code, std::string text);  // default "scripted mixer error <code>"
  void SetDeviceId(USHORT id);
  void SetMixHandle(ULONG handle);  // default: unique per double
  void SetBufferSize(ULONG bytes);
  void SetHandBackDelay(std::chrono::microseconds delay);
  void HandBackAlways();
  void HandBackNever();
  void StopHandingBackAfter(std::size_t count);
  void PlayOutAfter(std::size_t queries);  // 0: played out from the first query

  // What happened.
  USHORT DeviceId() const;
  ULONG MixHandle() const;
  std::vector<Command> Commands() const;
  std::vector<Submission> Submissions() const;
  std::vector<ErrorTextRequest> ErrorTextRequests() const;
  std::size_t HandedBack() const;
  std::vector<USHORT> LeftToPlayQueries() const;
  // Waits until at least `count` buffers were handed back; false on time-out.
  bool WaitForHandBacks(std::size_t count, std::chrono::milliseconds timeout) const;

  ULONG mciSendCommand(USHORT usDeviceID, USHORT usMessage, ULONG ulParam1, PVOID pParam2,
                       USHORT usUserParm) override;
  ULONG mciGetErrorString(ULONG ulError, char* pszBuffer, USHORT usLength) override;
  ULONG QueryLeftToPlay(USHORT deviceId, bool* leftToPlay) override;

 private:
  AudioMixer* replaced_ = nullptr;  // put back when this one goes
  MixerAdditions* replacedAdditions_ = nullptr;
  static ULONG MixWrite(ULONG ulMixHandle, MCI_MIX_BUFFER* pBuffers, ULONG ulNumBuffers);
  ULONG Write(MCI_MIX_BUFFER* pBuffers, ULONG ulNumBuffers);
  ULONG Run(Step step, PVOID pParam2, std::unique_lock<std::mutex>& lock);
  void StartHandBack();  // caller holds mutex_
  void StopHandBack(std::unique_lock<std::mutex>& lock);
  void HandBackLoop();
  bool MayHandBack() const;  // caller holds mutex_

  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  std::map<Step, ULONG> failures_;
  std::map<ULONG, std::string> texts_;
  USHORT deviceId_ = 1;
  ULONG mixHandle_;
  ULONG bufferSize_ = 64;
  std::chrono::microseconds delay_{1000};
  std::optional<std::size_t> handBackLimit_;  // nullopt: always
  std::optional<std::size_t> playingFor_;     // nullopt: never played out
  std::vector<USHORT> leftToPlayQueries_;
  PMIXEREVENT event_ = nullptr;
  std::vector<std::unique_ptr<BYTE[]>> memory_;
  std::deque<MCI_MIX_BUFFER*> queue_;
  bool streaming_ = false;  // hand-back thread running and accepting buffers
  bool stop_ = false;
  std::size_t handedBack_ = 0;
  std::thread thread_;
  std::vector<Command> commands_;
  std::vector<Submission> submissions_;
  std::vector<ErrorTextRequest> textRequests_;
};
