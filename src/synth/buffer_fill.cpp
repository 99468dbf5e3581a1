#include "synth/buffer_fill.h"

#include <cstring>

#include "synth/frame_encoder.h"
#include "synth/oscillator.h"

void FillBuffer(BYTE* pbBuffer, ULONG cbBuffer) {
  const ULONG cbFrame = EncodedFrameBytes();
  FRAME_POSITION position{pbBuffer, cbBuffer};
  while (position.cbFree >= cbFrame) {
    NextValue();
    position = EncodeFrame(position.pbWrite, position.cbFree);
    Advance();
  }
  std::memset(position.pbWrite, SilentByte(), position.cbFree);
}
