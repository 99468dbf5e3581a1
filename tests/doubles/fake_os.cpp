// SPDX-License-Identifier: MIT
#include "doubles/fake_os.h"

#include <algorithm>

namespace {

// Stands in for the operating system in memory, so that a test can script failures and breaks and
// read back what the program did. A typical Dos* call passes through Enter, which logs it and may
// take a break, then Injected, which counts it and may fail it, and only then touches the shared
// state. Both helpers lock mutex_ themselves and it is not recursive, so a call locks it only
// after them. The end of the process is a ProcessEnded exception, which unwinds from any depth to
// Run or to the test.
std::string Hex(ULONG value) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string digits;
  // The loop body runs at least once so that 0 gives "0x0". Digits come lowest first and go in at
  // the front: 0x12 yields "2", then "12".
  do {
    digits.insert(digits.begin(), kDigits[value & 0xF]);
    value >>= 4;
  } while (value != 0);
  return "0x" + digits;
}

// Values are widened to a signed type so that a negative seek offset is logged with its sign: {10,
// -4, 2} gives "(10, -4, 2)".
std::string Args(std::initializer_list<long long> values) {
  std::string text;
  for (long long value : values) {
    if (!text.empty()) text += ", ";
    text += std::to_string(value);
  }
  return "(" + text + ")";
}

// Out-pointers may be null, and the result is then dropped. Callers passing a literal 0 name T,
// since deduction from the pointer and from an int would disagree.
template <typename T>
void SetOut(T* out, T value) {
  if (out != nullptr) *out = value;
}

}  // namespace

FakeOs::FakeOs()
    : firstThread_(std::this_thread::get_id()),
      replaced_(UseOsServices(this)),
      replacedAdditions_(UseOsAdditions(this)) {}

// Undoes the constructor in reverse order, putting back the services that were installed before.
FakeOs::~FakeOs() {
  UseOsAdditions(replacedAdditions_);
  UseOsServices(replaced_);
}

// nth counts from the start of the FakeOs's life, not from now: after three sleeps, the next one
// is number 4. A second entry for the same call and number replaces the first.
void FakeOs::FailCall(Call call, unsigned nth, APIRET code) {
  std::lock_guard lock(mutex_);
  failures_[{call, nth}] = code;
}

// Numbers refer to file writes alone, and a write failed through FailCall uses up a number too.
void FakeOs::ShortWrite(unsigned nth, ULONG bytes) {
  std::lock_guard lock(mutex_);
  shortWrites_[nth] = bytes;
}

void FakeOs::SetFile(const std::string& name, std::string contents) {
  std::lock_guard lock(mutex_);
  files_[name] = std::move(contents);
}

void FakeOs::SetRealWaitLimit(std::chrono::milliseconds limit) {
  std::lock_guard lock(mutex_);
  realWaitLimit_ = limit;
}

// A break is due once firstThreadCalls_ exceeds breakAfterCall_. After 5 calls, callsBefore = 2
// sets 7, so calls 6 and 7 pass and the 8th takes it. A wait in progress is already counted as
// call 5, so with callsBefore = 0 the limit becomes 4 and the break is due inside that wait.
void FakeOs::SimulateBreak(int signal, unsigned callsBefore) {
  {
    std::lock_guard lock(mutex_);
    breakSignal_ = signal;
    // At once: a first-thread wait in progress is cut short.
    breakAfterCall_ = firstThreadCalls_ + callsBefore - (callsBefore == 0 && firstThreadWaiting_ ? 1 : 0);
  }
  // Wakes a waiting first thread so that it looks at BreakDue again.
  changed_.notify_all();
}

ULONG FakeOs::Run(ULONG (*entry)(const char*), const char* pszArguments) {
  {
    std::lock_guard lock(mutex_);
    firstThread_ = std::this_thread::get_id();
  }
  try {
    // The entry routine runs first, as the argument; EndProcess then never returns, so this block
    // is left only by an exception.
    EndProcess(EXIT_PROCESS, entry(pszArguments));
  } catch (const ProcessEnded& ended) {
    return ended.status;
  }
}

