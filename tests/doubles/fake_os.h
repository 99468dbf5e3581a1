// SPDX-License-Identifier: MIT
#pragma once
// FakeOs: the operating-system services the program's unit tests run on.
//
// Constructing a FakeOs routes every Dos* call and every call of
// os_additions.h to it (UseOsServices, UseOsAdditions); the destructor routes
// them back to the real services. Use one at a time.
//
// Threads. The first thread is the one that constructed the FakeOs (Run makes
// its caller the first thread). Every call is safe from any thread; the
// scripted mixer posts the semaphore from its own. Calls from other threads
// go to OtherThreadLog() and never take a simulated break.
//
// Console. Every byte written to handle 1 is kept in Console().
//
// Files. In memory, by name. DosOpen creates a missing file when the open
// flags say OPEN_ACTION_CREATE_IF_NEW (else 2), empties an existing one when
// they say OPEN_ACTION_REPLACE_IF_EXISTS (other actions give 87), and
// refuses with 32 while another handle with OPEN_SHARE_DENYREADWRITE holds
// the file. Writes go to the handle's position and move it; handles start
// at 10. WriteInPlace writes at its offset and leaves the position alone;
// ResizeFile cuts the file or extends it with zeros; FlushToDisk has nothing
// to write through but is logged in its place among the writes. A call on a
// handle that is not open gives 6.
//
// Failures. FailCall(call, n, code) makes the n-th call of that kind (counted
// from 1 over the FakeOs's life, all threads) return `code` and do nothing
// else; n = 0 makes every call of that kind fail. Out-parameters of a failed
// call are set to 0. ShortWrite(n, bytes) makes the n-th file write store only
// its first `bytes` bytes, report that count and return 112.
//
// Event semaphores. Real counting semaphores; handles start at 1000 and are
// never reused, so post, reset, wait and close on a closed handle give 6.
//
// Clock. Nothing really waits long: DosSleep records its milliseconds and
// returns at once. DosWaitEventSem records its time-out, returns 0 at once
// when posts are pending, and otherwise waits for a post for at most the
// real wait limit (default 200 ms, or the time-out if shorter) before it
// gives 640.
//
// Exit list and process end. DosExitList(EXLST_ADD, pfn) registers pfn;
// DosExit runs the registered routines once, in order, on the calling thread,
// and then throws ProcessEnded with the process status. DosExitList(EXLST_EXIT)
// from inside a routine ends that routine (the next one runs, or ProcessEnded
// is thrown). DosExit from inside a routine does the same and sets the status.
// SimulateBreak(signal) makes a first-thread call take a break key like the
// real process does: with a routine registered, the exit list runs there
// with reason TC_KILLPROCESS and the status is 128 + signal; without one,
// or while the exit list runs, ProcessEnded(128 + signal) is thrown at once.
// A first-thread wait in progress when the break becomes due is cut short
// the same way. After DeferBreaks(BreakDeferral::kDefer) a break that becomes
// due is not taken: a later kQuery finds it held ("break 2 held" in the log);
// a second break is taken as above, and kRelease makes a held break due at
// the next first-thread call.
//
// Log. Each call, in order, as one line:
//   DosWrite(1, "started.\r\n")   console write, its bytes verbatim
//   DosWrite(10, 44)              file write: handle, byte count
//   DosOpen("test.wav", 0x12, 0x191)
//   DosSetFilePtr(10, 0, 0)       handle, offset, method
//   WriteInPlace(10, 40, 4)       handle, offset, byte count
//   ResizeFile(10, 344)           handle, size
//   FlushToDisk(10)
//   DosClose(10)
//   DosCreateEventSem(1, 0)       attributes, initial state
//   DosPostEventSem(1000)   DosResetEventSem(1000)   DosCloseEventSem(1000)
//   DosWaitEventSem(1000, 2000)   handle, time-out
//   DosSleep(3000)
//   DosExitList(1)                order code
//   DosExit(1, 0)                 action, result code
//   DeferBreaks(query)            defer, query or release
//   break 2                       a simulated break taking effect
#include <chrono>
#include <condition_variable>
#include <exception>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/os_additions.h"
#include "platform/os_services.h"

// Thrown where the process would end; `status` is its exit status.
struct ProcessEnded : std::exception {
  explicit ProcessEnded(ULONG status) : status(status) {}
  const char* what() const noexcept override { return "process ended"; }
  ULONG status;
};

class FakeOs : public OsServices, public OsAdditions {
 public:
  enum class Call {
    kConsoleWrite,
    kFileWrite,
    kOpen,
    kSetFilePtr,
    kClose,
    kCreateEventSem,
    kPostEventSem,
    kResetEventSem,
    kWaitEventSem,
    kCloseEventSem,
    kSleep,
    kExitList,
    kWriteInPlace,
    kResizeFile,
    kFlushToDisk,
  };

  FakeOs();
  ~FakeOs() override;
  FakeOs(const FakeOs&) = delete;
  FakeOs& operator=(const FakeOs&) = delete;

