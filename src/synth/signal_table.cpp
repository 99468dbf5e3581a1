// SPDX-License-Identifier: MIT
#include "synth/signal_table.h"

// Finds rows of kSignalRows by scanning in order, either by exact name or by the settings' id.
const SIGNAL_ROW* FindSignal(std::string_view name) {
  for (const SIGNAL_ROW& row : kSignalRows) {
    if (row.name == name) return &row;
  }
  return nullptr;
}

const SIGNAL_ROW& PlayingSignal(const SETTINGS& settings) {
  const SIGNAL_ID id = settings.signal.id;
  const std::string_view waveform = kWaveformNames[settings.bWaveform % std::size(kWaveformNames)];
  for (const SIGNAL_ROW& row : kSignalRows) {
    // The /w shapes share one id, so their names tell them apart.
    if (row.id == id && (id != SIGNAL_ID::kWaveform || row.name == waveform)) return row;
  }
  return kSignalRows[0];
}
