// SPDX-License-Identifier: MIT
#pragma once
// The run's settings: the options of the argument text and the values derived
// from them. One record for the whole run.
#include "platform/types.h"

struct SETTINGS {
  char szDeviceName[9] = "Ampmix03";  // eighth character: the device digit
  ULONG ulBitsPerSample = 32;
  ULONG ulChannels = 2;
  ULONG ulSamplesPerSec = 192000;
  ULONG ulFrequency = 1000;
  BYTE bWaveform = 0;      // 0/1 sine, 2 square, 3 triangle, 4 sawtooth
  BYTE bAttenuation = 0;   // whole dB below full scale
  BYTE bMuteMask = 0;      // bit 0 first channel, bit 1 second channel
  BYTE bInvertMask = 0;    // bit 0 first channel, bit 1 second channel
  ULONG ulRecordLimit = 0; // seconds while scanning, then bytes; 0: no recording
  USHORT usBlockAlign = 8;
  ULONG ulByteRate = 1536000;
  const char* szRecordFile = "test.wav";
};

extern SETTINGS Settings;