std::string FakeOs::Console() const {
  std::lock_guard lock(mutex_);
  return console_;
}

std::optional<std::string> FakeOs::FileContents(const std::string& name) const {
  std::lock_guard lock(mutex_);
  auto file = files_.find(name);
  if (file == files_.end()) return std::nullopt;
  return file->second;
}

bool FakeOs::IsOpen(const std::string& name) const {
  std::lock_guard lock(mutex_);
  return std::any_of(openFiles_.begin(), openFiles_.end(),
                     [&](const auto& open) { return open.second.name == name; });
}

std::vector<ULONG> FakeOs::Sleeps() const {
  std::lock_guard lock(mutex_);
  return sleeps_;
}

std::vector<ULONG> FakeOs::Waits() const {
  std::lock_guard lock(mutex_);
  return waits_;
}

std::vector<std::string> FakeOs::Log() const {
  std::lock_guard lock(mutex_);
  return log_;
}

std::vector<std::string> FakeOs::OtherThreadLog() const {
  std::lock_guard lock(mutex_);
  return otherLog_;
}

// The entry is logged and counted before anything can fail, so a call that is refused or
// interrupted still shows in the log.
void FakeOs::Enter(std::string entry) {
  std::unique_lock lock(mutex_);
  bool first = std::this_thread::get_id() == firstThread_;
  (first ? log_ : otherLog_).push_back(std::move(entry));
  if (!first) return;
  ++firstThreadCalls_;
  if (!BreakDue()) return;
  // TakeBreak locks mutex_ itself and runs exit routines that make calls of their own.
  lock.unlock();
  TakeBreak();
}

APIRET FakeOs::Injected(Call call) {
  std::lock_guard lock(mutex_);
  unsigned nth = ++callCounts_[call];
  // The exact number is looked up before the catch-all 0, so it wins. With every sleep set to fail
  // and sleep 2 given NO_ERROR, only sleep 2 goes through.
  for (unsigned key : {nth, 0u}) {
    auto failure = failures_.find({call, key});
    if (failure != failures_.end()) return failure->second;
  }
  return NO_ERROR;
}

// The last term keeps a deferred break from being taken while none is held yet; DeferBreaks moves
// it to heldSignal_ instead. With one already held, a second break is due as usual.
bool FakeOs::BreakDue() const {
  return breakSignal_ != 0 && firstThreadCalls_ > breakAfterCall_ &&
         std::this_thread::get_id() == firstThread_ && !(deferring_ && heldSignal_ == 0);
}

void FakeOs::TakeBreak() {
  {
    std::lock_guard lock(mutex_);
    ULONG status = 128 + static_cast<ULONG>(breakSignal_);
    log_.push_back("break " + std::to_string(breakSignal_));
    // Cleared so that calls made by the exit routines do not take the same break again.
    breakSignal_ = 0;
    if (exitListStarted_ || exitList_.empty()) {
      // Without a routine, or while the exit list runs: the process ends at once.
      breakStatus_ = status;
      ended_ = true;
      throw ProcessEnded(status);
    }
    // Signal 2 gives status 130. Being nonzero, it outranks any result a routine later passes to
    // DosExit.
    breakStatus_ = status;
    exitListStarted_ = true;
    exitReason_ = TC_KILLPROCESS;
  }
  RunExitList();
}

// Ends only by throwing. A routine that calls DosExit or DosExitList(EXLST_EXIT) enters this loop
// again from inside itself, and the final exception unwinds all the nested levels.
void FakeOs::RunExitList() {
  for (;;) {
    PFNEXITLIST routine;
    ULONG reason;
    {
      std::lock_guard lock(mutex_);
      if (nextRoutine_ == exitList_.size()) {
        ended_ = true;
        throw ProcessEnded(breakStatus_ != 0 ? breakStatus_ : exitResult_);
      }
      // The index moves on before the routine runs, so a nested entry continues with the next
      // routine instead of repeating this one.
      routine = exitList_[nextRoutine_++];
      reason = exitReason_;
    }
    // Called without the lock, because routines make Dos* calls that take it.
    routine(reason);
  }
}

