// SPDX-License-Identifier: MIT
// The double the program's tests run on: it must end the process the way the
// real one does, or those tests prove nothing.
#include "doubles/fake_os.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

using ::testing::ElementsAre;

// Global because Routine, a plain function with no context argument, has nowhere else to record
// what it was given; SetUp empties it so one test's reasons don't show up in the next.
std::vector<ULONG> routineReasons;

void WriteText(const char* text) {
  ULONG written = 0;
  DosWrite(HF_STDOUT, text, static_cast<ULONG>(std::char_traits<char>::length(text)), &written);
}

// Ends itself with EXLST_EXIT, a call that must not come back. The last write is the probe for
// that: if the double returned, its text would follow "stopped." on the console and the exact
// comparisons would fail.
void Routine(ULONG reason) {
  routineReasons.push_back(reason);
  WriteText("stopped.\r\n");
  DosExitList(EXLST_EXIT, nullptr);
  WriteText("after EXLST_EXIT\r\n");
}

// Makes two system calls, so a break can be aimed at either, counted from zero: 0 is DosExitList,
// 1 is DosSleep. The 7 shows up as the result only when nothing cuts the sleep short.
ULONG RegistersAndSleeps(const char*) {
  DosExitList(EXLST_ADD, Routine);
  DosSleep(3000);
  return 7;
}

ULONG SleepsWithoutRoutine(const char*) {
  DosSleep(3000);
  return 7;
}

class FakeOsTest : public ::testing::Test {
 protected:
  void SetUp() override { routineReasons.clear(); }
  FakeOs os;
};

TEST_F(FakeOsTest, ReturnRunsTheExitRoutineOnceWithTheResultCode) {
  EXPECT_EQ(os.Run(RegistersAndSleeps, ""), 7u);
  EXPECT_THAT(routineReasons, ElementsAre(TC_EXIT));
  EXPECT_EQ(os.Console(), "stopped.\r\n");
  EXPECT_THAT(os.Sleeps(), ElementsAre(3000u));
  // The body merely returns, yet the log must hold a DosExit carrying its 7, and the routine's own
  // calls come after that entry.
  EXPECT_THAT(os.Log(), ElementsAre("DosExitList(1)", "DosSleep(3000)", "DosExit(1, 7)",
                                    "DosWrite(1, \"stopped.\r\n\")", "DosExitList(3)"));
}

TEST_F(FakeOsTest, BreakRunsTheExitRoutineAtTheChosenCallAndEndsAsTheSignal) {
  os.SimulateBreak(15, 1);  // DosExitList runs, the sleep takes the break
  // 128 plus the signal number: 128 + 15 = 143. The body's 7 is lost, as the sleep never returns.
  EXPECT_EQ(os.Run(RegistersAndSleeps, ""), 143u);
  EXPECT_THAT(routineReasons, ElementsAre(TC_KILLPROCESS));
  // The interrupted sleep is logged as a call but doesn't count as time slept.
  EXPECT_THAT(os.Sleeps(), ElementsAre());
  EXPECT_THAT(os.Log(), ElementsAre("DosExitList(1)", "DosSleep(3000)", "break 15",
                                    "DosWrite(1, \"stopped.\r\n\")", "DosExitList(3)"));
}

TEST_F(FakeOsTest, BreakWithoutRoutineEndsAtOnce) {
  os.SimulateBreak(2);
  EXPECT_EQ(os.Run(SleepsWithoutRoutine, ""), 130u);
  EXPECT_EQ(os.Console(), "");
}

// An exit routine receives only a reason code, so it reaches the fixture's double through this
// pointer. Set it before Run; it is valid only as long as that fixture.
FakeOs* current = nullptr;

void RoutineInterruptedByBreak(ULONG) {
  WriteText("closing\r\n");
  current->SimulateBreak(1);
  WriteText("stopped.\r\n");
  DosExitList(EXLST_EXIT, nullptr);
}

TEST_F(FakeOsTest, BreakDuringTheRoutineEndsBeforeItFinishes) {
  current = &os;
  // The plus turns the lambda into a plain function pointer, which works only while it captures
  // nothing; what it shares with the test has to be global.
  EXPECT_EQ(os.Run(+[](const char*) -> ULONG {
              DosExitList(EXLST_ADD, RoutineInterruptedByBreak);
              return 0;
            }, ""),
            129u);
  EXPECT_EQ(os.Console(), "closing\r\n");
}

TEST_F(FakeOsTest, WaitReturnsAtOnceWhenPostedAndTimesOutAfterAShortRealWait) {
  HEV hev = 0;
  ASSERT_EQ(DosCreateEventSem(nullptr, &hev, DC_SEM_SHARED, 0), NO_ERROR);
  // The program asks for 2000 ms, but the real wait ends after 20 ms, so the time-out is tested
  // quickly while Waits() still reports the 2000 requested.
  os.SetRealWaitLimit(std::chrono::milliseconds(20));
  EXPECT_EQ(DosWaitEventSem(hev, 2000), ERROR_TIMEOUT);
  std::thread mixer([hev] {
    DosPostEventSem(hev);
    DosPostEventSem(hev);
  });
  // Joining first guarantees both posts are in before the next wait, which must then succeed at
  // once.
  mixer.join();
  EXPECT_EQ(DosWaitEventSem(hev, 2000), NO_ERROR);
  ULONG posts = 99;
  EXPECT_EQ(DosResetEventSem(hev, &posts), NO_ERROR);
  // Both posts are still counted after the successful wait; the reset is what reports them,
  // overwriting the 99.
  EXPECT_EQ(posts, 2u);
  EXPECT_THAT(os.Waits(), ElementsAre(2000u, 2000u));
  EXPECT_THAT(os.OtherThreadLog(), ElementsAre("DosPostEventSem(1000)", "DosPostEventSem(1000)"));
  EXPECT_EQ(DosCloseEventSem(hev), NO_ERROR);
  EXPECT_EQ(DosPostEventSem(hev), ERROR_INVALID_HANDLE);
  EXPECT_EQ(DosResetEventSem(hev, &posts), ERROR_INVALID_HANDLE);
  EXPECT_EQ(DosWaitEventSem(hev, 2000), ERROR_INVALID_HANDLE);
  EXPECT_EQ(DosCloseEventSem(hev), ERROR_INVALID_HANDLE);
}

