// SPDX-License-Identifier: MIT
#pragma once
// Counting event semaphores behind a handle table. Handles are never reused,
// so a call on a closed handle finds nothing and gives 6.
#include "platform/os_services.h"

APIRET CreateEventSem(const char* pszName, HEV* phev, ULONG flAttr, ULONG fState);
APIRET PostEventSem(HEV hev);
APIRET ResetEventSem(HEV hev, ULONG* pulPostCt);
APIRET WaitEventSem(HEV hev, ULONG ulTimeout);
APIRET CloseEventSem(HEV hev);
