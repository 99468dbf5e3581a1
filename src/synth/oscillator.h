#pragma once
// Phase-accumulator tone oscillator: one signed 32-bit value per frame.
#include "platform/types.h"

extern ULONGLONG ullPhase;      // 2^64 is one cycle
extern ULONGLONG ullIncrement;  // phase advance per frame
extern LONG lAmplitude;         // peak value, 2147483647 at 0 dB
extern LONG lSample;            // the current frame's value

// Sets increment, starting phase and amplitude from Settings.
void SetUpOscillator();
// Computes lSample for the current phase.
void NextValue();
// Moves the phase on by one frame.
void Advance();
