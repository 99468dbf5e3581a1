// SPDX-License-Identifier: MIT
// The exit list and the break keys of the real process model, each run in a
// child process: the exit routine runs exactly once, on the first thread,
// however the process ends, and the process then ends as it was asked to.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "child_process.h"
#include "platform/error_console.h"
#include "platform/os_additions.h"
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
  ChildProcess child([] {
    rlimit noCore{0, 0};  // SIGQUIT and SIGXCPU would dump one
    setrlimit(RLIMIT_CORE, &noCore);
    RunProcess(BlockWithRoutine, "");
  });
  ASSERT_TRUE(child.WaitForOutput("ready\n")) << child.Output();
  child.Signal(GetParam().signal);
  child.Finish();
  EXPECT_TRUE(child.Signaled(GetParam().signal)) << child.Describe();
  EXPECT_EQ(child.Output(), "ready\nA on first reason 3\nsleep 95\n");
}

// Every signal whose default action ends the process is a break key; the
// first three are also tried against a semaphore wait.
std::vector<BreakCase> BreakCases() {
  std::vector<BreakCase> cases;
  for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM,
                     SIGPROF, SIGXCPU, SIGPOLL, SIGPWR, SIGSTKFLT, SIGRTMIN, SIGRTMAX}) {
    cases.push_back({signal, Blocking::kSleep});
  }
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) cases.push_back({signal, Blocking::kWait});
  return cases;
}

std::string SignalName(int signal) {
  if (signal == SIGRTMIN) return "RTMIN";
  if (signal == SIGRTMAX) return "RTMAX";
  return sigabbrev_np(signal);
}

