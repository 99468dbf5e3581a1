// SPDX-License-Identifier: MIT
#pragma once
// The peak of a tone for /v: round(F^a * 2147483647), F = 10^(-1/20) to 13
// places, F^a by square-and-multiply, lowest bit first.
#include "platform/types.h"

LONG AmplitudeFor(ULONG ulAttenuation);
