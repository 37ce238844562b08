// The per-thread message queues: posting, sending, retrieving, translating
// and dispatching; WM_PAINT from the windows' update areas; presenting the
// screen when the queue runs empty.
#include "user/window_state.h"

#include "backend.h"
#include <vt/testing.h>

#include <algorithm>

namespace vt {

namespace {

// Each thread gets its queue on first use, held here and registered by thread id so that other
// threads can reach it. Posted messages wait in that queue until Retrieve, the loop behind
// PeekMessageW and GetMessageW, copies them out. A message sent to another thread stays on the
// sender's stack while the sender blocks, until ProcessSentMessages on the target's thread fills
// in the result. Quit and paint are not queued but made up from a flag and the update areas. One
// lock guards all this and is released here before a window procedure is called.
thread_local std::shared_ptr<Queue> t_queue;

// A window filter also lets its descendants through. The range includes both ends: with 0x100 to
// 0x108, 0x108 passes and 0x109 does not; two zeros mean no range.
bool InFilter(const MSG& m, HWND hwnd, UINT lo, UINT hi) {
  if (hwnd && m.hwnd != hwnd && !IsDescendant(hwnd, m.hwnd)) return false;
  if (lo == 0 && hi == 0) return true;
  return m.message >= lo && m.message <= hi;
}

bool RangeHas(UINT msg, UINT lo, UINT hi) { return (lo == 0 && hi == 0) || (msg >= lo && msg <= hi); }

bool IsMainQueue(const Queue& q);

// The first visible window of the queue that has something to paint, parents
// before their children.
HWND FindPaint(const Window& w, const Queue& q, HWND filter) {
  if (!(w.style & WS_VISIBLE)) return nullptr;
  // A window of another queue is passed over, but its children are still searched, since they may
  // belong to q.
  if (w.queue.get() == &q && !RectEmpty(w.invalid) && (!filter || IsDescendant(filter, w.hwnd))) return w.hwnd;
  for (HWND c : w.children) {
    Window* cw = FindWnd(c);
    if (!cw) continue;
    if (HWND h = FindPaint(*cw, q, filter)) return h;
  }
  return nullptr;
}

HWND FindPaintWindow(const Queue& q, HWND filter) {
  WindowState& s = State();
  for (HWND t : s.topLevel) {
    Window* w = FindWnd(t);
    if (!w) continue;
    if (HWND h = FindPaint(*w, q, filter)) return h;
  }
  return nullptr;
}

// Time and cursor position are those of the call: when a posted message is posted, but when
// WM_QUIT or WM_PAINT is retrieved.
void Fill(MSG* out, HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  WindowState& s = State();
  *out = MSG{hwnd, msg, wp, lp, GetTickCount(), s.cursorPos};
}

// One look at the queue. Returns TRUE with a message, FALSE when nothing is
// there (wait is FALSE) or, for GetMessageW, never before something arrives.
bool Retrieve(MSG* out, HWND filter, UINT lo, UINT hi, UINT flags, bool wait) {
  WindowState& s = State();
  // The thread's own queue, held by the thread for as long as it lives.
  if (!t_queue) CurrentQueue();
  Queue& q = *t_queue;
  const bool main = IsMainQueue(q);
  Backend& backend = GetBackend();
  bool remove = (flags & PM_REMOVE) != 0;
  // Each round keeps a fixed order: sent messages, the backend's pump, posted messages, quit,
  // paint, then presenting.
  for (;;) {
    ProcessSentMessages(q);
    if (main) backend.Pump();
    {
      std::unique_lock<std::recursive_mutex> lock(s.lock);
      for (auto it = q.posted.begin(); it != q.posted.end(); ++it) {
        if (!InFilter(it->msg, filter, lo, hi)) continue;
        *out = it->msg;
        // Copied before the erase, which invalidates the iterator.
        bool input = it->input;
        if (remove) q.posted.erase(it);
        q.lastTime = out->time;
        q.lastPoint = out->pt;
        lock.unlock();
        if (remove && input) OnInputRetrieved(q, *out);
        return true;
      }
      // The flag is looked at after the posted messages, so those that match the filter come
      // before WM_QUIT. Without PM_REMOVE it stays set and is found again.
      if (q.quit && q.sent.empty() && RangeHas(WM_QUIT, lo, hi)) {
        Fill(out, nullptr, WM_QUIT, static_cast<WPARAM>(q.quitCode), 0);
        if (remove) q.quit = false;
        return true;
      }
      // Nothing is taken away here: WM_PAINT comes back on each look until the window's update
      // area is empty.
      if (HWND h = FindPaintWindow(q, filter); h && RangeHas(WM_PAINT, lo, hi)) {
        Fill(out, h, WM_PAINT, 0, 0);
        return true;
      }
    }
    if (main) PresentScreen();
    if (!wait) {
      if (main) backend.Idle();
      return false;
    }
    {
      std::lock_guard<std::recursive_mutex> lock(s.lock);
      // Presenting can run window procedures, and other threads may have posted meanwhile, so the
      // queue is looked at again before the thread sleeps.
      if (!q.posted.empty() || !q.sent.empty() || q.woken) {
        q.woken = false;
        continue;
      }
    }
    if (main && backend.Wait(INFINITE)) continue;
    std::unique_lock<std::recursive_mutex> lock(s.lock);
    q.waiting = true;
    // The condition is tested under the lock, so a message that arrived since the last look ends
    // the wait at once.
    q.changed.wait(lock, [&] { return !q.posted.empty() || !q.sent.empty() || q.woken || q.quit; });
    q.waiting = false;
    q.woken = false;
  }
}

// The thread that runs the backend: the first one that asked for messages or
// made a window.
std::shared_ptr<Queue>& MainQueue() {
  static std::shared_ptr<Queue>* q = new std::shared_ptr<Queue>;
  return *q;
}

bool IsMainQueue(const Queue& q) { return MainQueue().get() == &q; }

}  // namespace

std::shared_ptr<Queue> CurrentQueue() {
  if (t_queue) return t_queue;
  WindowState& s = State();
  std::lock_guard<std::recursive_mutex> lock(s.lock);
  auto q = std::make_shared<Queue>();
  q->threadId = GetCurrentThreadId();
  s.queues[q->threadId] = q;
  if (!MainQueue()) MainQueue() = q;
  t_queue = q;
  return q;
}

// Call with the lock held. The flag keeps a wake that comes before the thread has begun to wait.
void WakeQueue(Queue& q) {
  q.woken = true;
  q.changed.notify_all();
  if (IsMainQueue(q)) GetBackend().Wake();
}

BOOL PostInternal(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, bool input) {
  WindowState& s = State();
  std::lock_guard<std::recursive_mutex> lock(s.lock);
  Window* w = FindWnd(hwnd);
  if (!w || !w->queue) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  QueuedMessage m;
  Fill(&m.msg, hwnd, msg, wParam, lParam);
  m.input = input;
  w->queue->posted.push_back(m);
  WakeQueue(*w->queue);
  return TRUE;
}

// For a window of the calling thread this is a plain call, ahead of anything queued. For another
// thread's window the caller must not hold the lock: the wait releases one level of it, and the
// target needs it to answer.
LRESULT Send(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  WindowState& s = State();
  WNDPROC proc;
  std::shared_ptr<Queue> target;
  {
    std::lock_guard<std::recursive_mutex> lock(s.lock);
    Window* w = FindWnd(hwnd);
    if (!w) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return 0;
    }
    proc = w->proc;
    target = w->queue;
  }
  std::shared_ptr<Queue> self = CurrentQueue();
  if (!target || target == self) return proc ? proc(hwnd, msg, wParam, lParam) : 0;
  // Another thread's window: its thread runs the procedure and answers.
  SentMessage sent{hwnd, msg, wParam, lParam};
  std::unique_lock<std::recursive_mutex> lock(s.lock);
  // The list holds a pointer into this stack frame, valid because the function does not return
  // before done is set.
  target->sent.push_back(&sent);
  target->anySent.store(true, std::memory_order_release);
  WakeQueue(*target);
  s.sentDone.wait(lock, [&] { return sent.done; });
  return sent.result;
}