INSTANTIATE_TEST_SUITE_P(Signals, BreakKey, ::testing::ValuesIn(BreakCases()),
                         [](const auto& info) {
                           return SignalName(info.param.signal) +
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

// While deferred, the first break key is kept for the program: sleeps go on,
// and it takes effect at the first call after the release, ending the
// process as the signal does; a second break key ends it at once.
ULONG PollForDeferredBreak(const char*) {
  ULONG signal = 0;
  DeferBreaks(BreakDeferral::kDefer, &signal);
  DosExitList(EXLST_ADD, RoutineA);
  Write("ready\n");
  while (DeferBreaks(BreakDeferral::kQuery, &signal) == NO_ERROR && signal == 0) DosSleep(5);
  Write("held " + std::to_string(signal) + "\n");
  Write("slept " + std::to_string(DosSleep(500)) + "\n");
  DeferBreaks(BreakDeferral::kRelease, &signal);
  Write("went on after the release\n");
  return 0;
}

TEST(ProcessEnd, DeferredBreakIsKeptForTheProgramUntilItsRelease) {
  for (const bool second : {false, true}) {
    SCOPED_TRACE(second);
    ChildProcess child([] { RunProcess(PollForDeferredBreak, ""); });
    ASSERT_TRUE(child.WaitForOutput("ready\n")) << child.Output();
    child.Signal(SIGINT);
    ASSERT_TRUE(child.WaitForOutput("held 2\n")) << child.Output();
    if (second) child.Signal(SIGTERM);
    child.Finish();
    if (second) {
      EXPECT_TRUE(child.Signaled(SIGTERM)) << child.Describe();
      EXPECT_EQ(child.Output(), "ready\nheld 2\n");
    } else {
      EXPECT_TRUE(child.Signaled(SIGINT)) << child.Describe();
      EXPECT_EQ(child.Output(), "ready\nheld 2\nslept 0\nA on first reason 3\n");
    }
  }
}

// Released with none held, breaks act as before: the first runs the routine.
TEST(ProcessEnd, BreakAfterTheReleaseRunsTheRoutine) {
  ChildProcess child([] {
    RunProcess(+[](const char*) -> ULONG {
      ULONG signal = 0;
      DeferBreaks(BreakDeferral::kDefer, &signal);
      DosExitList(EXLST_ADD, RoutineThatSleeps);
      DeferBreaks(BreakDeferral::kRelease, &signal);
      Write("ready " + std::to_string(signal) + "\n");
      DosSleep(60000);
      return 0;
    }, "");
  });
  ASSERT_TRUE(child.WaitForOutput("ready 0\n")) << child.Output();
  child.Signal(SIGINT);
  child.Finish();
  EXPECT_TRUE(child.Signaled(SIGINT)) << child.Describe();
  EXPECT_EQ(child.Output(), "ready 0\nA on first reason 3\nsleep 95\n");
}

// Stands for a device close that does not return: only a break key ends it.
void StuckAfterDosExit(ULONG reason) {
  Write(Describe("A", reason));
  std::this_thread::sleep_for(std::chrono::seconds(60));
  DosExitList(EXLST_EXIT, nullptr);
}

TEST(ProcessEnd, BreakWhileTheExitListOfDosExitRunsEndsAtOnce) {
  ChildProcess child([] {
    RunProcess(+[](const char*) -> ULONG {
      DosExitList(EXLST_ADD, StuckAfterDosExit);
      return 0;
    }, "");
  });
  ASSERT_TRUE(child.WaitForOutput("A on first reason 0\n")) << child.Output();
  child.Signal(SIGINT);
  child.Finish();
  EXPECT_TRUE(child.Signaled(SIGINT)) << child.Describe();
  EXPECT_EQ(child.Output(), "A on first reason 0\n");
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

// Lines for the person handed over just before the process ends are
// written before it ends, however it ends. Standard error is the output
// pipe here, and the lines fill it, so that the writer is still at them.
constexpr int kPersonLines = 200;

std::string PersonLine(int i) { return "line " + std::to_string(i) + std::string(2000, '.'); }

void WritePersonLines() {
  for (int i = 0; i < kPersonLines; ++i) WriteErrorLine(PersonLine(i));
}

std::string PersonLines() {
  std::string text;
  for (int i = 0; i < kPersonLines; ++i) text += PersonLine(i) + "\n";
  return text;
}

void EndsListAndBreaks(ULONG) {
  WritePersonLines();
  kill(getpid(), SIGTERM);  // a second break key
  std::this_thread::sleep_for(std::chrono::seconds(60));
}

TEST(ProcessEnd, LinesForThePersonHeldAtTheEndAreWrittenHoweverItEnds) {
  struct Case {
    const char* name;
    void (*body)();
    int signal;  // that ends it, or 0
    int status;  // otherwise
  };
  const Case cases[] = {
      {"return from main", [] {
         WritePersonLines();
         std::exit(6);
       }, 0, 6},
      {"return from the entry", [] {
         RunProcess(+[](const char*) -> ULONG {
           WritePersonLines();
           return 4;
         }, "");
       }, 0, 4},
      {"DosExit without a routine", [] {
         RunProcess(+[](const char*) -> ULONG {
           WritePersonLines();
           DosExit(EXIT_PROCESS, 3);
         }, "");
       }, 0, 3},
      {"break key, once the routine ran", [] {
         RunProcess(+[](const char*) -> ULONG {
           DosExitList(EXLST_ADD, +[](ULONG) { DosExitList(EXLST_EXIT, nullptr); });
           WritePersonLines();
           kill(getpid(), SIGINT);
           DosSleep(60000);
           return 0;
         }, "");
       }, SIGINT, 0},
      {"second break key while the routine runs", [] {
         RunProcess(+[](const char*) -> ULONG {
           DosExitList(EXLST_ADD, EndsListAndBreaks);
           kill(getpid(), SIGINT);
           DosSleep(60000);
           return 0;
         }, "");
       }, SIGTERM, 0},
  };
  for (const Case& c : cases) {
    ChildProcess child([&c] {
      dup2(STDOUT_FILENO, STDERR_FILENO);
      c.body();
    });
    child.Finish();
    EXPECT_TRUE(c.signal != 0 ? child.Signaled(c.signal) : child.Exited(c.status))
        << c.name << ": " << child.Describe();
    EXPECT_EQ(child.Output(), PersonLines()) << c.name;
  }
}

TEST(ProcessEnd, BreakKeyRunsTheRoutineAlsoWhenStandardErrorWasWrittenBeforeTheProcessModel) {
  blockingCall = Blocking::kSleep;
  ChildProcess child([] {
    dup2(STDOUT_FILENO, STDERR_FILENO);
    WriteErrorLine("before");  // as a passed-over option is told
    AwaitErrorLines();
    RunProcess(BlockWithRoutine, "");
  });
  ASSERT_TRUE(child.WaitForOutput("ready\n")) << child.Output();
  child.Signal(SIGINT);
  child.Finish();
  EXPECT_TRUE(child.Signaled(SIGINT)) << child.Describe();
  EXPECT_EQ(child.Output(), "before\nready\nA on first reason 3\nsleep 95\n");
}

// The file a process records into: a break key that would end the process
// at once is held until the file is closed, so it always gets its header,
// and it never takes the number of a standard descriptor.
class RecordingFile : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/tonegen-held-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    filePath = dir_ + "/test.wav";
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  static std::string Contents() {
    std::ifstream file(filePath, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  }

  static std::string filePath;
  static HFILE file;
  std::string dir_;

  static void OpenFile() {
    ULONG action = 0;
    if (DosOpen(filePath.c_str(), &file, &action, 0, FILE_NORMAL,
                OPEN_ACTION_CREATE_IF_NEW | OPEN_ACTION_REPLACE_IF_EXISTS,
                OPEN_ACCESS_WRITEONLY | OPEN_SHARE_DENYREADWRITE, nullptr) != NO_ERROR) {
      _exit(98);
    }
  }
  // Finishes the file the way the recording does, slowly enough for a
  // signal to come meanwhile, then stands for a device that never closes.
  static void FinishSlowly(ULONG reason) {
    Write(Describe("closing", reason));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ULONG written = 0;
    DosWrite(file, "header", 6, &written);
    DosClose(file);
    Write("closed\n");
    std::this_thread::sleep_for(std::chrono::seconds(60));
    DosExitList(EXLST_EXIT, nullptr);
  }
  // Ends the exit list with the file still open, once a signal had time to come.
  static void FinishLeavingItOpen(ULONG reason) {
    Write(Describe("closing", reason));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ULONG written = 0;
    DosWrite(file, "header", 6, &written);
    DosExitList(EXLST_EXIT, nullptr);
  }
};

std::string RecordingFile::filePath;
HFILE RecordingFile::file = 0;

TEST_F(RecordingFile, BreakBetweenReplacingTheFileAndRegisteringTheRoutineRunsTheRoutine) {
  ChildProcess child([] {
    RunProcess(+[](const char*) -> ULONG {
      OpenFile();
      Write("opened\n");
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      DosExitList(EXLST_ADD, FinishSlowly);
      Write("registered\n");
      DosSleep(60000);
      return 0;
    }, "");
  });
  ASSERT_TRUE(child.WaitForOutput("opened\n")) << child.Output();
  child.Signal(SIGINT);
  ASSERT_TRUE(child.WaitForOutput("closed\n")) << child.Output();
  child.Signal(SIGTERM);  // the device close is cut short
  child.Finish();
  EXPECT_TRUE(child.Signaled(SIGTERM)) << child.Describe();
  EXPECT_EQ(child.Output(), "opened\nclosing on first reason 3\nclosed\n");
  EXPECT_EQ(Contents(), "header");
}

// The break key held while the file is open ends the process, whether the file
// is closed or the exit list ends with it open: a first break key that ran
// the exit list does not win over it, nor does the exit list's result code.
TEST_F(RecordingFile, BreakWhileTheRoutineFinishesTheFileEndsTheProcessOnceItIsClosed) {
  struct Case {
    const char* name;
    bool breakFirst;  // the exit list runs for a break key, else for a return
    PFNEXITLIST routine;
    const char* expected;
  };
  for (const Case& c :
       {Case{"second break key", true, FinishSlowly, "ready\nclosing on first reason 3\n"},
        Case{"break key after a return", false, FinishSlowly,
             "ready\nclosing on first reason 0\n"},
        Case{"second break key, file left open", true, FinishLeavingItOpen,
             "ready\nclosing on first reason 3\n"},
        Case{"break key after a return, file left open", false, FinishLeavingItOpen,
             "ready\nclosing on first reason 0\n"}}) {
    static bool breakFirst;
    static PFNEXITLIST routine;
    breakFirst = c.breakFirst;
    routine = c.routine;
    std::filesystem::remove(filePath);
    ChildProcess child([] {
      RunProcess(+[](const char*) -> ULONG {
        OpenFile();
        DosExitList(EXLST_ADD, routine);
        Write("ready\n");
        if (breakFirst) DosSleep(60000);
        return 1;
      }, "");
    });
    ASSERT_TRUE(child.WaitForOutput("ready\n")) << c.name << ": " << child.Output();
    if (c.breakFirst) child.Signal(SIGINT);
    ASSERT_TRUE(child.WaitForOutput("closing")) << c.name << ": " << child.Output();
    child.Signal(SIGTERM);
    child.Finish();
    EXPECT_TRUE(child.Signaled(SIGTERM)) << c.name << ": " << child.Describe();
    EXPECT_EQ(child.Output(), c.expected) << c.name;
    EXPECT_EQ(Contents(), "header") << c.name;
  }
}

// With the file open and no exit routine yet, the break key is held; DosExit
// then ends the process as the key does, on the first thread and on another.
TEST_F(RecordingFile, BreakHeldBeforeAnyRoutineEndsTheProcessAtDosExit) {
  for (const bool onFirstThread : {true, false}) {
    static bool exitOnFirst;
    exitOnFirst = onFirstThread;
    ChildProcess child([] {
      RunProcess(+[](const char*) -> ULONG {
        OpenFile();
        Write("opened\n");
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        if (exitOnFirst) DosExit(EXIT_PROCESS, 5);
        std::thread([] { DosExit(EXIT_PROCESS, 5); }).detach();
        std::this_thread::sleep_for(std::chrono::seconds(60));
        return 0;
      }, "");
    });
    const char* name = onFirstThread ? "on the first thread" : "on another thread";
    ASSERT_TRUE(child.WaitForOutput("opened\n")) << name << ": " << child.Output();
    child.Signal(SIGINT);
    child.Finish();
    EXPECT_TRUE(child.Signaled(SIGINT)) << name << ": " << child.Describe();
    EXPECT_EQ(child.Output(), "opened\n") << name;
  }
}

// With two files open, the break key is held until both are closed.
TEST_F(RecordingFile, BreakHeldWithTwoFilesOpenEndsTheProcessWhenTheLastIsClosed) {
  static std::string secondPath;
  secondPath = dir_ + "/second.wav";
  ChildProcess child([] {
    RunProcess(+[](const char*) -> ULONG {
      OpenFile();
      HFILE second = 0;
      ULONG action = 0;
      if (DosOpen(secondPath.c_str(), &second, &action, 0, FILE_NORMAL,
                  OPEN_ACTION_CREATE_IF_NEW | OPEN_ACTION_REPLACE_IF_EXISTS,
                  OPEN_ACCESS_WRITEONLY | OPEN_SHARE_DENYREADWRITE, nullptr) != NO_ERROR) {
        _exit(98);
      }
      Write("opened\n");
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      DosClose(file);
      Write("first closed\n");
      DosClose(second);
      Write("second closed\n");
      return 0;
    }, "");
  });
  ASSERT_TRUE(child.WaitForOutput("opened\n")) << child.Output();
  child.Signal(SIGINT);
  child.Finish();
  EXPECT_TRUE(child.Signaled(SIGINT)) << child.Describe();
  EXPECT_EQ(child.Output(), "opened\nfirst closed\n");
}

TEST_F(RecordingFile, NeverTakesTheNumberOfAClosedStandardDescriptor) {
  ChildProcess child([] {
    static int report;
    report = dup(STDOUT_FILENO);
    for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) close(fd);
    RunProcess(+[](const char*) -> ULONG {
      OpenFile();
      std::string text = file > 2 ? "file above 2" : "file " + std::to_string(file);
      for (int fd : {0, 1, 2}) {
        char target[64] = {};
        if (readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), target, 63) < 0) {
          std::strcpy(target, "closed");
        }
        text += std::string(", ") + target;
      }
      if (write(report, text.data(), text.size()) < 0) _exit(97);
      return 0;
    }, "");
  });
  child.Finish();
  EXPECT_TRUE(child.Exited(0)) << child.Describe();
  EXPECT_EQ(child.Output(), "file above 2, /dev/null, /dev/null, /dev/null");
}

