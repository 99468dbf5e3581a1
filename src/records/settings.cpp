// SPDX-License-Identifier: MIT
#include "records/settings.h"

#include "records/run_state.h"

// Holds the settings record, whose starting values RestoreRunStates copies back.
SETTINGS Settings;

const RunState kSettingsState{Settings};
