// SPDX-License-Identifier: MIT
#pragma once
// Result codes of the operating-system services from POSIX error numbers.
#include "platform/types.h"

APIRET ResultFromErrno(int error);
