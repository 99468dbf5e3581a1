// SPDX-License-Identifier: MIT
#include <pthread.h>
#include <signal.h>

#include "platform/os_services.h"
#include "platform/posix/break_signals.h"
#include "platform/posix/exit_list.h"
#include "platform/posix/process_end.h"

void RunProcess(ULONG (*entry)(const char* pszArguments), const char* pszArguments) {
  // Blocked before any other thread exists, so every thread inherits it and
  // only the signal thread takes a break key.
  sigset_t signals = BreakSignals();
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  // A console write to a closed pipe fails instead of ending the process.
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGPIPE, &ignore, nullptr);
  BeginProcessModel();
  StartSignalThread(signals);
  ULONG result = entry(pszArguments);
  // Ends as DosExit does; a break key taken meanwhile ends it here.
  EnterPlatformCall();
  ExitProcess(result);
}
