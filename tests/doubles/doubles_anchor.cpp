// SPDX-License-Identifier: MIT
// Keeps the doubles library non-empty while it has no sources of its own.
