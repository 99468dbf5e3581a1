// SPDX-License-Identifier: MIT
#pragma once
// The measurement's files: the frequency response as text, the picture of
// the response and the THD+N spectrum, and the capture as a WAV file. Each
// returns why it could not be written, or "".
#include <span>
#include <string>

#include "platform/types.h"
#include "records/measurement_report.h"

// The response as room-acoustics programs import it: a comment line that
// starts with '*', then "frequency dB phase" (Hz, dB relative to 1 kHz,
// degrees) a line, from the lowest frequency up. Channel 1 goes into pszPath;
// each further channel N into the same name with ".chN" before its
// extension ("room.txt", "room.ch2.txt").
std::string WriteResponseFiles(const char* pszPath, const MEASUREMENT_REPORT& report);

// The file of channel `channel` (from 0) for WriteResponseFiles.
std::string ResponseFileName(const std::string& path, unsigned channel);

// What came back, in the run's format (Settings), as a PCM WAV file.
std::string WriteCaptureWav(const char* pszPath, std::span<const BYTE> frames);
