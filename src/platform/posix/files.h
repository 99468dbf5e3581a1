// SPDX-License-Identifier: MIT
#pragma once
// Files and the console on POSIX file descriptors: a file handle is the
// descriptor itself, so handle 1 is standard output.
#include "platform/os_services.h"

APIRET WriteFile(HFILE hFile, const void* pBuffer, ULONG cbWrite, ULONG* pcbActual);
APIRET SetFilePointer(HFILE hFile, LONG ib, ULONG method, ULONG* pibActual);
APIRET WriteFileAt(HFILE hFile, ULONG ibOffset, const void* pBuffer, ULONG cbWrite, ULONG* pcbActual);
APIRET SetFileSize(HFILE hFile, ULONG cbSize);
APIRET SyncFile(HFILE hFile);
// Whether the descriptor cannot seek: a pipe, a fifo, a socket.
bool FileIsStream(HFILE hFile);
APIRET CloseFile(HFILE hFile);