void ProcessSentMessages(Queue& q) {
  WindowState& s = State();
  // Looked at on every poll: without the lock while nothing was sent.
  if (!q.anySent.load(std::memory_order_acquire)) return;
  for (;;) {
    SentMessage* m;
    WNDPROC proc = nullptr;
    {
      std::lock_guard<std::recursive_mutex> lock(s.lock);
      if (q.sent.empty()) {
        // Cleared under the lock that senders hold to set it, so a message added at this moment is
        // not overlooked.
        q.anySent.store(false, std::memory_order_relaxed);
        return;
      }
      m = q.sent.front();
      q.sent.pop_front();
      // If the window is gone by now, proc stays null and the sender gets 0 instead of waiting on.
      if (Window* w = FindWnd(m->hwnd)) proc = w->proc;
    }
    LRESULT r = proc ? proc(m->hwnd, m->msg, m->wParam, m->lParam) : 0;
    std::lock_guard<std::recursive_mutex> lock(s.lock);
    m->result = r;
    m->done = true;
    // All senders share this condition, so each is woken to test its own done. Once the lock is
    // released, m may no longer exist.
    s.sentDone.notify_all();
  }
}

void PresentScreen() {
  RECT dirty;
  if (!ScreenTakeDirty(&dirty)) return;
  // Child windows lie above the screen memory: those over the changed area
  // paint themselves again before it is shown.
  WindowState& s = State();
  std::vector<HWND> repaint;
  {
    std::lock_guard<std::recursive_mutex> lock(s.lock);
    std::shared_ptr<Queue> self = CurrentQueue();
    std::vector<HWND> stack;
    for (HWND t : s.topLevel) {
      Window* w = FindWnd(t);
      // Children go on in reverse, so that they are popped in list order.
      if (w && (w->style & WS_VISIBLE)) stack.insert(stack.end(), w->children.rbegin(), w->children.rend());
    }
    while (!stack.empty()) {
      HWND h = stack.back();
      stack.pop_back();
      Window* w = FindWnd(h);
      if (!w || !(w->style & WS_VISIBLE)) continue;
      RECT c = ClientScreenRect(*w);
      RECT part = RectIntersect(c, dirty);
      // Only windows of this thread are taken, which makes the Send below a direct call.
      if (!RectEmpty(part) && w->queue == self) {
        // Screen to client coordinates: with the client area at (100, 50), a part from (120, 60)
        // to (150, 90) becomes (20, 10) to (50, 40).
        RECT local = {part.left - c.left, part.top - c.top, part.right - c.left, part.bottom - c.top};
        w->invalid = RectUnion(w->invalid, local);
        w->erase = true;
        repaint.push_back(h);
      }
      stack.insert(stack.end(), w->children.rbegin(), w->children.rend());
    }
  }
  for (HWND h : repaint) {
    bool paint;
    {
      std::lock_guard<std::recursive_mutex> lock(s.lock);
      Window* w = FindWnd(h);
      // An earlier repaint may have destroyed this window or emptied its update area.
      paint = w && !RectEmpty(w->invalid);
    }
    if (paint) Send(h, WM_PAINT, 0, 0);
  }
  RECT more;
  // Adds what the repaints themselves changed on the screen.
  if (ScreenTakeDirty(&more)) dirty = RectUnion(dirty, more);
  GetBackend().Present(dirty);
}

}  // namespace vt

