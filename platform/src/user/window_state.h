// The window manager's own state: classes, windows, the per-thread queues and
// the input state (focus, activation, capture, pointer, keys), all behind one
// lock. Window procedures are never called while the lock is held.
#pragma once

#include <windows.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace vt {

struct WndClass {
  ATOM atom = 0;
  std::u16string name;
  std::u16string key;  // the name case-folded, for lookups
  UINT style = 0;
  WNDPROC proc = nullptr;
  int cbWndExtra = 0;
  HINSTANCE instance = nullptr;
  HICON icon = nullptr;
  HCURSOR cursor = nullptr;
  HBRUSH background = nullptr;
  int windows = 0;  // live windows of the class
};

struct Queue;

struct Window {
  HWND hwnd = nullptr;
  std::shared_ptr<WndClass> cls;
  WNDPROC proc = nullptr;
  LONG_PTR userData = 0;
  DWORD style = 0;
  DWORD exStyle = 0;
  LONG_PTR id = 0;
  HINSTANCE instance = nullptr;
  HWND parent = nullptr;  // WS_CHILD windows only
  HWND owner = nullptr;   // top-level windows made with a parent
  std::vector<HWND> children;  // front is the top of the z-order
  RECT rect = {0, 0, 0, 0};    // window rectangle: screen coordinates for
                               // top-level windows, the parent's client
                               // coordinates for children
  std::u16string text;
  HICON iconBig = nullptr;
  HICON iconSmall = nullptr;
  HFONT font = nullptr;
  std::vector<LONG_PTR> extra;  // the class's window bytes, a pointer-sized slot per 4 bytes
  RECT invalid = {0, 0, 0, 0};  // client coordinates; empty: nothing to paint
  bool erase = false;
  bool destroying = false;
  std::shared_ptr<Queue> queue;
  std::shared_ptr<void> control;  // state of a built-in control (the edit field)
};

// One message waiting in a queue. Input messages get their key state and
// WM_SETCURSOR applied when they are retrieved.
struct QueuedMessage {
  MSG msg;
  bool input = false;
};

struct SentMessage {
  HWND hwnd;
  UINT msg;
  WPARAM wParam;
  LPARAM lParam;
  LRESULT result = 0;
  bool done = false;
};

struct Queue {
  DWORD threadId = 0;
  std::deque<QueuedMessage> posted;
  std::deque<SentMessage*> sent;
  std::atomic<bool> anySent{false};  // sent is not empty: a look without the lock
  bool quit = false;
  int quitCode = 0;
  bool woken = false;          // something other than a post may need a look (paint, wake)
  std::condition_variable_any changed;
  BYTE keys[256] = {};         // GetKeyState: as of the last retrieved input message
  DWORD lastTime = 0;          // GetMessageTime
  POINT lastPoint = {0, 0};    // GetMessagePos
  bool waiting = false;        // blocked in GetMessageW
};

struct DoubleClick {
  DWORD time = 0;
  POINT pt = {0, 0};
  HWND hwnd = nullptr;
  UINT button = 0;  // the down message of the last press; 0 after a double click
};

struct WindowState {
  std::recursive_mutex lock;
  std::condition_variable_any sentDone;
  std::map<std::u16string, std::shared_ptr<WndClass>> classes;  // by folded name
  ATOM nextAtom = 0xC000;
  std::map<HWND, std::shared_ptr<Window>> windows;
  std::vector<HWND> topLevel;  // front is the top of the z-order
  uintptr_t nextHandle = 0x10000;
  std::map<DWORD, std::shared_ptr<Queue>> queues;

  HWND focus = nullptr;
  HWND active = nullptr;
  HWND lastActive = nullptr;  // to give back activation when the host gives it back
  HWND capture = nullptr;
  bool appActive = false;
  bool hostActive = true;  // the host gave the program the input focus

  POINT cursorPos = {0, 0};
  HCURSOR cursor = nullptr;
  int cursorShow = 0;
  BYTE asyncKeys[256] = {};
  DoubleClick dbl;
};

WindowState& State();

// Lookups; call with the lock held. The pointer stays valid while it is held.
Window* FindWnd(HWND hwnd);
std::shared_ptr<WndClass> FindClass(LPCWSTR name);  // name or atom
// The calling thread's queue, made on first use.
std::shared_ptr<Queue> CurrentQueue();
// Wakes whoever waits on the queue (a post, an invalidation, a sent message).
void WakeQueue(Queue& q);

// Calls the window procedure, on the window's own thread (waiting for it when
// called from another). 0 for a window that does not exist.
LRESULT Send(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// Runs the sent messages waiting for the calling thread.
void ProcessSentMessages(Queue& q);

// Window geometry in screen coordinates (lock held).
RECT WindowScreenRect(const Window& w);
RECT ClientScreenRect(const Window& w);
bool IsShown(const Window& w);  // the window and every parent have WS_VISIBLE
HWND TopLevelOf(HWND hwnd);     // the top-level window that holds hwnd
bool IsDescendant(HWND ancestor, HWND hwnd);  // hwnd is ancestor or lies inside it

// Posts a message with its time and pointer position; input marks stylus and
// key messages. FALSE when the window does not exist.
BOOL PostInternal(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, bool input);

// Activation. Activate(NULL) takes activation away from the program.
void Activate(HWND top);
// Takes activation from hwnd (hidden or destroyed) and gives it to another
// visible top-level window of the program, if there is one.
void MoveActivationFrom(HWND hwnd);

// Presents what changed on the screen, after the visible child windows of the
// calling thread over the changed area have painted themselves above it.
void PresentScreen();

// Called when a message is retrieved (removed) from a queue: key state, and
// WM_SETCURSOR before an uncaptured stylus message.
void OnInputRetrieved(Queue& q, const MSG& msg);

// The built-in edit field class "EDIT".
LRESULT CALLBACK EditWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// The height of a caption (WS_CAPTION) above the client area.
constexpr int kCaptionHeight = 26;

// The z-order list a window lies in: its parent's children or the top-level
// windows (lock held).
std::vector<HWND>& Siblings(WindowState& s, Window& w);

// Update areas (lock held): adds rc (client coordinates; NULL the whole
// client area) to a window's update area; the same for a window and its
// visible children; and marks what a window covered on the screen on the
// top-level windows below it, after it moved away or vanished.
void InvalidateLocked(Window& w, const RECT* rc, bool erase);
void InvalidateTree(Window& w, bool erase);
void ExposeBehind(WindowState& s, const RECT& screenRect);

// Sends a message when hwnd is not NULL; FALSE when it is.
bool SendOrDrop(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);

inline bool RectEmpty(const RECT& r) { return r.left >= r.right || r.top >= r.bottom; }
inline RECT RectIntersect(const RECT& a, const RECT& b) {
  RECT r = {a.left > b.left ? a.left : b.left, a.top > b.top ? a.top : b.top,
            a.right < b.right ? a.right : b.right, a.bottom < b.bottom ? a.bottom : b.bottom};
  if (RectEmpty(r)) r = RECT{0, 0, 0, 0};
  return r;
}
inline RECT RectUnion(const RECT& a, const RECT& b) {
  if (RectEmpty(a)) return b;
  if (RectEmpty(b)) return a;
  return RECT{a.left < b.left ? a.left : b.left, a.top < b.top ? a.top : b.top,
              a.right > b.right ? a.right : b.right, a.bottom > b.bottom ? a.bottom : b.bottom};
}

}  // namespace vt