  // Set-up (any time, from any thread).
  void FailCall(Call call, unsigned nth, APIRET code);
  void ShortWrite(unsigned nth, ULONG bytes);
  void SetFile(const std::string& name, std::string contents);
  // The file of that name, once open, cannot seek, as a pipe (IsStream);
  // the calls on it still act as on a file, so that the test sees them.
  void MarkStream(const std::string& name);
  void SetRealWaitLimit(std::chrono::milliseconds limit);
  // The break is taken at the entry of the first-thread call that follows
  // `callsBefore` more calls; with 0 a first-thread wait in progress takes it.
  void SimulateBreak(int signal, unsigned callsBefore = 0);

  // Runs `entry` on the calling thread as the process's entry routine, then
  // DosExit with its result; returns the status the process ended with.
  ULONG Run(ULONG (*entry)(const char*), const char* pszArguments);

  // Results.
  std::string Console() const;
  std::optional<std::string> FileContents(const std::string& name) const;
  bool IsOpen(const std::string& name) const;
  std::vector<ULONG> Sleeps() const;
  std::vector<ULONG> Waits() const;
  std::vector<std::string> Log() const;
  std::vector<std::string> OtherThreadLog() const;

  APIRET DosWrite(HFILE hFile, const void* pBuffer, ULONG cbWrite, ULONG* pcbActual) override;
  APIRET DosOpen(const char* pszFileName, HFILE* phf, ULONG* pulAction, ULONG cbFile,
                 ULONG ulAttribute, ULONG fsOpenFlags, ULONG fsOpenMode, PVOID peaop2) override;
  APIRET DosSetFilePtr(HFILE hFile, LONG ib, ULONG method, ULONG* pibActual) override;
  APIRET WriteInPlace(HFILE hFile, ULONG ibOffset, const void* pBuffer, ULONG cbWrite,
                    ULONG* pcbActual) override;
  APIRET ResizeFile(HFILE hFile, ULONG cbSize) override;
  APIRET FlushToDisk(HFILE hFile) override;
  bool IsStream(HFILE hFile) override;
  APIRET DosClose(HFILE hFile) override;
  APIRET DosCreateEventSem(const char* pszName, HEV* phev, ULONG flAttr, ULONG fState) override;
  APIRET DosPostEventSem(HEV hev) override;
  APIRET DosResetEventSem(HEV hev, ULONG* pulPostCt) override;
  APIRET DosWaitEventSem(HEV hev, ULONG ulTimeout) override;
  APIRET DosCloseEventSem(HEV hev) override;
  APIRET DosSleep(ULONG msec) override;
  APIRET DosExitList(ULONG ulOrderCode, PFNEXITLIST pfn) override;
  [[noreturn]] void DosExit(ULONG ulAction, ULONG ulResult) override;
  APIRET DeferBreaks(BreakDeferral action, ULONG* signal) override;

 private:
  struct OpenFile {
    std::string name;
    ULONG position = 0;
    bool denyOthers = false;
  };

  // Logs a call and takes a break that is due on the first thread.
  void Enter(std::string entry);
  // Counts a call of its kind; gives the code injected for it, or 0.
  APIRET Injected(Call call);
  bool BreakDue() const;  // with mutex_ held
  [[noreturn]] void EndProcess(ULONG ulAction, ULONG ulResult);  // DosExit
  [[noreturn]] void TakeBreak();
  [[noreturn]] void RunExitList();

  mutable std::mutex mutex_;
  std::condition_variable changed_;  // a post, a close or a break
  std::thread::id firstThread_;
  OsServices* const replaced_;  // put back when this one goes
  OsAdditions* const replacedAdditions_;
  std::vector<std::string> log_;
  std::vector<std::string> otherLog_;
  std::map<Call, unsigned> callCounts_;
  std::map<std::pair<Call, unsigned>, APIRET> failures_;  // nth 0: every call
  std::map<unsigned, ULONG> shortWrites_;

  std::string console_;
  std::map<std::string, std::string> files_;
  std::set<std::string> streams_;
  std::map<HFILE, OpenFile> openFiles_;
  HFILE nextFile_ = 10;

  std::map<HEV, ULONG> postCounts_;
  HEV nextEventSem_ = 1000;

  std::chrono::milliseconds realWaitLimit_{200};
  std::vector<ULONG> sleeps_;
  std::vector<ULONG> waits_;

  int breakSignal_ = 0;  // 0: no break pending
  unsigned long long firstThreadCalls_ = 0;
  unsigned long long breakAfterCall_ = 0;  // the break is due once this many calls have run
  bool firstThreadWaiting_ = false;
  bool deferring_ = false;  // DeferBreaks: a due break is held, not taken
  int heldSignal_ = 0;      // the break held, 0 if none

  std::vector<PFNEXITLIST> exitList_;
  std::size_t nextRoutine_ = 0;
  bool exitListStarted_ = false;
  ULONG exitReason_ = TC_EXIT;
  ULONG exitResult_ = 0;
  ULONG breakStatus_ = 0;  // 128 + signal once a break started the exit list
  bool ended_ = false;
};
