// SPDX-License-Identifier: MIT
#include "platform/posix/process_end.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "platform/posix/blocking_wait.h"
#include "platform/posix/posix_error_console.h"

namespace {

struct ExitState {
  std::mutex mutex;
  std::vector<PFNEXITLIST> routines;
  std::size_t next = 0;  // the routine to run next
  bool started = false;  // the exit list has begun
  std::thread::id runner;  // the thread running it
  ULONG reason = TC_EXIT;
  ULONG result = 0;
  int signal = 0;  // the break key taken, 0 if none
  // Open files the process writes (and opens under way): while there are
  // any, a break key that would end the process at once is held instead.
  int holds = 0;
  int held = 0;  // the latest break key held, 0 if none
  bool deferring = false;  // DeferBreaks: a first break key is kept for the program
  bool deferred = false;   // the first break key taken is kept for the program
};

ExitState& State() {
  static auto* state = new ExitState;  // never destroyed: other threads may still call
  return *state;
}

std::atomic<std::thread::id> firstThread;

// Other output is unbuffered: only standard error's held lines get their time.
[[noreturn]] void ExitWith(ULONG result) {
  FlushStandardError();
  _exit(static_cast<int>(result));
}

// Ends the process as `signal` ends it by default (shell status 128 + signal).
[[noreturn]] void EndAsSignalDoes(int signal) {
  FlushStandardError();
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  // Directed at this thread, where it is blocked; unblocking delivers it.
  raise(signal);
  pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
  _exit(128 + signal);
}

[[noreturn]] void EndProcess() {
  ExitState& state = State();
  int signal;
  ULONG result;
  {
    std::lock_guard lock(state.mutex);
    // A break key held until the end wins, as a second break key does.
    signal = state.held != 0 ? state.held : state.signal;
    result = state.result;
  }
  if (signal != 0) EndAsSignalDoes(signal);
  ExitWith(result);
}

// Runs the routines not yet run, then ends the process. An exit routine
// that is done calls back in here (EXLST_EXIT), which goes on with the next.
[[noreturn]] void RunExitList() {
  ExitState& state = State();
  for (;;) {
    PFNEXITLIST routine;
    ULONG reason;
    {
      std::lock_guard lock(state.mutex);
      if (state.next == state.routines.size()) break;
      routine = state.routines[state.next++];
      reason = state.reason;
    }
    routine(reason);
  }
  EndProcess();
}

// Blocks a thread that asked for the end until the first thread ends the process.
[[noreturn]] void AwaitEnd() {
  for (;;) pause();
}

}  // namespace

bool OnFirstThread() { return firstThread.load() == std::this_thread::get_id(); }

void BeginProcessModel() { firstThread.store(std::this_thread::get_id()); }

void EnterPlatformCall() {
  if (!WaitsEnded() || !OnFirstThread()) return;
  ExitState& state = State();
  {
    std::lock_guard lock(state.mutex);
    if (state.started) return;
    state.started = true;
    state.runner = std::this_thread::get_id();
  }
  RunExitList();
}

void TakeBreak(int signal) {
  ExitState& state = State();
  bool mark;
  {
    std::lock_guard lock(state.mutex);
    // Before any exit routine is registered, at a second break key, and once
    // the exit list runs, the process ends at once; but not while a file is
    // open, so that test.wav is never left without its header: then the key
    // is held until the file is closed, or turned into the first break key
    // when the exit routine is registered.
    if (state.routines.empty() || state.signal != 0 || state.started) {
      if (state.holds == 0) EndAsSignalDoes(signal);
      state.held = signal;
      state.deferred = false;  // a second break key ends the run at once
    } else {
      state.signal = signal;
      state.reason = TC_KILLPROCESS;
      state.deferred = state.deferring;
    }
    // Sleeps and waits end early once there is an exit routine to run, but
    // not for a break key kept for the program.
    mark = !state.routines.empty() && !state.deferred;
  }
  if (mark) EndWaits();
}

void HoldBreaks() {
  ExitState& state = State();
  std::lock_guard lock(state.mutex);
  ++state.holds;
}

void ReleaseBreaks() {
  ExitState& state = State();
  std::lock_guard lock(state.mutex);
  if (--state.holds == 0 && state.held != 0) EndAsSignalDoes(state.held);
}

APIRET ExitList(ULONG ulOrderCode, PFNEXITLIST pfn) {
  ExitState& state = State();
  std::unique_lock lock(state.mutex);
  // Only order 0, and only before the list runs.
  if (ulOrderCode == EXLST_ADD && pfn != nullptr && !state.started) {
    state.routines.push_back(pfn);
    if (state.held != 0 && state.signal == 0) {
      // A break key held since a file was opened now runs the exit list.
      state.signal = std::exchange(state.held, 0);
      state.reason = TC_KILLPROCESS;
      lock.unlock();
      EndWaits();
    }
    return NO_ERROR;
  }
  if (ulOrderCode == EXLST_EXIT && pfn == nullptr && state.started &&
      state.runner == std::this_thread::get_id()) {
    lock.unlock();
    RunExitList();
  }
  return ERROR_INVALID_PARAMETER;
}

APIRET DeferBreak(BreakDeferral action, ULONG* signal) {
  ExitState& state = State();
  bool release = false;
  {
    std::lock_guard lock(state.mutex);
    switch (action) {
      case BreakDeferral::kDefer:
        state.deferring = true;
        break;
      case BreakDeferral::kQuery:
        break;
      case BreakDeferral::kRelease:
        release = state.deferred;
        state.deferring = false;
        state.deferred = false;
        break;
    }
    *signal = state.deferred || release ? static_cast<ULONG>(state.signal) : 0;
  }
  if (release) EndWaits();
  return NO_ERROR;
}

void ExitProcess(ULONG ulResult) {
  ExitState& state = State();
  auto self = std::this_thread::get_id();
  // Before RunProcess any thread may end the process; after it, the exit
  // list belongs to the first thread.
  bool mayRun = firstThread.load() == std::thread::id() || firstThread.load() == self;
  {
    std::unique_lock lock(state.mutex);
    state.result = ulResult;
    if (!state.started && mayRun) {
      state.started = true;
      state.runner = self;
      state.reason = TC_EXIT;
    }
    if (state.started && state.runner == self) {
      // From inside an exit routine this ends that routine.
      lock.unlock();
      RunExitList();
    }
    if (!state.started && state.routines.empty()) {
      if (state.held != 0) EndAsSignalDoes(state.held);
      ExitWith(ulResult);
    }
  }
  EndWaits();
  AwaitEnd();
}
