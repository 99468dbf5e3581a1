// SPDX-License-Identifier: MIT
#pragma once
// What the person sees on standard error while the tone streams: what is
// playing (off a terminal not with -q); on a terminal then the live status, one line redrawn in place
// at most four times a second (elapsed time, seconds recorded of the limit and the file, underruns). On
// any standard error: each underrun as the mixer recovers from it, the
// mixer's own words when its output stops for good, and at the end a count
// of the underruns if there were any.
#include <string>

#include "platform/types.h"

// Start of streaming: the run's clock starts, the mixer's notes are taken;
// what plays is told, the signal in the words its row gives
// (synth/signal_table.h).
void StartLiveStatus(const std::string& signalWords);

// After each buffer, with the sample bytes recorded so far: redraws the live
// status when it is due.
void UpdateLiveStatus(ULONG ulBytesRecorded);

// Once streaming has stopped, before the next console line: the live status is
// ended with its last state, and the underruns are summed up. Does nothing
// outside streaming, so every console line may call it.
void EndLiveStatus();

// What the settings play on `label`: "1000 Hz sine, peak -20.0 dBFS, RMS -20.0
// dBFS, 24-bit 96000 Hz stereo, Ampmix03 (ALSA default)", with the muted and
// inverted channels: the signal's words ("1000 Hz sine", "pink noise (seed
// 1)"), then its levels and the format.
std::string DescribeTone(const std::string& signalWords, const std::string& label);

// Milliseconds as elapsed time: "0:07.5", "1:02:03.4".
std::string ElapsedText(ULONGLONG ullMs);
