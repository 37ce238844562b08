// Input from the backend: the stylus (with double clicks, capture and
// WM_SETCURSOR), keys (with Alt giving the system key messages), the key state
// and the translation of keys into characters.
#include "user/window_state.h"

#include "backend.h"
#include <vt/testing.h>

#include <atomic>
#include <cstdlib>

namespace vt {

namespace {

// In milliseconds. GetDoubleClickTime answers the same number as a literal of its own, so the two
// must be changed together.
constexpr UINT kDoubleClickTime = 500;

// In a key table bit 0x80 means held down and bit 0x01 is the toggle, as for Caps Lock.
bool Down(const BYTE* keys, int vk) { return (keys[vk & 0xFF] & 0x80) != 0; }

void SetKey(BYTE* keys, int vk, bool down) {
  BYTE& k = keys[vk & 0xFF];
  if (down) {
    // A repeated press finds the key already down and leaves the toggle alone, so holding Caps
    // Lock does not flicker it.
    if (!(k & 0x80)) k ^= 0x01;  // toggled on each press
    k |= 0x80;
  } else {
    k &= static_cast<BYTE>(~0x80);
  }
}

WPARAM MouseKeys(const BYTE* keys) {
  WPARAM w = 0;
  if (Down(keys, VK_LBUTTON)) w |= MK_LBUTTON;
  if (Down(keys, VK_RBUTTON)) w |= MK_RBUTTON;
  if (Down(keys, VK_MBUTTON)) w |= MK_MBUTTON;
  if (Down(keys, VK_SHIFT)) w |= MK_SHIFT;
  if (Down(keys, VK_CONTROL)) w |= MK_CONTROL;
  return w;
}

// The window that gets a stylus message at (x, y): the capture, else the
// deepest visible window under the point. Disabled windows get nothing.
HWND PointerTarget(WindowState& s, int x, int y) {
  // A captured window gets the message even when the point lies outside it. A handle that no
  // longer finds a window is passed over.
  if (s.capture && FindWnd(s.capture)) return s.capture;
  // The first visible window in list order that holds the point is taken and the rest are not
  // tried, so the order of topLevel and of children decides who is hit.
  for (HWND t : s.topLevel) {
    Window* w = FindWnd(t);
    if (!w || !(w->style & WS_VISIBLE) || w->destroying) continue;
    RECT r = WindowScreenRect(*w);
    // Right and bottom are outside the window, so two that share an edge do not both claim a point
    // on it.
    if (x < r.left || x >= r.right || y < r.top || y >= r.bottom) continue;
    // Goes down one level a round and stops at a window none of whose visible children holds the
    // point.
    for (;;) {
      Window* hit = nullptr;
      for (HWND c : w->children) {
        Window* cw = FindWnd(c);
        if (!cw || !(cw->style & WS_VISIBLE) || cw->destroying) continue;
        RECT cr = WindowScreenRect(*cw);
        if (x >= cr.left && x < cr.right && y >= cr.top && y < cr.bottom) {
          hit = cw;
          break;
        }
      }
      if (!hit) break;
      w = hit;
    }
    // One disabled window on the way up is enough to drop the message; it does not fall through to
    // a window behind.
    for (Window* p = w; p; p = p->parent ? FindWnd(p->parent) : nullptr)
      if (p->style & WS_DISABLED) return nullptr;
    return w->hwnd;
  }
  return nullptr;
}

// The scan code lParam carries in bits 16-23 (the usual keyboard set for the
// common keys; 0 for the others).
UINT ScanCode(UINT vk) {
  static const struct { BYTE vk, scan; } kTable[] = {
      {VK_ESCAPE, 0x01}, {VK_BACK, 0x0E},  {VK_TAB, 0x0F},    {VK_RETURN, 0x1C}, {VK_CONTROL, 0x1D},
      {VK_SHIFT, 0x2A},  {VK_MENU, 0x38},  {VK_SPACE, 0x39},  {VK_F1, 0x3B},     {VK_F2, 0x3C},
      {VK_F3, 0x3D},     {VK_F4, 0x3E},    {VK_F5, 0x3F},     {VK_F6, 0x40},     {VK_F7, 0x41},
      {VK_F8, 0x42},     {VK_F9, 0x43},    {VK_F10, 0x44},    {VK_F11, 0x57},    {VK_F12, 0x58},
      {VK_UP, 0x48},     {VK_LEFT, 0x4B},  {VK_RIGHT, 0x4D},  {VK_DOWN, 0x50},   {VK_MULTIPLY, 0x37},
      {VK_ADD, 0x4E},    {VK_SUBTRACT, 0x4A}, {VK_PAUSE, 0x45}, {VK_HOME, 0x47},  {VK_END, 0x4F},
      {VK_INSERT, 0x52}, {VK_DELETE, 0x53},
  };
  for (const auto& e : kTable)
    if (e.vk == vk) return e.scan;
  return 0;
}

}  // namespace

void InputPointer(Pointer what, int x, int y) {
  WindowState& s = State();
  HWND target;
  UINT msg;
  WPARAM wp;
  LPARAM lp;
  {
    std::lock_guard<std::recursive_mutex> lock(s.lock);
    // The position and the button state are recorded before the target is sought, so GetCursorPos
    // and GetAsyncKeyState follow the stylus even where no window takes the message.
    s.cursorPos = POINT{x, y};
    if (what == Pointer::Down) SetKey(s.asyncKeys, VK_LBUTTON, true);
    if (what == Pointer::Up) SetKey(s.asyncKeys, VK_LBUTTON, false);
    target = PointerTarget(s, x, y);
    if (!target) return;
    Window* w = FindWnd(target);
    RECT c = ClientScreenRect(*w);
    // Relative to the target's client area, and negative when a capturing window gets a point to
    // its left or above it.
    int cx = x - c.left, cy = y - c.top;
    switch (what) {
      case Pointer::Move: msg = WM_MOUSEMOVE; break;
      case Pointer::Up: msg = WM_LBUTTONUP; break;
      case Pointer::Down: {
        msg = WM_LBUTTONDOWN;
        DWORD now = GetTickCount();
        DoubleClick& d = s.dbl;
        // The metrics give the full size of the box around the first press, so half is allowed to
        // each side: 4 means up to 2 pixels away.
        int cxd = GetSystemMetrics(SM_CXDOUBLECLK) / 2, cyd = GetSystemMetrics(SM_CYDOUBLECLK) / 2;
        // The second press must hit the same window, whose class asks for double clicks, less than
        // 500 ms later: 499 counts, 500 does not. The unsigned difference stays right when the
        // tick count wraps.
        if ((w->cls->style & CS_DBLCLKS) && d.button == WM_LBUTTONDOWN && d.hwnd == target &&
            now - d.time < kDoubleClickTime && std::abs(x - d.pt.x) <= cxd && std::abs(y - d.pt.y) <= cyd) {
          msg = WM_LBUTTONDBLCLK;
          d = DoubleClick{};  // a third press starts over
        } else {
          // A press that completes no pair becomes the first of a new one.
          d = DoubleClick{now, POINT{x, y}, target, WM_LBUTTONDOWN};
        }
        break;
      }
      default: return;
    }
    // Read after SetKey above, so a press carries MK_LBUTTON and a release does not.
    wp = MouseKeys(s.asyncKeys);
    // Each coordinate is cut to 16 bits with its sign kept in them: -5 travels as 0xFFFB.
    lp = MAKELPARAM(static_cast<WORD>(static_cast<SHORT>(cx)), static_cast<WORD>(static_cast<SHORT>(cy)));
  }
  PostInternal(target, msg, wp, lp, true);
}

void InputKey(UINT vk, bool down, bool repeat) {
  WindowState& s = State();
  vk &= 0xFF;
  HWND target;
  UINT msg;
  LPARAM lp;
  {
    std::lock_guard<std::recursive_mutex> lock(s.lock);
    // Must be read before SetKey changes the state. It filters stray releases and supplies bit 30.
    bool wasDown = Down(s.asyncKeys, vk);
    if (!down && !wasDown) return;  // a release of a key that is not down
    SetKey(s.asyncKeys, vk, down);
    (void)repeat;
    // When Alt itself is released its bit is already clear, so the test of vk keeps that release a
    // WM_SYSKEYUP.
    bool alt = Down(s.asyncKeys, VK_MENU) || (vk == VK_MENU);
    bool ctrl = Down(s.asyncKeys, VK_CONTROL);
    bool sys = alt && !ctrl;  // with Ctrl held, Alt combinations are plain keys
    target = s.focus && FindWnd(s.focus) ? s.focus : nullptr;
    if (!target) {
      // Without a focus window the active window gets the keys as system keys.
      target = s.active && FindWnd(s.active) ? s.active : nullptr;
      sys = true;
    }
    if (!target) return;
    msg = down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
    // The low word is a repeat count of 1. F1 pressed gives 0x003B0001, and its release, with bits
    // 30 and 31 added, 0xC03B0001.
    DWORD bits = 1u | (ScanCode(vk) << 16);
    if (alt && !ctrl) bits |= 1u << 29;
    if (wasDown) bits |= 1u << 30;
    if (!down) bits |= 1u << 31;
    lp = static_cast<LPARAM>(bits);
  }
  PostInternal(target, msg, vk, lp, true);
}

namespace {
// While set, TranslateMessage leaves printable characters to InputText but still makes control
// characters such as Enter. It is atomic because it is read there before the state lock is taken.
std::atomic<bool> g_hostTypesText{false};
}  // namespace

void SetHostTypesText(bool on) { g_hostTypesText = on; }

void InputText(const std::u16string& text) {
  WindowState& s = State();
  HWND target;
  {
    std::lock_guard<std::recursive_mutex> lock(s.lock);
    target = s.focus && FindWnd(s.focus) ? s.focus : nullptr;
  }
  if (!target) return;
  // One message for each UTF-16 unit, so a surrogate pair arrives as two. The target was settled
  // before the loop, so the text stays with one window if the focus moves meanwhile.
  for (char16_t c : text) PostInternal(target, WM_CHAR, c, 1, true);
}

// Brings the queue's key table up to date from the message itself. GetKeyState therefore reflects
// the messages handled so far, while asyncKeys changes as soon as the input arrives.
void OnInputRetrieved(Queue& q, const MSG& msg) {
  WindowState& s = State();
  if (msg.message >= WM_KEYDOWN && msg.message <= WM_SYSDEADCHAR) {
    if (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) {
      std::lock_guard<std::recursive_mutex> lock(s.lock);
      SetKey(q.keys, static_cast<int>(msg.wParam), true);
    } else if (msg.message == WM_KEYUP || msg.message == WM_SYSKEYUP) {
      std::lock_guard<std::recursive_mutex> lock(s.lock);
      SetKey(q.keys, static_cast<int>(msg.wParam), false);
    }
    return;
  }
  if (msg.message < WM_MOUSEFIRST || msg.message > WM_MOUSELAST) return;
  bool captured;
  {
    std::lock_guard<std::recursive_mutex> lock(s.lock);
    // The second press of a double click arrives under its own message and must set the button
    // too, or it would read as up.
    if (msg.message == WM_LBUTTONDOWN || msg.message == WM_LBUTTONDBLCLK) SetKey(q.keys, VK_LBUTTON, true);
    if (msg.message == WM_LBUTTONUP) SetKey(q.keys, VK_LBUTTON, false);
    captured = s.capture != nullptr;
  }
  // Sent after the lock is released, since it is for a window to answer. While a window has the
  // capture it is not sent at all.
  if (!captured) Send(msg.hwnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(msg.hwnd), MAKELPARAM(HTCLIENT, msg.message));
}

}  // namespace vt

