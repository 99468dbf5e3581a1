// SPDX-License-Identifier: MIT
#pragma once
// Scalar types of the platform interface: every call returns an unsigned
// 32-bit result code, 0 for success.
#include <cstdint>

using BYTE = std::uint8_t;
using USHORT = std::uint16_t;
using ULONG = std::uint32_t;
using LONG = std::int32_t;
using ULONGLONG = std::uint64_t;
using APIRET = ULONG;
using PVOID = void*;
