// Random numbers, interlocked counters, mutexes, events, critical sections,
// the tick count, sleeping, the last error, debug output and the time of day.
#include "kernel/clock_internal.h"
#include "kernel/files_internal.h"
#include <vt/ext.h>
#include "kernel/handles.h"

#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <map>
#include <mutex>
#include <string>
#include <thread>

// ---- the last error ----

namespace {
// Each thread has its own copy, so a call that fails on one thread cannot change the code another
// thread is about to read.
thread_local DWORD lastError = ERROR_SUCCESS;
}

DWORD GetLastError() { return lastError; }

void SetLastError(DWORD error) { lastError = error; }

// ---- random numbers ----
// One generator for the system's code in the whole process, as the
// handheld's runtime had; the host's rand is left alone.

namespace {
// A run that never calls VtSrand starts from 1 and so gets the same sequence each time: the state
// becomes 2745024 and the first VtRand returns 41.
std::atomic<uint32_t> randState{1};
}

extern "C" {

int VtRand(void) noexcept {
  uint32_t old = randState.load(std::memory_order_relaxed);
  uint32_t next;
  // A failed exchange loads the current state into old, so the retry computes from that and no
  // step of the sequence is lost between threads. Relaxed order is enough, because the state
  // guards no other data.
  do {
    next = old * 214013u + 2531011u;
  } while (!randState.compare_exchange_weak(old, next, std::memory_order_relaxed));
  // Bits 16 to 30 of the new state, so the result lies within 0 to 32767.
  return static_cast<int>((next >> 16) & 0x7FFF);
}

void VtSrand(unsigned int seed) noexcept { randState.store(seed, std::memory_order_relaxed); }

}  // extern "C"

// ---- interlocked counters ----

LONG InterlockedIncrement(LONG volatile* p) { return __atomic_add_fetch(p, 1, __ATOMIC_SEQ_CST); }

LONG InterlockedDecrement(LONG volatile* p) { return __atomic_sub_fetch(p, 1, __ATOMIC_SEQ_CST); }

// Returns the value before the exchange, where the increment and decrement return the new one.
LONG InterlockedExchange(LONG volatile* p, LONG v) { return __atomic_exchange_n(p, v, __ATOMIC_SEQ_CST); }

// Returns the value before the addition: with 5 at p and v 3 it returns 5 and leaves 8.
LONG InterlockedExchangeAdd(LONG volatile* p, LONG v) { return __atomic_fetch_add(p, v, __ATOMIC_SEQ_CST); }

