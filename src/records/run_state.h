// SPDX-License-Identifier: MIT
#pragma once
// What a module keeps for the length of one run, listed once, beside its
// definitions: `const RunState kState{ullPhase, ullIncrement};`. A copy of
// each is taken as the process starts (after the definitions above it in the
// same file), so that a new run in the same process can start from it, as
// the tests start each case. A record that cannot be copied (it holds
// atomics) starts again from its default values.
#include <functional>
#include <memory>
#include <type_traits>

class RunState {
 public:
  template <typename... State>
  explicit RunState(State&... state) {
    (Keep(state), ...);
  }

 private:
  static void Register(std::function<void()> restore);

  template <typename State>
  static void Keep(State& state) {
    if constexpr (std::is_array_v<State>) {
      for (auto& element : state) Keep(element);
    } else if constexpr (std::is_copy_assignable_v<State>) {
      Register([&state, initial = state] { state = initial; });
    } else {
      Register([&state] {
        std::destroy_at(&state);
        std::construct_at(&state);
      });
    }
  }
};

// Puts the state of every module back to what the process started with.
void RestoreRunStates();