APIRET FakeOs::DosWrite(HFILE hFile, const void* pBuffer, ULONG cbWrite, ULONG* pcbActual) {
  const char* bytes = static_cast<const char*>(pBuffer);
  if (hFile == HF_STDOUT) {
    Enter("DosWrite(1, \"" + std::string(bytes, cbWrite) + "\")");
    // Zeroed before the injected failure is checked, so a failed write reports no bytes.
    SetOut<ULONG>(pcbActual, 0);
    if (APIRET rc = Injected(Call::kConsoleWrite)) return rc;
    std::lock_guard lock(mutex_);
    console_.append(bytes, cbWrite);
    SetOut(pcbActual, cbWrite);
    return NO_ERROR;
  }
  Enter("DosWrite" + Args({hFile, cbWrite}));
  SetOut<ULONG>(pcbActual, 0);
  if (APIRET rc = Injected(Call::kFileWrite)) return rc;
  std::lock_guard lock(mutex_);
  auto open = openFiles_.find(hFile);
  if (open == openFiles_.end()) return ERROR_INVALID_HANDLE;
  ULONG count = cbWrite;
  APIRET rc = NO_ERROR;
  // Injected has already counted this write, so the count is its number.
  auto shortWrite = shortWrites_.find(callCounts_[Call::kFileWrite]);
  // A limit of 20 on a 44-byte write stores 20 bytes and gives ERROR_DISK_FULL; on a 16-byte write
  // it has no effect.
  if (shortWrite != shortWrites_.end() && shortWrite->second < cbWrite) {
    count = shortWrite->second;
    rc = ERROR_DISK_FULL;
  }
  std::string& contents = files_[open->second.name];
  ULONG position = open->second.position;
  // The position may lie past the end after a seek or a cut. With 10 bytes stored, writing 4 at
  // position 12 grows the file to 16 and leaves bytes 10 and 11 zero.
  if (contents.size() < position + count) contents.resize(position + count, '\0');
  contents.replace(position, count, bytes, count);
  open->second.position = position + count;
  SetOut(pcbActual, count);
  return rc;
}

APIRET FakeOs::DosOpen(const char* pszFileName, HFILE* phf, ULONG* pulAction, ULONG /*cbFile*/,
                       ULONG /*ulAttribute*/, ULONG fsOpenFlags, ULONG fsOpenMode,
                       PVOID /*peaop2*/) {
  // A null name is logged as empty, since a std::string cannot be built from null; the open is
  // refused below.
  std::string name = pszFileName != nullptr ? pszFileName : "";
  Enter("DosOpen(\"" + name + "\", " + Hex(fsOpenFlags) + ", " + Hex(fsOpenMode) + ")");
  SetOut<HFILE>(phf, 0);
  SetOut<ULONG>(pulAction, 0);
  if (APIRET rc = Injected(Call::kOpen)) return rc;
  if (pszFileName == nullptr || (fsOpenFlags & 0x0F) != OPEN_ACTION_REPLACE_IF_EXISTS) {
    return ERROR_INVALID_PARAMETER;
  }
  std::lock_guard lock(mutex_);
  bool denyOthers = (fsOpenMode & 0x70) == OPEN_SHARE_DENYREADWRITE;
  for (const auto& [handle, open] : openFiles_) {
    // A clash needs only one side to deny sharing, the handle already open or the new one. This
    // comes before the clearing, so a refused open leaves the contents alone.
    if (open.name == name && (open.denyOthers || denyOthers)) return ERROR_SHARING_VIOLATION;
  }
  // Must be read before files_[name], which creates a missing entry.
  bool exists = files_.count(name) != 0;
  if (!exists && (fsOpenFlags & OPEN_ACTION_CREATE_IF_NEW) == 0) return ERROR_FILE_NOT_FOUND;
  files_[name].clear();
  HFILE handle = nextFile_++;
  openFiles_[handle] = OpenFile{name, 0, denyOthers};
  SetOut(phf, handle);
  SetOut(pulAction, exists ? FILE_TRUNCATED : FILE_CREATED);
  return NO_ERROR;
}

