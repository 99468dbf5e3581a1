// SPDX-License-Identifier: MIT
// The exit list and the break keys of the real process model, each run in a
// child process: the exit routine runs exactly once, on the first thread,
// however the process ends, and the process then ends as it was asked to.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <string>
#include <thread>

#include "child_process.h"
#include "platform/os_services.h"
#include "platform/posix/process_end.h"

namespace {

void Write(const std::string& text) {
  ULONG written = 0;
  DosWrite(HF_STDOUT, text.data(), static_cast<ULONG>(text.size()), &written);
}

std::string Describe(const char* name, ULONG reason) {
  return std::string(name) + (OnFirstThread() ? " on first" : " NOT on first") + " reason " +
         std::to_string(reason) + "\n";
}

void RoutineA(ULONG reason) {
  Write(Describe("A", reason));
  DosExitList(EXLST_EXIT, nullptr);
  Write("A went on\n");
}

void RoutineB(ULONG reason) {
  Write(Describe("B", reason));
  DosExitList(EXLST_EXIT, nullptr);
}

// A routine that shows that a sleep no longer blocks once the process is ending.
void RoutineThatSleeps(ULONG reason) {
  Write(Describe("A", reason));
  Write("sleep " + std::to_string(DosSleep(60000)) + "\n");
  DosExitList(EXLST_EXIT, nullptr);
}

// Keeps another thread busy in platform calls, as the mixer's thread is:
// none of its calls may run the exit list.
void StartBusyThread() {
  static HEV hev = 0;
  DosCreateEventSem(nullptr, &hev, DC_SEM_SHARED, 0);
  std::thread([] {
    for (;;) {
      DosPostEventSem(hev);
      DosSleep(1);
    }
  }).detach();
}

TEST(ProcessEnd, ReturnRunsEveryRoutineOnceInOrderWithTheResultCode) {
  ChildProcess child([] {
    RunProcess(+[](const char* arguments) -> ULONG {
      DosExitList(EXLST_ADD, RoutineA);
      DosExitList(EXLST_ADD, RoutineB);
      Write(std::string("args ") + arguments + "\n");
      return 7;
    }, "/f440");
  });
  child.Finish();
  EXPECT_TRUE(child.Exited(7)) << child.Describe();
  EXPECT_EQ(child.Output(), "args /f440\nA on first reason 0\nB on first reason 0\n");
}

TEST(ProcessEnd, DosExitRunsTheRoutineOnceAndEndsWithItsCode) {
  ChildProcess child([] {
    RunProcess(+[](const char*) -> ULONG {
      DosExitList(EXLST_ADD, RoutineA);
      DosExit(EXIT_PROCESS, 5);
    }, "");
  });
  child.Finish();
  EXPECT_TRUE(child.Exited(5)) << child.Describe();
  EXPECT_EQ(child.Output(), "A on first reason 0\n");
}

TEST(ProcessEnd, DosExitWithoutRoutineEndsAtOnce) {
  ChildProcess child([] {
    RunProcess(+[](const char*) -> ULONG {
      DosExit(EXIT_PROCESS, 3);
    }, "");
  });
  child.Finish();
  EXPECT_TRUE(child.Exited(3)) << child.Describe();
  EXPECT_EQ(child.Output(), "");
}

TEST(ProcessEnd, DosExitOnAnotherThreadRunsTheRoutineOnTheFirstThread) {
  ChildProcess child([] {
    RunProcess(+[](const char*) -> ULONG {
      DosExitList(EXLST_ADD, RoutineA);
      std::thread([] { DosExit(EXIT_PROCESS, 4); }).detach();
      DosSleep(60000);
      Write("the sleep returned\n");
      return 0;
    }, "");
  });
  child.Finish();
  EXPECT_TRUE(child.Exited(4)) << child.Describe();
  EXPECT_EQ(child.Output(), "A on first reason 0\n");
}

TEST(ProcessEnd, ExitListRefusesWhatItDoesNotServe) {
  EXPECT_EQ(DosExitList(EXLST_EXIT, nullptr), ERROR_INVALID_PARAMETER);  // no exit list running
  EXPECT_EQ(DosExitList(EXLST_ADD, nullptr), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(DosExitList(EXLST_ADD | 0x0100, RoutineA), ERROR_INVALID_PARAMETER);  // order 1
  EXPECT_EQ(DosExitList(2, RoutineA), ERROR_INVALID_PARAMETER);  // removal
}

enum class Blocking { kSleep, kWait };

struct BreakCase {
  int signal;
  Blocking blocking;
};

Blocking blockingCall;

// The first thread blocks for a minute with another thread busy; the break
// key must cut the block short and run the routine there, on the first thread.
ULONG BlockWithRoutine(const char*) {
  StartBusyThread();
  DosExitList(EXLST_ADD, RoutineThatSleeps);
  HEV hev = 0;
  DosCreateEventSem(nullptr, &hev, DC_SEM_SHARED, 0);
  Write("ready\n");
  APIRET rc = blockingCall == Blocking::kSleep ? DosSleep(60000) : DosWaitEventSem(hev, 60000);
  Write("the block returned " + std::to_string(rc) + "\n");
  return 0;
}

class BreakKey : public ::testing::TestWithParam<BreakCase> {};

TEST_P(BreakKey, RunsTheRoutineOnTheFirstThreadAndEndsAsTheSignal) {
  blockingCall = GetParam().blocking;
  ChildProcess child([] { RunProcess(BlockWithRoutine, ""); });
  ASSERT_TRUE(child.WaitForOutput("ready\n")) << child.Output();
  child.Signal(GetParam().signal);
  child.Finish();
  EXPECT_TRUE(child.Signaled(GetParam().signal)) << child.Describe();
  EXPECT_EQ(child.Output(), "ready\nA on first reason 3\nsleep 95\n");
}

INSTANTIATE_TEST_SUITE_P(Signals, BreakKey,
                         ::testing::Values(BreakCase{SIGINT, Blocking::kSleep},
                                           BreakCase{SIGTERM, Blocking::kSleep},
                                           BreakCase{SIGHUP, Blocking::kSleep},
                                           BreakCase{SIGINT, Blocking::kWait},
                                           BreakCase{SIGTERM, Blocking::kWait},
                                           BreakCase{SIGHUP, Blocking::kWait}),
                         [](const auto& info) {
                           return std::string(sigabbrev_np(info.param.signal)) +
                                  (info.param.blocking == Blocking::kSleep ? "InSleep" : "InWait");
                         });

TEST(ProcessEnd, BreakBeforeAnyRoutineEndsAtOnce) {
  ChildProcess child([] {
    RunProcess(+[](const char*) -> ULONG {
      Write("ready\n");
      DosSleep(60000);
      Write("the sleep returned\n");
      return 0;
    }, "");
  });
  ASSERT_TRUE(child.WaitForOutput("ready\n")) << child.Output();
  child.Signal(SIGINT);
  child.Finish();
  EXPECT_TRUE(child.Signaled(SIGINT)) << child.Describe();
  EXPECT_EQ(child.Output(), "ready\n");
}

// Works outside the platform, so only a second break key can stop it.
void StuckRoutine(ULONG) {
  Write("closing\n");
  std::this_thread::sleep_for(std::chrono::seconds(60));
  Write("done\n");
  DosExitList(EXLST_EXIT, nullptr);
}

TEST(ProcessEnd, SecondBreakWhileTheRoutineRunsEndsAtOnce) {
  ChildProcess child([] {
    RunProcess(+[](const char*) -> ULONG {
      DosExitList(EXLST_ADD, StuckRoutine);
      Write("ready\n");
      DosSleep(60000);
      return 0;
    }, "");
  });
  ASSERT_TRUE(child.WaitForOutput("ready\n")) << child.Output();
  child.Signal(SIGINT);
  ASSERT_TRUE(child.WaitForOutput("closing\n")) << child.Output();
  child.Signal(SIGTERM);
  child.Finish();
  EXPECT_TRUE(child.Signaled(SIGTERM)) << child.Describe();
  EXPECT_EQ(child.Output(), "ready\nclosing\n");
}

// Finishes its work when the process is asked to end meanwhile.
void RoutineWaitingForTheEnd(ULONG reason) {
  Write(Describe("A", reason));
  while (!ProcessEnding()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  Write("done\n");
  DosExitList(EXLST_EXIT, nullptr);
}

TEST(ProcessEnd, BreakWhileDosExitRunsTheRoutineLetsItFinishAndTheSignalWins) {
  ChildProcess child([] {
    RunProcess(+[](const char*) -> ULONG {
      DosExitList(EXLST_ADD, RoutineWaitingForTheEnd);
      return 0;
    }, "");
  });
  ASSERT_TRUE(child.WaitForOutput("A on first reason 0\n")) << child.Output();
  child.Signal(SIGTERM);
  child.Finish();
  EXPECT_TRUE(child.Signaled(SIGTERM)) << child.Describe();
  EXPECT_EQ(child.Output(), "A on first reason 0\ndone\n");
}

TEST(ProcessEnd, BreakKeyIgnoredAtStartStaysIgnored) {
  ChildProcess child([] {
    signal(SIGHUP, SIG_IGN);  // as nohup starts a program
    RunProcess(+[](const char*) -> ULONG {
      DosExitList(EXLST_ADD, RoutineA);
      Write("ready\n");
      DosSleep(300);
      return 0;
    }, "");
  });
  ASSERT_TRUE(child.WaitForOutput("ready\n")) << child.Output();
  child.Signal(SIGHUP);
  child.Finish();
  EXPECT_TRUE(child.Exited(0)) << child.Describe();
  EXPECT_EQ(child.Output(), "ready\nA on first reason 0\n");
}

TEST(ProcessEnd, ConsoleWriteToAClosedPipeFailsInsteadOfEndingTheProcess) {
  ChildProcess child([] {
    int fds[2];
    if (pipe(fds) != 0) _exit(98);
    close(fds[0]);
    dup2(fds[1], STDOUT_FILENO);
    RunProcess(+[](const char*) -> ULONG {
      ULONG written = 99;
      APIRET rc = DosWrite(HF_STDOUT, "lost\r\n", 6, &written);
      return rc != NO_ERROR && written == 0 ? 0 : 1;
    }, "");
  });
  child.Finish();
  EXPECT_TRUE(child.Exited(0)) << child.Describe();
}

}  // namespace
