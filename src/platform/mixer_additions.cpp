// SPDX-License-Identifier: MIT
#include "platform/mixer_additions.h"

#include "platform/installed.h"

namespace {

// Forwards the query to the MixerAdditions last put in place; with none there, the call aborts the
// process.
Installed<MixerAdditions> installed;

}  // namespace

MixerAdditions* UseMixerAdditions(MixerAdditions* additions) { return installed.Use(additions); }

ULONG QueryLeftToPlay(USHORT deviceId, bool* leftToPlay) {
  return (*installed).QueryLeftToPlay(deviceId, leftToPlay);
}