// Stopped and continued while waiting: the wait starts over, so the time the
// process stood still never makes it time out. Ctrl-Z still stops it.
TEST(ProcessEnd, WaitStartsOverWhenTheProcessIsContinued) {
  ChildProcess child([] {
    setpgid(0, 0);  // a group of its own, which terminal stop signals may stop
    RunProcess(+[](const char*) -> ULONG {
      HEV hev = 0;
      DosCreateEventSem(nullptr, &hev, DC_SEM_SHARED, 0);
      Write("waiting\n");
      Write("wait " + std::to_string(DosWaitEventSem(hev, 2000)) + "\n");
      return 0;
    }, "");
  });
  ASSERT_TRUE(child.WaitForOutput("waiting\n")) << child.Output();
  child.Signal(SIGTSTP);
  ASSERT_TRUE(child.WaitUntilStopped()) << child.Describe();
  std::this_thread::sleep_for(std::chrono::milliseconds(2500));
  const auto continued = std::chrono::steady_clock::now();
  child.Signal(SIGCONT);
  ASSERT_TRUE(child.WaitForOutput("wait ")) << child.Output();
  const auto waited = std::chrono::steady_clock::now() - continued;
  child.Finish();
  EXPECT_TRUE(child.Exited(0)) << child.Describe();
  EXPECT_EQ(child.Output(), "waiting\nwait 640\n");
  EXPECT_GE(waited, std::chrono::milliseconds(1500)) << "the wait counted the stopped time";
}

}  // namespace