TEST_F(FakeOsTest, PostFromAnotherThreadEndsAWaitInProgress) {
  HEV hev = 0;
  DosCreateEventSem(nullptr, &hev, DC_SEM_SHARED, 0);
  // Far longer than the 10 ms before the post, so NO_ERROR can only come from the post and not
  // from the limit running out.
  os.SetRealWaitLimit(std::chrono::seconds(30));
  std::thread mixer([hev] {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    DosPostEventSem(hev);
  });
  EXPECT_EQ(DosWaitEventSem(hev, 2000), NO_ERROR);
  mixer.join();
}

HEV waitedOn = 0;

TEST_F(FakeOsTest, BreakFromAnotherThreadCutsAWaitShort) {
  os.SetRealWaitLimit(std::chrono::seconds(30));
  std::thread breaker([this] {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    os.SimulateBreak(2);
  });
  ULONG status = os.Run(+[](const char*) -> ULONG {
    DosCreateEventSem(nullptr, &waitedOn, DC_SEM_SHARED, 0);
    DosExitList(EXLST_ADD, Routine);
    DosWaitEventSem(waitedOn, 2000);
    WriteText("after the wait\r\n");
    return 0;
  }, "");
  breaker.join();
  EXPECT_EQ(status, 130u);
  EXPECT_EQ(os.Console(), "stopped.\r\n");
}

TEST_F(FakeOsTest, FilesAreCreatedReplacedAndRewrittenInMemory) {
  os.SetFile("test.wav", "old contents");
  HFILE hf = 0;
  ULONG action = 0;
  ASSERT_EQ(DosOpen("test.wav", &hf, &action, 0, FILE_NORMAL, 0x12, 0x0191, nullptr), NO_ERROR);
  EXPECT_EQ(action, FILE_TRUNCATED);
  ULONG written = 0;
  EXPECT_EQ(DosWrite(hf, "headerdata", 10, &written), NO_ERROR);
  ULONG position = 99;
  // Going back to the start overwrites in place without shortening: six of the ten bytes change,
  // giving "HEADERdata".
  EXPECT_EQ(DosSetFilePtr(hf, 0, FILE_BEGIN, &position), NO_ERROR);
  EXPECT_EQ(position, 0u);
  EXPECT_EQ(DosWrite(hf, "HEADER", 6, &written), NO_ERROR);
  HFILE second = 0;
  EXPECT_EQ(DosOpen("test.wav", &second, &action, 0, FILE_NORMAL, 0x12, 0x0191, nullptr),
            ERROR_SHARING_VIOLATION);
  EXPECT_TRUE(os.IsOpen("test.wav"));
  EXPECT_EQ(FlushToDisk(hf), NO_ERROR);
  EXPECT_EQ(DosClose(hf), NO_ERROR);
  EXPECT_FALSE(os.IsOpen("test.wav"));
  EXPECT_EQ(FlushToDisk(hf), ERROR_INVALID_HANDLE);
  EXPECT_EQ(DosClose(hf), ERROR_INVALID_HANDLE);
  EXPECT_EQ(os.FileContents("test.wav"), "HEADERdata");
  EXPECT_EQ(os.FileContents("other.wav"), std::nullopt);
}

TEST_F(FakeOsTest, InjectedFailuresHitTheChosenCall) {
  // File writes are counted from one, apart from the open: "first" passes, "second" fails and
  // stores nothing, and "third" stores four of its five bytes, leaving "firstthir".
  os.FailCall(FakeOs::Call::kFileWrite, 2, ERROR_ACCESS_DENIED);
  os.ShortWrite(3, 4);
  os.FailCall(FakeOs::Call::kConsoleWrite, 0, ERROR_INVALID_HANDLE);
  HFILE hf = 0;
  ULONG action = 0;
  ASSERT_EQ(DosOpen("test.wav", &hf, &action, 0, FILE_NORMAL, 0x12, 0x0191, nullptr), NO_ERROR);
  EXPECT_EQ(action, FILE_CREATED);
  ULONG written = 99;
  EXPECT_EQ(DosWrite(hf, "first", 5, &written), NO_ERROR);
  EXPECT_EQ(DosWrite(hf, "second", 6, &written), ERROR_ACCESS_DENIED);
  EXPECT_EQ(written, 0u);
  EXPECT_EQ(DosWrite(hf, "third", 5, &written), ERROR_DISK_FULL);
  EXPECT_EQ(written, 4u);
  EXPECT_EQ(DosWrite(HF_STDOUT, "lost\r\n", 6, &written), ERROR_INVALID_HANDLE);
  EXPECT_EQ(os.FileContents("test.wav"), "firstthir");
  EXPECT_EQ(os.Console(), "");
}

}  // namespace
