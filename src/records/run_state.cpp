// SPDX-License-Identifier: MIT
#include "records/run_state.h"

#include <vector>

namespace {

struct Kept {
  void* state;
  const void* initial;  // never freed: kept for the life of the process
  void (*restore)(void* state, const void* initial);
};

// Built on first use: the lists register while the process starts.
std::vector<Kept>& KeptStates() {
  static std::vector<Kept> kept;
  return kept;
}

}  // namespace

void RunState::Register(void* state, const void* initial, Restore restore) {
  KeptStates().push_back({state, initial, restore});
}

void RestoreRunStates() {
  for (const Kept& kept : KeptStates()) kept.restore(kept.state, kept.initial);
}
