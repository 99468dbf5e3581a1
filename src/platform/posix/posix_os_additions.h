// SPDX-License-Identifier: MIT
#pragma once
// The real operating-system calls that tonegen adds, on POSIX.
#include "platform/os_additions.h"

OsAdditions& PosixOsAdditions();
