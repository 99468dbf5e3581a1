// SPDX-License-Identifier: MIT
#include <pthread.h>
#include <signal.h>

#include "platform/os_services.h"
#include "platform/posix/blocking_wait.h"
#include "platform/posix/break_signals.h"
#include "platform/posix/process_end.h"
#include "platform/posix/standard_descriptors.h"

namespace {

void Ignore(int signal) {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(signal, &ignore, nullptr);
}

}  // namespace

void RunProcess(ULONG (*entry)(const char* pszArguments), const char* pszArguments) {
  OpenMissingStandardDescriptors();
  // Blocked before any other thread exists, so every thread inherits it and
  // only the signal thread takes a break key.
  sigset_t signals = TakenSignals();
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  // A console write to a closed pipe, and a file write beyond the file size
  // limit, fail instead of ending the process.
  Ignore(SIGPIPE);
  Ignore(SIGXFSZ);
  BeginProcessModel();
  StartSignalThread(signals, TakeBreak, RestartWaits);
  ULONG result = entry(pszArguments);
  // Ends as DosExit does; a break key taken meanwhile ends it here.
  EnterPlatformCall();
  ExitProcess(result);
}
