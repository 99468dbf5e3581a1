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

// What --signal chose beyond the waveforms of /w; kWaveform plays /w. Each
// signal, and each /w shape, is one row of synth/signal_table.h.
enum class SIGNAL_ID : BYTE { kWaveform, kPink, kWhite, kSweep, kSmpteImd, kCcifImd, kJtest, kPinkPn };

// What --signal and its options ask for; the defaults play /w as before.
struct SIGNAL_SETTINGS {
  SIGNAL_ID id = SIGNAL_ID::kWaveform;
  ULONGLONG ullSeed = 1;           // the noises' generator
  LONG lRmsHundredths = -1850;     // a noise's RMS level in 1/100 dBFS (AES)
  ULONG ulFromHz = 20;             // the sweep's first frequency
  ULONG ulToHz = 20000;            // and its last
  ULONG ulSweepMs = 10000;         // its length before it starts again
  bool bLinearSweep = false;       // false: logarithmic and synchronised
  ULONG ulGapMs = 1000;            // the silence after each sweep
  ULONG ulLeadMs = 0;              // the silence before the first
  ULONG ulPeriodFrames = 1u << 16; // the periodic pink noise's period
  // Derived once the options are applied, for the console: the levels a
  // signal beyond /w plays at, in dBFS, its RMS as AES (a full-scale sine at 0).
  double dPeakDb = 0;
  double dRmsDb = 0;
};

// What --measure and its options ask for (control/measure_option.h).
struct MEASURE_SETTINGS {
  const char* pszCapture = nullptr;  // the capture device; nullptr: no measurement
  BYTE bTests = 0;                   // the tests, as measure/sequence.h numbers them
  bool bJsonOnStdout = false;        // --report=json: the JSON in place of the table
  const char* pszReportFile = nullptr;    // --report=FILE.json
  const char* pszPlotFile = nullptr;      // --plot
  const char* pszCaptureFile = nullptr;   // --save-capture
  const char* pszResponseFile = nullptr;  // --response
};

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
  // -o -: the recording takes standard output; the console lines go to stderr.
  bool bConsoleOnStderr = false;
  bool bRecordUntilStopped = false;  // -o without a length: a stream's header has no sizes
  SIGNAL_SETTINGS signal;
  ULONG ulWalkFrames = 0;  // --walk: frames of each channel's turn; 0: every channel at once
  bool bRecordLimitGiven = false;           // the text has /r, even /r0
  bool bFrequencyGiven = false;             // the text has /f
  bool bWaveformGiven = false;              // the text has /w
  const char* pszLoopbackCapture = nullptr; // --loopback: the capture device compared with
  ULONGLONG ullCheckSeed = 0;  // --loopback: the check signal's seed, --seed's or a fresh one
  MEASURE_SETTINGS measure;
};

extern SETTINGS Settings;

// The run's length in sample bytes: the recording's, else the play limit's;
// 0 until stopped.
inline ULONGLONG RunLengthBytes() {
  return Settings.ulRecordLimit != 0 ? Settings.ulRecordLimit : Settings.ullPlayLimit;
}
