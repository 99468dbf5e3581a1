// SPDX-License-Identifier: MIT
#pragma once
// Opening a file as DosOpen asks: the action when it exists or not, the
// access, and "deny read and write" as an exclusive advisory lock taken
// before the file is truncated. The handle is the descriptor.
#include "platform/os_services.h"

APIRET OpenFile(const char* pszFileName, HFILE* phf, ULONG* pulAction, ULONG cbFile,
                ULONG ulAttribute, ULONG fsOpenFlags, ULONG fsOpenMode, PVOID peaop2);
