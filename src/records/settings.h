// SPDX-License-Identifier: MIT
#pragma once
// The run's settings: the options of the argument text, the values derived
// from them, and what the command line's flags ask of the console. One record
// for the whole run.
#include "platform/types.h"

// The waveforms by the number /w takes; 0 and 1 are both the sine.
inline constexpr BYTE kWaveSine = 0;
inline constexpr BYTE kWaveSquare = 2;
inline constexpr BYTE kWaveTriangle = 3;
inline constexpr BYTE kWaveSawtooth = 4;
// The name of each waveform, by its number.
inline constexpr const char* kWaveformNames[] = {"sine", "sine", "square", "triangle", "sawtooth"};

struct SETTINGS {
  char szDeviceName[9] = "Ampmix03";  // eighth character: the device digit
  ULONG ulBitsPerSample = 32;
  ULONG ulChannels = 2;
  ULONG ulSamplesPerSec = 192000;
  ULONG ulFrequency = 1000;
  BYTE bWaveform = kWaveSine;  // a number of kWaveformNames
  BYTE bAttenuation = 0;   // whole dB below full scale
  BYTE bMuteMask = 0;      // bit 0 first channel, bit 1 second channel
  BYTE bInvertMask = 0;    // bit 0 first channel, bit 1 second channel
  ULONG ulRecordLimit = 0; // seconds while scanning, then bytes; 0: no recording
  USHORT usBlockAlign = 8;
  ULONG ulByteRate = 1536000;
  ULONG ulFadeFrames = 0;  // --fade: frames of the fade-in and of the fade-out; 0: none
  const char* szRecordFile = "test.wav";  // -o/--output names another
  // --seconds without a recording: the sample bytes the run plays; 0: until stopped.
  ULONGLONG ullPlayLimit = 0;
  bool bQuiet = false;  // -q: no console lines on standard output
};

extern SETTINGS Settings;

// The run's length in sample bytes: the recording's, else the play limit's;
// 0 until stopped.
inline ULONGLONG RunLengthBytes() {
  return Settings.ulRecordLimit != 0 ? Settings.ulRecordLimit : Settings.ullPlayLimit;
}
