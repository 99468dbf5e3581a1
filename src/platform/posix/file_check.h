// SPDX-License-Identifier: MIT
#pragma once
// Whether a file could be created or replaced for writing, told before it is
// opened and without touching it: the name must not be a folder, an existing
// file must be writable, and a new one (or the target of a link to a file
// not there yet, as an open follows it) needs a folder that is there and
// writable. Each failure is noted with its reason for LatestFailureNote.
#include "platform/os_services.h"

APIRET CheckNewFile(const char* pszFileName);