APIRET FakeOs::DosSetFilePtr(HFILE hFile, LONG ib, ULONG method, ULONG* pibActual) {
  Enter("DosSetFilePtr" + Args({hFile, ib, method}));
  SetOut<ULONG>(pibActual, 0);
  if (APIRET rc = Injected(Call::kSetFilePtr)) return rc;
  std::lock_guard lock(mutex_);
  auto open = openFiles_.find(hFile);
  if (open == openFiles_.end()) return ERROR_INVALID_HANDLE;
  // Signed 64-bit arithmetic lets a negative offset work: FILE_END on 100 bytes with -4 gives 96.
  // An origin of -1 marks an unknown method.
  long long origin = method == FILE_BEGIN     ? 0
                     : method == FILE_CURRENT ? open->second.position
                     : method == FILE_END     ? static_cast<long long>(files_[open->second.name].size())
                                              : -1;
  long long position = origin + ib;
  // Seeking past the end is allowed and does not grow the file; a refused seek leaves the position
  // where it was.
  if (origin < 0 || position < 0 || position > 0xFFFFFFFFLL) return ERROR_INVALID_PARAMETER;
  open->second.position = static_cast<ULONG>(position);
  SetOut(pibActual, open->second.position);
  return NO_ERROR;
}

APIRET FakeOs::WriteInPlace(HFILE hFile, ULONG ibOffset, const void* pBuffer, ULONG cbWrite,
                          ULONG* pcbActual) {
  Enter("WriteInPlace" + Args({hFile, ibOffset, cbWrite}));
  SetOut<ULONG>(pcbActual, 0);
  if (APIRET rc = Injected(Call::kWriteInPlace)) return rc;
  std::lock_guard lock(mutex_);
  auto open = openFiles_.find(hFile);
  if (open == openFiles_.end()) return ERROR_INVALID_HANDLE;
  std::string& contents = files_[open->second.name];
  // Added as size_t, so that where it is wider than ULONG a large offset plus count does not wrap.
  const std::size_t cbEnd = std::size_t{ibOffset} + cbWrite;
  if (contents.size() < cbEnd) contents.resize(cbEnd, '\0');
  contents.replace(ibOffset, cbWrite, static_cast<const char*>(pBuffer), cbWrite);
  SetOut(pcbActual, cbWrite);
  return NO_ERROR;
}

APIRET FakeOs::ResizeFile(HFILE hFile, ULONG cbSize) {
  Enter("ResizeFile" + Args({hFile, cbSize}));
  if (APIRET rc = Injected(Call::kResizeFile)) return rc;
  std::lock_guard lock(mutex_);
  auto open = openFiles_.find(hFile);
  if (open == openFiles_.end()) return ERROR_INVALID_HANDLE;
  // Handle positions stay put, so after a cut the next DosWrite may start beyond the end and fill
  // the gap with zeros.
  files_[open->second.name].resize(cbSize, '\0');
  return NO_ERROR;
}

void FakeOs::MarkStream(const std::string& name) {
  std::lock_guard lock(mutex_);
  streams_.insert(name);
}

// Neither logged nor counted, so asking does not shift the numbering of breaks. The mark goes by
// name and may be set before the file is opened.
bool FakeOs::IsStream(HFILE hFile) {
  std::lock_guard lock(mutex_);
  auto open = openFiles_.find(hFile);
  return open != openFiles_.end() && streams_.contains(open->second.name);
}

