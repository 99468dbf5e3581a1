// SPDX-License-Identifier: MIT
#pragma once
// The recording file: a RIFF/WAVE header for PCM, written first with
// placeholder sizes, then every buffer sent to the mixer, and at the end the
// header again with the sizes of what was counted. One and two channels have
// the 44-byte header; more have the 68-byte one of WAVE_FORMAT_EXTENSIBLE
// (wav_header.h), whose format chunk says where each channel's speaker is.
#include "platform/os_services.h"
#include "platform/types.h"

extern HFILE hfRecording;
extern ULONG ulBytesWritten;  // sample bytes written to the file after the header

// Creates or replaces the recording file and takes the header's format from
// Settings. Returns the result code; the caller reports it.
APIRET CreateRecording();

// Writes the header; that of a file that cannot seek holds the sizes known
// at the start: the limit's, or all ones when recording until stopped.
// Returns true when the write failed (reported).
bool StartRecording();

// Appends cbBuffer bytes. They gather with those appended before
// (sample_batch.h) and reach the file when the batch is full, and at once
// with the buffer that brings a refresh of the header's sizes
// (header_refresh.h): the first, the one that begins each second of audio
// and the one that reaches the limit. Only bytes in the file are counted.
// Returns true when a write failed (reported): of the buffers it carried,
// those that reached the file whole are counted, and the rest are not.
bool AppendBuffer(const void* pBuffer, ULONG cbBuffer);

// The bytes appended so far: those in the file and those still gathered.
ULONG RecordedBytes();

// Writes what is still gathered, cuts the file to the header, the counted
// bytes and the pad byte after odd data, writes that pad byte, writes the
// samples through to the disk, puts the counted sizes in the header,
// rewrites it, writes it through and closes the file; every failure of the
// pad byte's write, a write-through, the rewrite or the close is reported
// and the next step still runs (a failed seek skips the rewrite). A file
// that cannot seek (a pipe) keeps the header it began with: what is still
// gathered is written, handed on and the file closed. Returns true when the
// file may not be finished.
bool FinaliseRecording();