using namespace vt;

SHORT GetKeyState(int vk) {
  std::shared_ptr<Queue> q = CurrentQueue();
  std::lock_guard<std::recursive_mutex> lock(State().lock);
  BYTE k = q->keys[vk & 0xFF];
  // 0xFF80 makes the result negative for a key that is down, which is what the "< 0" tests in
  // TranslateMessage rely on. Bit 0 is the toggle.
  return static_cast<SHORT>(((k & 0x80) ? 0xFF80 : 0) | (k & 0x01));
}

SHORT GetAsyncKeyState(int vk) {
  std::lock_guard<std::recursive_mutex> lock(State().lock);
  return (State().asyncKeys[vk & 0xFF] & 0x80) ? static_cast<SHORT>(0x8000) : 0;
}

UINT GetDoubleClickTime() { return 500; }

BOOL SetCursorPos(int x, int y) {
  Screen& scr = GetScreen();
  // Clamps to the screen: on a width of 240, x = 300 becomes 239.
  x = x < 0 ? 0 : (x >= scr.width ? scr.width - 1 : x);
  y = y < 0 ? 0 : (y >= scr.height ? scr.height - 1 : y);
  GetBackend().MoveCursor(x, y);
  // Takes the same path as a stylus move, so the new position is recorded and the window there
  // gets WM_MOUSEMOVE.
  InputPointer(Pointer::Move, x, y);
  return TRUE;
}

