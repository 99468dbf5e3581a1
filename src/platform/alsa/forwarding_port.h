// SPDX-License-Identifier: MIT
#pragma once
// The base of the device ends that change frames on their way to the device:
// every call but Write goes to the port behind unchanged.
#include <string>

#include "platform/alsa/pcm_port.h"

class ForwardingPort : public PcmPort {
 public:
  explicit ForwardingPort(PcmPort& device) : device_(device) {}

  void Wait(int wakeFd) override { device_.Wait(wakeFd); }
  int Recover(int error) override { return device_.Recover(error); }
  void StartHeld() override { device_.StartHeld(); }
  void Drain() override { device_.Drain(); }
  void Drop() override { device_.Drop(); }
  std::string Reason(int error) override { return device_.Reason(error); }

 protected:
  PcmPort& device_;
};
