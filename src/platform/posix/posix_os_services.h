// SPDX-License-Identifier: MIT
#pragma once
// The real operating-system services, on POSIX.
#include "platform/os_services.h"

OsServices& PosixOsServices();
