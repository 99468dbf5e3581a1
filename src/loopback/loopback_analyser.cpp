// SPDX-License-Identifier: MIT
#include "loopback/loopback_analyser.h"

LoopbackAnalyser::LoopbackAnalyser(const CheckSignal& sent) : sent_(sent) {}

void LoopbackAnalyser::MarkSignalStart(ULONG ulCapturedFrames) { lead_ = ulCapturedFrames; }

void LoopbackAnalyser::Feed(std::span<const BYTE> frames) {
  captured_.insert(captured_.end(), frames.begin(), frames.end());
}

std::vector<std::string> LoopbackAnalyser::TakeNews() { return {}; }

LoopbackVerdict LoopbackAnalyser::Finish() { return AnalyseLoopback(sent_, captured_, lead_); }
