// SPDX-License-Identifier: MIT
#pragma once
// Result codes of the ALSA mixer. mciGetErrorString gives the text for each;
// the latest failure with a code carries its detail (device, ALSA device,
// ALSA's reason) in that text.
#include "platform/types.h"

inline constexpr ULONG MIXERR_UNKNOWN_COMMAND = 5001;    // message and flags not taken
inline constexpr ULONG MIXERR_MISSING_PARAMETER = 5002;  // no record, or a needed field empty
inline constexpr ULONG MIXERR_NO_SUCH_DEVICE = 5003;     // name is not Ampmix00..Ampmix08
inline constexpr ULONG MIXERR_DEVICE_NOT_BOUND = 5004;   // no ALSA device bound to the name
inline constexpr ULONG MIXERR_OPEN_FAILED = 5005;        // ALSA could not open the bound device
inline constexpr ULONG MIXERR_DEVICE_NOT_OPEN = 5006;    // unknown device identifier
inline constexpr ULONG MIXERR_OUT_OF_ORDER = 5007;       // command not valid in this state
inline constexpr ULONG MIXERR_NOT_PCM_PLAYBACK = 5008;   // format tag, mode or device type
inline constexpr ULONG MIXERR_UNSUPPORTED_BITS = 5009;
inline constexpr ULONG MIXERR_UNSUPPORTED_CHANNELS = 5010;
inline constexpr ULONG MIXERR_UNSUPPORTED_RATE = 5011;
inline constexpr ULONG MIXERR_SETUP_FAILED = 5012;        // ALSA refused the rest of the set-up
inline constexpr ULONG MIXERR_BAD_BUFFER_REQUEST = 5013;  // buffer count or size out of range
inline constexpr ULONG MIXERR_OUT_OF_MEMORY = 5014;
inline constexpr ULONG MIXERR_NO_RESOURCES = 5015;        // the mixer thread could not start
inline constexpr ULONG MIXERR_INVALID_MIX_HANDLE = 5016;  // write routine: no such mixer
inline constexpr ULONG MIXERR_NOT_STREAMING = 5017;       // write routine: no buffers allocated
inline constexpr ULONG MIXERR_FOREIGN_BUFFER = 5018;      // write routine: not one of our buffers
inline constexpr ULONG MIXERR_DEVICE_LOST = 5019;         // the output failed while playing
inline constexpr ULONG MIXERR_UNKNOWN_ERROR = 5020;       // mciGetErrorString: code not ours

inline constexpr ULONG MIXERR_FIRST = MIXERR_UNKNOWN_COMMAND;
inline constexpr ULONG MIXERR_LAST = MIXERR_UNKNOWN_ERROR;
