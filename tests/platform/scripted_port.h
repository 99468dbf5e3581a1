// SPDX-License-Identifier: MIT
#pragma once
// A device end for the tests of the ports that change frames on their way to
// the device: takes frames as scripted and keeps the bytes it took.
#include <algorithm>
#include <cerrno>
#include <deque>
#include <string>
#include <vector>

#include "platform/alsa/pcm_port.h"

// Takes frames as scripted (a count, or an error), else all it is given.
class DevicePort : public PcmPort {
 public:
  DevicePort(std::deque<long> script, ULONG frameBytes)
      : script_(std::move(script)), frameBytes_(frameBytes) {}
  long Write(const BYTE* pFrames, ULONG frames) override {
    offered.push_back(frames);
    long result = frames;
    if (!script_.empty()) {
      result = std::min<long>(script_.front(), frames);
      script_.pop_front();
    }
    if (result > 0) taken.insert(taken.end(), pFrames, pFrames + result * frameBytes_);
    return result;
  }
  void Wait(int fd) override { waitedOn = fd; }
  int Recover(int error) override { return error == -EPIPE ? 0 : error; }
  void StartHeld() override { ++starts; }
  void Drain() override { ++drains; }
  void Drop() override { ++drops; }
  std::string Reason(int error) override { return "device reason " + std::to_string(error); }

  std::vector<BYTE> taken;
  std::vector<ULONG> offered;
  int waitedOn = -1, starts = 0, drains = 0, drops = 0;

 private:
  std::deque<long> script_;
  ULONG frameBytes_;
};

// Writes the way the mixer thread does: on from what was taken, again after "full".
inline std::vector<long> WriteAll(PcmPort& port, const BYTE* frames, ULONG count, ULONG frameBytes) {
  std::vector<long> results;
  while (count > 0) {
    const long result = port.Write(frames, count);
    results.push_back(result);
    if (result == -EAGAIN || result == 0) continue;
    if (result < 0) break;
    frames += result * frameBytes;
    count -= static_cast<ULONG>(result);
  }
  return results;
}
