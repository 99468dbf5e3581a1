// SPDX-License-Identifier: MIT
#pragma once
// What a module keeps for the length of one run, listed once, beside its
// definitions: `const RunState kState{ullPhase, ullIncrement};`. A copy of
// each is taken as the process starts (after the definitions above it in the
// same file), so that a new run in the same process can start from it, as
// the tests start each case. A record that cannot be copied (it holds
// atomics) starts again from its default values.
#include <memory>
#include <type_traits>

class RunState {
 public:
  template <typename... State>
  explicit RunState(State&... state) {
    (Keep(state), ...);
  }

 private:
  using Restore = void (*)(void* state, const void* initial);
  static void Register(void* state, const void* initial, Restore restore);

  template <typename State>
  static void Keep(State& state) {
    if constexpr (std::is_array_v<State>) {
      for (auto& element : state) Keep(element);
    } else if constexpr (std::is_copy_assignable_v<State>) {
      Register(&state, new State(state), [](void* live, const void* initial) {
        *static_cast<State*>(live) = *static_cast<const State*>(initial);
      });
    } else {
      Register(&state, nullptr, [](void* live, const void*) {
        std::destroy_at(static_cast<State*>(live));
        std::construct_at(static_cast<State*>(live));
      });
    }
  }
};

// Puts the state of every module back to what the process started with.
void RestoreRunStates();
