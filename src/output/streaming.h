// SPDX-License-Identifier: MIT
#pragma once
// The main loop: fills the ring's buffers with the tone in turn, records
// each when recording, hands each to the mixer, and never holds more than
// the ring with the mixer.
#include "platform/types.h"

// Streams until the run's length (the recording limit, without a recording
// the play limit) is reached, a file write fails or the mixer stops handing
// buffers back; then pauses until the output has played what it was given,
// 3000 ms at most. With fades (Settings.ulFadeFrames) a break key is held
// meanwhile (DeferBreaks): the stream ends with a fade-out from the next
// buffer on, played out before the break key takes effect. Returns the
// process result code: kExitAsAsked at the length or the end of a fade-out,
// kExitFailed after a failure.
ULONG RunGenerator();

// Hands the ring's current buffer to the mixer (as the stream's last when
// bLast), waits until a buffer is free and moves on to the next in the ring.
// Returns true when the wait failed; the current buffer is then left as it was.
bool PlayCurrentBuffer(bool bLast);

// The closing pause: lets the output play out what it was given, for at most
// 3000 ms of sleep; an output that has played it all, or plays nothing, ends
// it at once, and so does the end of the process (a break cuts the sleep short).
void AwaitPlayedOut();
