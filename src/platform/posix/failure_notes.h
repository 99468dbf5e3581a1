// SPDX-License-Identifier: MIT
#pragma once
// How the latest file call of each thread ended, in the system's words, and
// the names of the open files, so that a failure can name its file.
#include <string>

#include "platform/os_additions.h"

// Begins a file call: lets a pending process end take the first thread
// (EnterPlatformCall), and starts from errno 0, so that the errno the call
// leaves is its own.
void StartFileCall();

// Remembers for the calling thread `rc`, with the errno the call left
// (`error`) and the file it was made on, by name or by handle; returns `rc`.
APIRET NoteFileCall(APIRET rc, int error, const char* pszName);
APIRET NoteFileCall(APIRET rc, int error, HFILE hFile);

// Remembers for the calling thread `rc` with words of the caller's own.
APIRET NoteFailure(APIRET rc, const std::string& object, const std::string& reason);

// The note of the calling thread's latest file call, when that failed with `rc`.
bool LatestFailure(APIRET rc, FailureNote* note);

// Names handles by the name they were opened with.
void NameFile(HFILE hFile, const char* pszName);
void ForgetFile(HFILE hFile);
