// SPDX-License-Identifier: MIT
#include "records/run_state.h"

#include <utility>
#include <vector>

namespace {

// Built on first use: the lists register while the process starts.
std::vector<std::function<void()>>& Restorers() {
  static std::vector<std::function<void()>> restorers;
  return restorers;
}

}  // namespace

void RunState::Register(std::function<void()> restore) {
  Restorers().push_back(std::move(restore));
}

void RestoreRunStates() {
  for (const std::function<void()>& restore : Restorers()) restore();
}