APIRET FakeOs::FlushToDisk(HFILE hFile) {
  Enter("FlushToDisk" + Args({hFile}));
  if (APIRET rc = Injected(Call::kFlushToDisk)) return rc;
  std::lock_guard lock(mutex_);
  return openFiles_.count(hFile) != 0 ? NO_ERROR : ERROR_INVALID_HANDLE;
}

APIRET FakeOs::DosClose(HFILE hFile) {
  Enter("DosClose" + Args({hFile}));
  if (APIRET rc = Injected(Call::kClose)) return rc;
  std::lock_guard lock(mutex_);
  // Erasing the handle also lifts its sharing denial, while the contents stay in files_ for
  // FileContents and later opens.
  return openFiles_.erase(hFile) != 0 ? NO_ERROR : ERROR_INVALID_HANDLE;
}

APIRET FakeOs::DosCreateEventSem(const char* pszName, HEV* phev, ULONG flAttr, ULONG fState) {
  Enter("DosCreateEventSem" + Args({flAttr, fState}));
  SetOut<HEV>(phev, 0);
  if (APIRET rc = Injected(Call::kCreateEventSem)) return rc;
  // Only unnamed semaphores are supported.
  if (pszName != nullptr || phev == nullptr) return ERROR_INVALID_PARAMETER;
  std::lock_guard lock(mutex_);
  HEV handle = nextEventSem_++;
  postCounts_[handle] = fState != 0 ? 1 : 0;
  *phev = handle;
  return NO_ERROR;
}

APIRET FakeOs::DosPostEventSem(HEV hev) {
  Enter("DosPostEventSem" + Args({hev}));
  if (APIRET rc = Injected(Call::kPostEventSem)) return rc;
  {
    std::lock_guard lock(mutex_);
    auto sem = postCounts_.find(hev);
    if (sem == postCounts_.end()) return ERROR_INVALID_HANDLE;
    ++sem->second;
  }
  // All semaphores share one condition variable, so every waiter is woken and checks its own
  // handle.
  changed_.notify_all();
  return NO_ERROR;
}

APIRET FakeOs::DosResetEventSem(HEV hev, ULONG* pulPostCt) {
  Enter("DosResetEventSem" + Args({hev}));
  SetOut<ULONG>(pulPostCt, 0);
  if (APIRET rc = Injected(Call::kResetEventSem)) return rc;
  std::lock_guard lock(mutex_);
  auto sem = postCounts_.find(hev);
  if (sem == postCounts_.end()) return ERROR_INVALID_HANDLE;
  // Reports the posts since the last reset: after three posts this gives 3, and a second reset
  // gives 0.
  SetOut(pulPostCt, sem->second);
  sem->second = 0;
  return NO_ERROR;
}

// A successful wait does not use up the post; the semaphore stays posted until it is reset.
APIRET FakeOs::DosWaitEventSem(HEV hev, ULONG ulTimeout) {
  Enter("DosWaitEventSem" + Args({hev, ulTimeout}));
  if (APIRET rc = Injected(Call::kWaitEventSem)) return rc;
  std::unique_lock lock(mutex_);
  waits_.push_back(ulTimeout);
  // A time-out of 2000 ms really waits at most 200 by default, while 0 only polls. waits_ keeps
  // the value asked for.
  auto limit = std::min<std::chrono::milliseconds>(realWaitLimit_, std::chrono::milliseconds(ulTimeout));
  // A vanished handle counts as posted so that closing it ends the wait; the check after the wait
  // then gives ERROR_INVALID_HANDLE.
  auto posted = [&] {
    auto sem = postCounts_.find(hev);
    return sem == postCounts_.end() || sem->second > 0;
  };
  bool first = std::this_thread::get_id() == firstThread_;
  if (first) firstThreadWaiting_ = true;
  changed_.wait_for(lock, limit, [&] { return posted() || BreakDue(); });
  if (first) firstThreadWaiting_ = false;
  // A post wins over a break that is due at the same time; the break stays pending for the next
  // first-thread call.
  if (!posted() && BreakDue()) {
    lock.unlock();
    TakeBreak();
  }
  if (postCounts_.count(hev) == 0) return ERROR_INVALID_HANDLE;
  return posted() ? NO_ERROR : ERROR_TIMEOUT;
}