BOOL GetCursorPos(LPPOINT point) {
  if (!point) return FALSE;
  std::lock_guard<std::recursive_mutex> lock(State().lock);
  *point = State().cursorPos;
  return TRUE;
}

BOOL TranslateMessage(const MSG* msg) {
  if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)) return FALSE;
  UINT vk = static_cast<UINT>(msg->wParam) & 0xFF;
  // The modifiers come from the queue's table, so they are those that held at this point in the
  // messages, even if the key has since been let go.
  bool shift = GetKeyState(VK_SHIFT) < 0;
  bool ctrl = GetKeyState(VK_CONTROL) < 0;
  bool caps = (GetKeyState(VK_CAPITAL) & 1) != 0;
  WCHAR ch = 0;
  if (vk >= 'A' && vk <= 'Z') {
    if (ctrl) {
      // Ctrl with a letter gives the control codes 1 to 26: Ctrl+C is 3.
      ch = static_cast<WCHAR>(vk - 'A' + 1);
    } else {
      // Shift and Caps Lock cancel each other. Key codes equal the capital letters, and 32 more
      // gives the small one.
      ch = (shift != caps) ? static_cast<WCHAR>(vk) : static_cast<WCHAR>(vk + 32);
    }
  } else if (vk >= '0' && vk <= '9') {
    static const char kShifted[] = ")!@#$%^&*(";
    // Indexed by the digit: Shift with 2 picks '@'.
    ch = shift ? static_cast<WCHAR>(kShifted[vk - '0']) : static_cast<WCHAR>(vk);
  } else if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) {
    ch = static_cast<WCHAR>('0' + (vk - VK_NUMPAD0));
  } else {
    struct Key { BYTE vk; char plain, shifted; };
    static const Key kKeys[] = {
        {VK_SPACE, ' ', ' '},     {VK_RETURN, '\r', '\r'},  {VK_ESCAPE, 0x1B, 0x1B}, {VK_BACK, 0x08, 0x08},
        {VK_TAB, '\t', '\t'},     {VK_MULTIPLY, '*', '*'},  {VK_ADD, '+', '+'},      {VK_SUBTRACT, '-', '-'},
        {VK_DIVIDE, '/', '/'},    {VK_DECIMAL, '.', '.'},   {VK_OEM_1, ';', ':'},    {VK_OEM_PLUS, '=', '+'},
        {VK_OEM_COMMA, ',', '<'}, {VK_OEM_MINUS, '-', '_'}, {VK_OEM_PERIOD, '.', '>'}, {VK_OEM_2, '/', '?'},
        {VK_OEM_3, '`', '~'},     {VK_OEM_4, '[', '{'},     {VK_OEM_5, '\\', '|'},   {VK_OEM_6, ']', '}'},
        {VK_OEM_7, '\'', '"'},
    };
    for (const Key& k : kKeys) {
      if (k.vk == vk) {
        ch = static_cast<WCHAR>(shift ? k.shifted : k.plain);
        break;
      }
    }
  }
  if (!ch) return FALSE;
  // A host that types text sends the printable characters itself.
  if (g_hostTypesText && ch >= 0x20 && ch != 0x7F) return FALSE;
  // The character is the next message the thread retrieves.
  WindowState& s = State();
  std::lock_guard<std::recursive_mutex> lock(s.lock);
  // The window may be gone since the key message was retrieved; then no character is queued.
  if (!FindWnd(msg->hwnd)) return FALSE;
  std::shared_ptr<Queue> q = CurrentQueue();
  QueuedMessage m;
  // The character keeps the key's lParam, time and point, and a system key gives WM_SYSCHAR.
  m.msg = MSG{msg->hwnd, msg->message == WM_SYSKEYDOWN ? static_cast<UINT>(WM_SYSCHAR) : static_cast<UINT>(WM_CHAR),
              ch, msg->lParam, msg->time, msg->pt};
  m.input = false;
  // At the back, messages already waiting would come between the key and its character.
  q->posted.push_front(m);
  return TRUE;
}