using namespace vt;

BOOL PostMessageW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (!hwnd) return PostThreadMessageW(GetCurrentThreadId(), msg, wParam, lParam);
  return PostInternal(hwnd, msg, wParam, lParam, false);
}

BOOL PostThreadMessageW(DWORD threadId, UINT msg, WPARAM wParam, LPARAM lParam) {
  WindowState& s = State();
  // A thread can post to itself before its first message call; another thread must already have a
  // queue, or the post fails.
  if (threadId == GetCurrentThreadId()) CurrentQueue();
  std::lock_guard<std::recursive_mutex> lock(s.lock);
  auto it = s.queues.find(threadId);
  if (it == s.queues.end()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  QueuedMessage m;
  m.msg = MSG{nullptr, msg, wParam, lParam, GetTickCount(), s.cursorPos};
  it->second->posted.push_back(m);
  WakeQueue(*it->second);
  return TRUE;
}

LRESULT SendMessageW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) { return Send(hwnd, msg, wParam, lParam); }

BOOL PeekMessageW(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT remove) {
  MSG m;
  if (!Retrieve(&m, hwnd, filterMin, filterMax, remove, false)) return FALSE;
  if (msg) *msg = m;
  return TRUE;
}

BOOL GetMessageW(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax) {
  MSG m;
  // With wait set, Retrieve returns only with a message, so m is always filled.
  Retrieve(&m, hwnd, filterMin, filterMax, PM_REMOVE, true);
  if (msg) *msg = m;
  return m.message != WM_QUIT;
}

LRESULT DispatchMessageW(const MSG* msg) {
  // Thread messages have no window and end here; the program's loop must handle them itself.
  if (!msg || !msg->hwnd) return 0;
  WindowState& s = State();
  WNDPROC proc;
  {
    std::lock_guard<std::recursive_mutex> lock(s.lock);
    Window* w = FindWnd(msg->hwnd);
    if (!w) return 0;
    proc = w->proc;
  }
  return proc ? proc(msg->hwnd, msg->message, msg->wParam, msg->lParam) : 0;
}

// Two calls before the flag is retrieved give one WM_QUIT, with the later exit code.
void PostQuitMessage(int exitCode) {
  std::shared_ptr<Queue> q = CurrentQueue();
  std::lock_guard<std::recursive_mutex> lock(State().lock);
  q->quit = true;
  q->quitCode = exitCode;
  WakeQueue(*q);
}

DWORD GetMessageTime() { return CurrentQueue()->lastTime; }

DWORD GetMessagePos() {
  POINT p = CurrentQueue()->lastPoint;
  // x goes in the low word and y in the high: (10, 20) gives 0x0014000A.
  return static_cast<DWORD>(MAKELONG(p.x, p.y));
}

DWORD GetQueueStatus(UINT) {
  std::shared_ptr<Queue> q = CurrentQueue();
  std::lock_guard<std::recursive_mutex> lock(State().lock);
  return q->posted.empty() ? 0 : 0x00080008u;  // QS_POSTMESSAGE
}
