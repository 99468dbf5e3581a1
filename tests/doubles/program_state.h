// SPDX-License-Identifier: MIT
#pragma once
// Test-only: puts every record of the program back to the value it starts a
// process with, so each test begins as a fresh run would.

void RestoreProgramState();