APIRET FakeOs::DosCloseEventSem(HEV hev) {
  Enter("DosCloseEventSem" + Args({hev}));
  if (APIRET rc = Injected(Call::kCloseEventSem)) return rc;
  {
    std::lock_guard lock(mutex_);
    if (postCounts_.erase(hev) == 0) return ERROR_INVALID_HANDLE;
  }
  changed_.notify_all();
  return NO_ERROR;
}

APIRET FakeOs::DosSleep(ULONG msec) {
  Enter("DosSleep" + Args({msec}));
  if (APIRET rc = Injected(Call::kSleep)) return rc;
  std::lock_guard lock(mutex_);
  sleeps_.push_back(msec);
  return NO_ERROR;
}

APIRET FakeOs::DosExitList(ULONG ulOrderCode, PFNEXITLIST pfn) {
  Enter("DosExitList" + Args({ulOrderCode}));
  if (APIRET rc = Injected(Call::kExitList)) return rc;
  std::unique_lock lock(mutex_);
  // Refused once the exit list has started, so the list cannot grow while RunExitList walks it.
  if (ulOrderCode == EXLST_ADD && pfn != nullptr && !exitListStarted_) {
    exitList_.push_back(pfn);
    return NO_ERROR;
  }
  if (ulOrderCode == EXLST_EXIT && pfn == nullptr && exitListStarted_ && !ended_) {
    // RunExitList takes the lock itself and never returns, so the error below is reached only by
    // refused requests.
    lock.unlock();
    RunExitList();
  }
  return ERROR_INVALID_PARAMETER;
}

void FakeOs::DosExit(ULONG ulAction, ULONG ulResult) { EndProcess(ulAction, ulResult); }

void FakeOs::EndProcess(ULONG ulAction, ULONG ulResult) {
  Enter("DosExit" + Args({ulAction, ulResult}));
  {
    std::lock_guard lock(mutex_);
    // Once the process has ended, a further exit repeats the final status and runs no routine.
    if (ended_) throw ProcessEnded(breakStatus_ != 0 ? breakStatus_ : exitResult_);
    exitResult_ = ulResult;
    exitListStarted_ = true;  // from inside a routine: that routine is done
  }
  // Picks up at nextRoutine_, so an exit from inside a routine goes on with those not yet run.
  RunExitList();
}

APIRET FakeOs::DeferBreaks(BreakDeferral action, ULONG* signal) {
  // Enter still sees the old state, so a break due at the deferring call itself is taken, not
  // held.
  Enter(std::string("DeferBreaks(") +
        (action == BreakDeferral::kDefer   ? "defer"
         : action == BreakDeferral::kQuery ? "query"
                                           : "release") +
        ")");
  std::lock_guard lock(mutex_);
  // A break that became due while deferred is held now.
  if (deferring_ && heldSignal_ == 0 && breakSignal_ != 0 && firstThreadCalls_ > breakAfterCall_) {
    heldSignal_ = std::exchange(breakSignal_, 0);
    log_.push_back("break " + std::to_string(heldSignal_) + " held");
  }
  *signal = static_cast<ULONG>(heldSignal_);
  if (action == BreakDeferral::kDefer) deferring_ = true;
  if (action == BreakDeferral::kRelease) {
    deferring_ = false;
    if (heldSignal_ != 0) {
      breakSignal_ = std::exchange(heldSignal_, 0);
      // The releasing call returns normally and reports the signal; the count now equals the
      // limit, so the next first-thread call exceeds it and takes the break.
      breakAfterCall_ = firstThreadCalls_;
    }
  }
  return NO_ERROR;
}