LONG InterlockedCompareExchange(LONG volatile* p, LONG exchange, LONG comparand) {
  // When the values differ, the builtin writes the one it found into comparand; when they match,
  // comparand already equals it. Either way the caller gets the old value, and knows the exchange
  // happened if that equals what it passed.
  __atomic_compare_exchange_n(p, &comparand, exchange, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
  return comparand;  // the value found
}

PVOID InterlockedExchangePointer(PVOID volatile* p, PVOID v) { return __atomic_exchange_n(p, v, __ATOMIC_SEQ_CST); }

PVOID InterlockedCompareExchangePointer(PVOID volatile* p, PVOID exchange, PVOID comparand) {
  __atomic_compare_exchange_n(p, &comparand, exchange, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
  return comparand;
}

// ---- mutexes and events ----

namespace {

using Clock = std::chrono::steady_clock;

// Waits on cv until ready() holds or the time is up; TRUE when it holds.
template <class Ready>
bool WaitFor(std::condition_variable& cv, std::unique_lock<std::mutex>& lock, DWORD milliseconds, Ready ready) {
  // INFINITE is the largest DWORD, which as a count of milliseconds would end the wait after about
  // 49 days.
  if (milliseconds == INFINITE) {
    cv.wait(lock, ready);
    return true;
  }
  // The deadline is fixed once, so a wakeup that finds ready() false does not lengthen the wait.
  // With 0 milliseconds this only tests ready().
  return cv.wait_until(lock, Clock::now() + std::chrono::milliseconds(milliseconds), ready);
}

// Ownership is the pair owner_ and count_, not a held std::mutex: lock_ guards the fields only for
// the length of a call. While the mutex is free, owner_ and count_ are both 0.
class MutexObject final : public vt::HandleObject {
 public:
  explicit MutexObject(bool initialOwner) {
    if (initialOwner) owner_ = GetCurrentThreadId(), count_ = 1;
  }

  DWORD Wait(DWORD milliseconds) override {
    DWORD self = GetCurrentThreadId();
    std::unique_lock<std::mutex> lock(lock_);
    // The owner gets in again without waiting, whatever the timeout, and must call Release once
    // for each successful Wait.
    if (owner_ == self) {
      ++count_;
      return WAIT_OBJECT_0;
    }
    ++waiting_;
    // The wait gives up lock_ while the thread sleeps, so Release can get in. waiting_ changes
    // only under lock_, so Release sees each thread that sleeps here.
    const bool got = WaitFor(free_, lock, milliseconds, [this] { return owner_ == 0; });
    --waiting_;
    if (!got) return WAIT_TIMEOUT;
    owner_ = self;
    count_ = 1;
    return WAIT_OBJECT_0;
  }

  BOOL Release() {
    std::lock_guard<std::mutex> lock(lock_);
    // This also refuses a mutex that is free, since no thread has the id 0.
    if (owner_ != GetCurrentThreadId()) {
      SetLastError(ERROR_NOT_OWNER);
      return FALSE;
    }
    // After two Waits by one thread, the first Release leaves count_ at 1 and the owner in place;
    // the second frees the mutex.
    if (--count_ == 0) {
      owner_ = 0;
      if (waiting_) free_.notify_one();  // most releases have nobody to wake
    }
    return TRUE;
  }

 private:
  std::mutex lock_;
  std::condition_variable free_;
  DWORD owner_ = 0;  // thread id; 0 while free
  unsigned count_ = 0;
  unsigned waiting_ = 0;  // threads in Wait for it to be free
};

// The state is kept in set_, so a Set that comes before the Wait is not lost. Several Sets before
// one Wait on an auto-reset event let only one Wait through.
class EventObject final : public vt::HandleObject {
 public:
  EventObject(bool manualReset, bool initialState) : manual_(manualReset), set_(initialState) {}

  DWORD Wait(DWORD milliseconds) override {
    std::unique_lock<std::mutex> lock(lock_);
    if (!WaitFor(changed_, lock, milliseconds, [this] { return set_; })) return WAIT_TIMEOUT;
    if (!manual_) set_ = false;  // an auto-reset event lets one waiter through
    return WAIT_OBJECT_0;
  }

  void Set() {
    std::lock_guard<std::mutex> lock(lock_);
    set_ = true;
    // A manual-reset event stays set, so all waiters may pass; an auto-reset event admits one, and
    // waking more would only send them back to sleep.
    if (manual_)
      changed_.notify_all();
    else
      changed_.notify_one();
  }

  void Reset() {
    std::lock_guard<std::mutex> lock(lock_);
    set_ = false;
  }

 private:
  std::mutex lock_;
  std::condition_variable changed_;
  bool manual_;
  bool set_;
};

// Named mutexes and events of this process: opening a name again gives a new
// handle on the same object.
struct NamedObjects {
  // The map holds weak pointers, so a name does not keep its object alive: once the last owner is
  // gone, the next create under that name makes a new object. Mutexes and events share the one set
  // of names.
  std::mutex lock;
  std::map<std::u16string, std::weak_ptr<vt::HandleObject>> objects;
};

NamedObjects& Named() {
  static NamedObjects* n = new NamedObjects;  // lives to the end of the process
  return *n;
}

// make runs only when a new object is needed. The last error is set after AddHandle, as it is how
// the caller tells a new object (ERROR_SUCCESS) from one opened again (ERROR_ALREADY_EXISTS).
template <class T, class Make>
HANDLE CreateNamed(LPCWSTR name, Make make) {
  if (!name || !*name) {
    HANDLE h = vt::AddHandle(make());
    SetLastError(ERROR_SUCCESS);
    return h;
  }
  NamedObjects& n = Named();
  // Held from the lookup to the store, so two threads creating the same name at once end up with
  // one object.
  std::lock_guard<std::mutex> guard(n.lock);
  // A name not seen before gets an empty entry here, which reads as null just like one whose
  // object is gone.
  std::shared_ptr<vt::HandleObject> existing = n.objects[name].lock();
  if (existing) {
    // The name belongs to an object of the other kind, such as an event when a mutex is asked for.
    if (!std::dynamic_pointer_cast<T>(existing)) {
      SetLastError(ERROR_INVALID_HANDLE);
      return nullptr;
    }
    HANDLE h = vt::AddHandle(existing);
    SetLastError(ERROR_ALREADY_EXISTS);
    return h;
  }
  std::shared_ptr<T> obj = make();
  n.objects[name] = obj;
  HANDLE h = vt::AddHandle(obj);
  SetLastError(ERROR_SUCCESS);
  return h;
}

}  // namespace

HANDLE CreateMutexW(LPSECURITY_ATTRIBUTES attrs, BOOL initialOwner, LPCWSTR name) {
  (void)attrs;
  // For a name that already exists the lambda is not called, so initialOwner has no effect and the
  // caller must Wait to own the mutex.
  return CreateNamed<MutexObject>(name, [&] { return std::make_shared<MutexObject>(initialOwner != FALSE); });
}

BOOL ReleaseMutex(HANDLE mutex) {
  auto m = vt::FindHandleAs<MutexObject>(mutex);
  if (!m) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return m->Release();
}

HANDLE CreateEventW(LPSECURITY_ATTRIBUTES attrs, BOOL manualReset, BOOL initialState, LPCWSTR name) {
  (void)attrs;
  return CreateNamed<EventObject>(
      name, [&] { return std::make_shared<EventObject>(manualReset != FALSE, initialState != FALSE); });
}

BOOL SetEvent(HANDLE event) {
  auto e = vt::FindHandleAs<EventObject>(event);
  if (!e) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  e->Set();
  return TRUE;
}

BOOL ResetEvent(HANDLE event) {
  auto e = vt::FindHandleAs<EventObject>(event);
  if (!e) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  e->Reset();
  return TRUE;
}

// ---- critical sections ----

void InitializeCriticalSection(LPCRITICAL_SECTION cs) {
  // A recursive mutex, so the thread inside the section can enter again; each enter needs its own
  // leave.
  if (cs) cs->impl = new std::recursive_mutex;
}

void DeleteCriticalSection(LPCRITICAL_SECTION cs) {
  if (!cs) return;
  // No thread may be inside the section now. Clearing impl afterwards makes a second delete
  // harmless.
  delete static_cast<std::recursive_mutex*>(cs->impl);
  cs->impl = nullptr;
}

void EnterCriticalSection(LPCRITICAL_SECTION cs) { static_cast<std::recursive_mutex*>(cs->impl)->lock(); }

void LeaveCriticalSection(LPCRITICAL_SECTION cs) { static_cast<std::recursive_mutex*>(cs->impl)->unlock(); }

// Does not wait; a thread already inside the section can succeed again and then owes one more
// leave.
BOOL TryEnterCriticalSection(LPCRITICAL_SECTION cs) {
  return static_cast<std::recursive_mutex*>(cs->impl)->try_lock() ? TRUE : FALSE;
}

DWORD GetCurrentThreadId() {
  // Asked of the kernel once per thread and then remembered. MutexObject compares these ids and
  // uses 0 for no owner.
  thread_local DWORD id = static_cast<DWORD>(syscall(SYS_gettid));
  return id;
}

DWORD GetCurrentProcessId() { return static_cast<DWORD>(getpid()); }

// ---- time ----

namespace {

// Counts from the first call, on a clock that setting the time of day does not move. The DWORD
// wraps to 0 after about 49.7 days; unsigned differences between two readings stay right across
// the wrap.
DWORD RealTicks() {
  static const Clock::time_point start = Clock::now();
  return static_cast<DWORD>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

// Null stands for the real clock, which is what ClockIsVirtual tests.
std::atomic<VTTICKSOURCE> tickSource{nullptr};
std::atomic<void (*)(DWORD)> sleepHook{nullptr};

void FillTime(const tm& t, long nanoseconds, LPSYSTEMTIME st) {
  // tm counts years from 1900 and months from 0: 124 and 0 become 2024 and 1.
  st->wYear = static_cast<WORD>(t.tm_year + 1900);
  st->wMonth = static_cast<WORD>(t.tm_mon + 1);
  st->wDayOfWeek = static_cast<WORD>(t.tm_wday);
  st->wDay = static_cast<WORD>(t.tm_mday);
  st->wHour = static_cast<WORD>(t.tm_hour);
  st->wMinute = static_cast<WORD>(t.tm_min);
  // A leap second can come as 60 and is given as 59.
  st->wSecond = static_cast<WORD>(t.tm_sec > 59 ? 59 : t.tm_sec);
  st->wMilliseconds = static_cast<WORD>(nanoseconds / 1000000);
}

}  // namespace

namespace vt {
bool ClockIsVirtual() { return tickSource.load() != nullptr; }
}  // namespace vt

DWORD GetTickCount() {
  // Loaded once, so that a switch back to the real clock between the test and the call cannot
  // leave a null pointer to call.
  VTTICKSOURCE source = tickSource.load();
  return source ? source() : RealTicks();
}

VTTICKSOURCE VtSetTickSource(VTTICKSOURCE source) {
  RealTicks();  // the real clock starts counting no later than the first switch
  // RealTicks is stored as null, so a caller that hands back the source it was given restores the
  // real clock and ClockIsVirtual turns false again.
  VTTICKSOURCE previous = tickSource.exchange(source == &RealTicks ? nullptr : source);
  return previous ? previous : &RealTicks;  // the real clock answered as a source of its own
}

void VtSetSleepHook(void (*hook)(DWORD milliseconds)) { sleepHook.store(hook); }

void Sleep(DWORD milliseconds) {
  // A hook replaces the sleep entirely, for 0 milliseconds too.
  if (auto hook = sleepHook.load()) {
    hook(milliseconds);
    return;
  }
  if (milliseconds == 0)
    std::this_thread::yield();
  else
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

void GetLocalTime(LPSYSTEMTIME st) {
  if (!st) return;
  timespec ts;
  clock_gettime(CLOCK_REALTIME, &ts);
  tm t;
  localtime_r(&ts.tv_sec, &t);
  FillTime(t, ts.tv_nsec, st);
}

void GetSystemTime(LPSYSTEMTIME st) {
  if (!st) return;
  timespec ts;
  clock_gettime(CLOCK_REALTIME, &ts);
  tm t;
  gmtime_r(&ts.tv_sec, &t);
  FillTime(t, ts.tv_nsec, st);
}

// ---- debug output ----

void OutputDebugStringW(LPCWSTR text) {
  if (!text) return;
  std::string utf8 = VtToUtf8(text);
  // Written by length and not as a format, so a '%' in the text comes out as itself.
  std::fwrite(utf8.data(), 1, utf8.size(), stderr);
  std::fflush(stderr);
}
