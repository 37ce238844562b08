// Classes, windows, geometry, window words, focus and activation, the edit
// field, cursors and presenting child windows above the screen.
#include "test_window_fixture.h"

#include <gx.h>

#include <algorithm>
#include <string>

#include <vt/testing.h>

using namespace vttest;

namespace {

// Drives windows, focus, controls and cursors through Win32 calls on the headless backend, and
// checks both what the calls return and which messages they cause. Frame and Child make windows
// whose procedure, RecordingProc, appends messages to the shared Log, which Only and Kinds then
// read. A test that counts messages first empties the queue with Drain if creation left anything
// there, then clears Log, so that what follows comes from the call under test. Hook looks at state
// while a handler is still running. Windows created without the helpers are pushed onto made_,
// because TearDown destroys those before it unregisters the classes.
class WindowsTest : public WindowTest {};

TEST_F(WindowsTest, ClassesAreFoundByNameWithoutRegardToCase) {
  WNDCLASSW wc = {};
  wc.lpfnWndProc = RecordingProc;
  wc.lpszClassName = u"vttestwindow";
  EXPECT_EQ(RegisterClassW(&wc), 0);  // the fixture's class, spelled otherwise
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLASS_ALREADY_EXISTS));
  EXPECT_EQ(CreateWindowExW(0, u"NoSuchClass", u"", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr), nullptr);
  HWND w = Frame();
  EXPECT_FALSE(UnregisterClassW(kClass, nullptr));  // it still has a window
  WCHAR name[32];
  // The count leaves out the terminator, and the name comes back as it was registered, whatever
  // spelling a lookup uses.
  EXPECT_EQ(GetClassNameW(w, name, 32), 12);
  EXPECT_EQ(std::u16string(name), u"VtTestWindow");
  EXPECT_EQ(FindWindowW(u"VTTESTWINDOW", nullptr), w);
  EXPECT_EQ(FindWindowW(nullptr, u"frame"), w);
  // SetUp registered this class but no window uses it, so the search must match windows and not
  // classes.
  EXPECT_EQ(FindWindowW(u"VtTestPlain", nullptr), nullptr);
}

TEST_F(WindowsTest, DestroyWindowSendsWmDestroyToTheChildrenFirst) {
  HWND f = Frame();
  HWND a = Child(f, 0, 0, 10, 10, 1);
  // The tree is f with children a and b, and a1 inside a.
  HWND a1 = Child(a, 0, 0, 5, 5, 11);
  HWND b = Child(f, 10, 0, 10, 10, 2);
  EXPECT_EQ(GetParent(a1), a);
  EXPECT_EQ(GetDlgItem(f, 2), b);
  EXPECT_TRUE(IsChild(f, a1));
  Drain();
  Log().clear();
  bool parentAliveInHandler = false;
  // The check has to run inside the handler, since the handles are dead once DestroyWindow
  // returns. Returning false still lets DefWindowProcW see the message.
  Hook() = [&](HWND hwnd, UINT msg, WPARAM, LPARAM, LRESULT*) {
    if (msg == WM_DESTROY && hwnd == a1) parentAliveInHandler = IsWindow(f) && GetParent(a1) == a;
    return false;
  };
  ASSERT_TRUE(DestroyWindow(f));
  std::vector<HWND> order;
  for (const Received& m : Only(WM_DESTROY)) order.push_back(m.hwnd);
  // Children in z-order (the newest on top), each after its own children; all
  // sent before DestroyWindow returned.
  EXPECT_EQ(order, (std::vector<HWND>{b, a1, a, f}));
  EXPECT_TRUE(parentAliveInHandler);
  for (HWND h : {f, a, a1, b}) EXPECT_FALSE(IsWindow(h));
  EXPECT_FALSE(DestroyWindow(f));
}

TEST_F(WindowsTest, GeometryOfFrameAndChildWindows) {
  // A captioned frame whose client area is the screen, as the title makes it.
  RECT r = {0, 0, 240, 320};
  // The wanted client rectangle grows outward into a window rectangle, so top turns negative by
  // the caption height. A window created there has its caption above the screen and its client
  // origin at (0, 0).
  AdjustWindowRectEx(&r, WS_CAPTION, FALSE, 0);
  EXPECT_EQ(r.top, -GetSystemMetrics(SM_CYCAPTION));
  HWND f = CreateWindowExW(0, kClass, u"f", WS_CAPTION, r.left, r.top, r.right - r.left, r.bottom - r.top, nullptr,
                           nullptr, nullptr, nullptr);
  made_.push_back(f);
  RECT c;
  GetClientRect(f, &c);
  EXPECT_EQ(c.right, 240);
  EXPECT_EQ(c.bottom, 320);
  POINT p = {0, 0};
  ClientToScreen(f, &p);
  EXPECT_EQ(p.x, 0);
  EXPECT_EQ(p.y, 0);

  HWND ch = Child(f, 70, 150, 100, 20);
  HWND inner = Child(ch, 90, 5, 50, 50);
  GetWindowRect(ch, &r);
  EXPECT_EQ(r.left, 70);
  EXPECT_EQ(r.top, 150);
  EXPECT_EQ(r.right, 170);
  EXPECT_EQ(r.bottom, 170);
  // Offsets add up through the parents: inner starts at 70 + 90 = 160 and 150 + 5 = 155, so (5, 6)
  // becomes (165, 161). Taking off the origin of ch, (70, 150), leaves (95, 11).
  p = POINT{5, 6};
  ClientToScreen(inner, &p);
  EXPECT_EQ(p.x, 165);
  EXPECT_EQ(p.y, 161);
  ScreenToClient(ch, &p);
  EXPECT_EQ(p.x, 95);
  EXPECT_EQ(p.y, 11);
  POINT pts[1] = {{1, 2}};
  // Goes from one client area to the other directly: 1 + 90 + 70 = 161 and 2 + 5 + 150 = 157.
  MapWindowPoints(inner, f, pts, 1);
  EXPECT_EQ(pts[0].x, 161);
  EXPECT_EQ(pts[0].y, 157);

  // The visible part of a window is clipped by its parents; hidden windows
  // show nothing. The screen itself is the NULL window.
  RECT client, visible;
  // The call succeeds for a window that is not on view: client still gives its place, 160 to 210,
  // and just visible is empty.
  ASSERT_TRUE(vt::GetWindowScreenArea(inner, &client, &visible));
  EXPECT_EQ(client.left, 160);
  EXPECT_EQ(client.right, 210);
  RECT none = {0, 0, 0, 0};
  EXPECT_TRUE(visible.left == none.left && visible.right == none.right);  // the frame is not shown yet
  ShowWindow(f, SW_SHOW);
  // Now inner, 160 to 210 by 155 to 205, is cut by ch, 70 to 170 by 150 to 170.
  ASSERT_TRUE(vt::GetWindowScreenArea(inner, &client, &visible));
  EXPECT_EQ(visible.left, 160);
  EXPECT_EQ(visible.top, 155);
  EXPECT_EQ(visible.right, 170);   // the child ends at 170
  EXPECT_EQ(visible.bottom, 170);
  ASSERT_TRUE(vt::GetWindowScreenArea(nullptr, &client, &visible));
  EXPECT_EQ(visible.right, 240);
  EXPECT_FALSE(vt::GetWindowScreenArea(reinterpret_cast<HWND>(0x1234), &client, &visible));
}

TEST_F(WindowsTest, MovesAndSizesSendWindowPosChangedAtOnce) {
  struct Case {
    const char* name;
    int x, y, cx, cy;
    UINT flags;
    bool noSize, noMove;
  };
  // The order matters, because the cases run on one window. The third passes the 80 x 90 the
  // second has set, and expects SWP_NOSIZE in the message although the caller did not give it.
  // Zeros stand where the flags make the values ignored.
  const Case cases[] = {
      {"move only", 5, 6, 0, 0, SWP_NOSIZE | SWP_NOZORDER, true, false},
      {"size only", 0, 0, 80, 90, SWP_NOMOVE | SWP_NOZORDER, false, true},
      {"same size given", 7, 8, 80, 90, SWP_NOZORDER, true, false},
  };
  HWND f = Frame();
  HWND ch = Child(f, 0, 0, 50, 50);
  Drain();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WINDOWPOS seen = {};
    RECT client = {};
    Hook() = [&](HWND hwnd, UINT msg, WPARAM, LPARAM lp, LRESULT*) {
      if (hwnd == ch && msg == WM_WINDOWPOSCHANGED) {
        // Copied here because the checks run after the handler has returned.
        seen = *reinterpret_cast<WINDOWPOS*>(lp);
        GetClientRect(ch, &client);
      }
      return false;
    };
    Log().clear();
    ASSERT_TRUE(SetWindowPos(ch, nullptr, c.x, c.y, c.cx, c.cy, c.flags));
    ASSERT_EQ(Only(WM_WINDOWPOSCHANGED).size(), 1u);
    EXPECT_EQ((seen.flags & SWP_NOSIZE) != 0, c.noSize);
    EXPECT_EQ((seen.flags & SWP_NOMOVE) != 0, c.noMove);
    EXPECT_EQ(client.right, seen.cx);  // already in place when the message comes
  }
  // The last hook refers to seen and client, which ended with the loop, so it must go before
  // MoveWindow sends another message.
  Hook() = nullptr;
  Log().clear();
  MoveWindow(ch, 1, 2, 30, 40, TRUE);
  ASSERT_EQ(Only(WM_WINDOWPOSCHANGED).size(), 1u);
  RECT r;
  // The frame's client area starts at the screen origin, so child and screen coordinates agree:
  // bottom is 2 + 40 = 42.
  GetWindowRect(ch, &r);
  EXPECT_EQ(r.left, 1);
  EXPECT_EQ(r.bottom, 42);
}

TEST_F(WindowsTest, EnableWindowSendsWmEnableOnEachChange) {
  HWND f = Frame();
  HWND ch = Child(f, 0, 0, 50, 50);
  Drain();
  // The child needs the focus first, or the check that disabling takes it away would prove
  // nothing.
  SetFocus(ch);
  Log().clear();
  // The result tells whether the window was disabled before the call, not whether the call worked.
  // Three calls make two changes, hence two WM_ENABLE messages.
  EXPECT_FALSE(EnableWindow(ch, FALSE));  // was enabled
  EXPECT_TRUE(EnableWindow(ch, FALSE));   // already disabled: no message
  EXPECT_FALSE(IsWindowEnabled(ch));
  EXPECT_EQ(GetFocus(), nullptr);  // a disabled window loses the focus
  EXPECT_TRUE(EnableWindow(ch, TRUE));
  auto enables = Only(WM_ENABLE);
  ASSERT_EQ(enables.size(), 2u);
  EXPECT_EQ(enables[0].wParam, 0u);
  EXPECT_EQ(enables[1].wParam, 1u);
}

LRESULT CALLBACK Subclass(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  // The user data must hold the previous procedure before any message other than WM_USER + 3 gets
  // here, as the value is called without a check.
  auto prev = reinterpret_cast<WNDPROC>(GetWindowLongW(hwnd, GWL_USERDATA));
  if (msg == WM_USER + 3) return 1234;
  return CallWindowProcW(prev, hwnd, msg, wp, lp);
}

TEST_F(WindowsTest, SubclassingAndPointerSizedWindowWords) {
  HWND w = Frame();
  Drain();
  // A pointer above 4 GB survives the window words.
  static int object;
  LONG_PTR big = reinterpret_cast<LONG_PTR>(&object);
  SetWindowLongW(w, GWL_USERDATA, big);
  // The value comes back as a whole LONG_PTR, and both index names read the same slot.
  EXPECT_EQ(GetWindowLongW(w, GWL_USERDATA), big);
  EXPECT_EQ(GetWindowLongPtrW(w, GWLP_USERDATA), big);

  LONG_PTR prev = SetWindowLongW(w, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&Subclass));
  EXPECT_EQ(prev, reinterpret_cast<LONG_PTR>(&RecordingProc));
  // Until this store the user data is still the address of object, so no message may go to w
  // between the two calls.
  SetWindowLongW(w, GWL_USERDATA, prev);
  Log().clear();
  EXPECT_EQ(SendMessageW(w, WM_USER + 3, 0, 0), 1234);
  // An empty log shows that Subclass answered by itself and RecordingProc was not reached.
  EXPECT_TRUE(Log().empty());
  PostMessageW(w, WM_USER + 4, 0, 0);
  Drain();
  ASSERT_EQ(Kinds(), (std::vector<UINT>{WM_USER + 4}));  // passed on to the previous procedure
  SetWindowLongW(w, GWL_WNDPROC, prev);

  SetWindowTextW(w, u"Title");
  WCHAR text[4];
  // Four units hold three characters and the terminator, while GetWindowTextLengthW below still
  // reports the full five.
  EXPECT_EQ(GetWindowTextW(w, text, 4), 3);  // cut to the buffer
  EXPECT_EQ(std::u16string(text), u"Tit");
  EXPECT_EQ(GetWindowTextLengthW(w), 5);
  EXPECT_EQ(GetWindowLongW(w, GWL_STYLE) & WS_VISIBLE, static_cast<LONG_PTR>(WS_VISIBLE));
}

TEST_F(WindowsTest, ShowingTheFrameActivatesItAndFocusMovesSynchronously) {
  // Created without WS_VISIBLE, unlike Frame, so that activation waits for ShowWindow and can be
  // logged on its own.
  HWND f = CreateWindowExW(0, kClass, u"f", 0, 0, 0, 240, 320, nullptr, nullptr, nullptr, nullptr);
  made_.push_back(f);
  HWND a = Child(f, 0, 0, 10, 10, 1);
  HWND b = Child(f, 10, 0, 10, 10, 2);
  Log().clear();
  ShowWindow(f, SW_SHOW);
  EXPECT_EQ(GetActiveWindow(), f);
  EXPECT_EQ(GetFocus(), f);
  std::vector<UINT> want = {WM_ACTIVATEAPP, WM_ACTIVATE, WM_SETFOCUS};
  // Nothing is drained before this, so these messages were sent inside ShowWindow and not queued.
  EXPECT_EQ(Kinds(), want);
  EXPECT_EQ(Only(WM_ACTIVATEAPP)[0].wParam, 1u);
  EXPECT_EQ(Only(WM_ACTIVATE)[0].wParam, 1u);

  Log().clear();
  EXPECT_EQ(SetFocus(a), f);
  EXPECT_EQ(SetFocus(b), a);
  // Each SetFocus gives a pair, WM_KILLFOCUS to the old window and then WM_SETFOCUS to the new
  // one, with wParam naming the other window of the pair.
  ASSERT_EQ(Log().size(), 4u);
  EXPECT_EQ(Log()[0].msg, static_cast<UINT>(WM_KILLFOCUS));
  EXPECT_EQ(Log()[0].hwnd, f);
  EXPECT_EQ(Log()[1].msg, static_cast<UINT>(WM_SETFOCUS));
  EXPECT_EQ(Log()[1].hwnd, a);
  EXPECT_EQ(Log()[2].hwnd, a);
  EXPECT_EQ(Log()[2].wParam, reinterpret_cast<WPARAM>(b));
  EXPECT_EQ(Log()[3].hwnd, b);
  EXPECT_EQ(Log()[3].wParam, reinterpret_cast<WPARAM>(a));

  // The host takes the focus away and gives it back.
  Log().clear();
  vt::headless::SetHostActive(false);
  EXPECT_EQ(Kinds(), (std::vector<UINT>{WM_ACTIVATE, WM_ACTIVATEAPP, WM_KILLFOCUS}));
  EXPECT_EQ(Log()[0].wParam, 0u);
  EXPECT_EQ(Log()[1].wParam, 0u);
  EXPECT_EQ(GetActiveWindow(), nullptr);
  Log().clear();
  vt::headless::SetHostActive(true);
  EXPECT_EQ(Kinds(), want);
  EXPECT_EQ(GetActiveWindow(), f);
}

TEST_F(WindowsTest, TheEditFieldTakesTypedTextWithinItsLimit) {
  HWND f = Frame();
  // For a child window the menu argument carries the control id, 7, which comes back in the low
  // word of WM_COMMAND. The parent's procedure records those, so they can be counted at the end.
  HWND e = CreateWindowExW(0, u"EDIT", u"ab", WS_CHILD | WS_VISIBLE | WS_BORDER, 10, 10, 100, 20, f,
                           reinterpret_cast<HMENU>(7), nullptr, nullptr);
  ASSERT_NE(e, nullptr);
  made_.push_back(e);
  Drain();
  SendMessageW(e, EM_LIMITTEXT, 4, 0);
  vt::headless::Tap(20, 15);  // the stylus gives it the focus
  Drain();
  EXPECT_EQ(GetFocus(), e);
  // The field starts as "ab" with a limit of 4, so c and d fit and e is refused. TranslateMessage
  // in Drain turns the keys into characters.
  for (UINT vk : {static_cast<UINT>('C'), static_cast<UINT>('D'), static_cast<UINT>('E')}) vt::headless::KeyPress(vk);
  Drain();
  WCHAR text[16];
  GetWindowTextW(e, text, 16);
  EXPECT_EQ(std::u16string(text), u"abcd");  // the fifth character is over the limit
  vt::headless::KeyPress(VK_BACK);
  Drain();
  GetWindowTextW(e, text, 16);
  EXPECT_EQ(std::u16string(text), u"abc");
  // 0 and -1 select the whole text, which EM_GETSEL reports as 0 to 3. The next character then
  // replaces all of it.
  SendMessageW(e, EM_SETSEL, 0, -1);
  DWORD a = 0, b = 0;
  SendMessageW(e, EM_GETSEL, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
  EXPECT_EQ(a, 0u);
  EXPECT_EQ(b, 3u);
  vt::headless::KeyPress('Z');
  Drain();
  GetWindowTextW(e, text, 16);
  EXPECT_EQ(std::u16string(text), u"z");
  // The parent heard of every change.
  size_t changes = 0;
  for (const Received& m : Only(WM_COMMAND))
    if (HIWORD(m.wParam) == EN_CHANGE && LOWORD(m.wParam) == 7) ++changes;
  // c, d, the backspace and z make four. The refused e reports nothing, and replacing the
  // selection counts once.
  EXPECT_EQ(changes, 4u);
}

TEST_F(WindowsTest, CursorsShowHideAndMadeCursors) {
  HCURSOR arrow = LoadCursorW(nullptr, IDC_ARROW);
  ASSERT_NE(arrow, nullptr);
  EXPECT_EQ(LoadCursorW(nullptr, IDC_ARROW), arrow);
  HCURSOR wait = LoadCursorW(nullptr, IDC_WAIT);
  ASSERT_NE(wait, nullptr);
  EXPECT_NE(wait, arrow);
  EXPECT_EQ(LoadCursorW(nullptr, MAKEINTRESOURCEW(1)), nullptr);
  ASSERT_NE(vt::GetCursorData(wait), nullptr);
  EXPECT_EQ(vt::GetCursorData(wait)->systemId, 32514);
  // The current cursor outlives the test, so the old one is kept and put back.
  HCURSOR before = SetCursor(arrow);
  EXPECT_EQ(SetCursor(wait), arrow);
  EXPECT_EQ(GetCursor(), wait);
  SetCursor(before);
  // ShowCursor returns a counter that starts at 0, and the cursor shows while it is not negative.
  // Hides and shows must balance, or later tests would begin with it hidden.
  EXPECT_EQ(ShowCursor(FALSE), -1);
  EXPECT_EQ(ShowCursor(FALSE), -2);
  EXPECT_EQ(ShowCursor(TRUE), -1);  // still hidden
  EXPECT_EQ(ShowCursor(TRUE), 0);
  EXPECT_FALSE(DestroyCursor(arrow));  // predefined cursors stay

  // A 16 x 2 cursor: and-mask row 0 clear (drawn), row 1 set (transparent);
  // xor-mask first pixel of row 0 set (white).
  const BYTE andMask[4] = {0x00, 0x00, 0xFF, 0xFF};
  // A row of 16 pixels takes two bytes with the leftmost pixel in the top bit, so 0x80 sets pixel
  // 0 alone.
  const BYTE xorMask[4] = {0x80, 0x00, 0x00, 0x00};
  HCURSOR made = vt::MakeCursor(16, 2, 3, 1, andMask, xorMask);
  ASSERT_NE(made, nullptr);
  const vt::CursorData* d = vt::GetCursorData(made);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->hotX, 3);
  // Pixels are stored row by row with alpha in the top byte. Pixel 0 is opaque white, pixel 1 has
  // both mask bits clear and is opaque black, and pixel 16, the first of row 1, has alpha 0.
  EXPECT_EQ(d->pixels[0], 0xFFFFFFFFu);
  EXPECT_EQ(d->pixels[1], 0xFF000000u);
  EXPECT_EQ(d->pixels[16] >> 24, 0u);
  EXPECT_TRUE(DestroyCursor(made));
  // Destroying the cursor ends its data too, so the test asks by handle and no longer uses d.
  EXPECT_EQ(vt::GetCursorData(made), nullptr);
  EXPECT_EQ(vt::MakeCursor(0, 2, 0, 0, andMask, xorMask), nullptr);
}

TEST_F(WindowsTest, ChildWindowsPaintAboveTheScreenWhenItIsPresented) {
  HWND f = Frame();
  HWND ch = Child(f, 100, 100, 20, 20);
  // Uses up the paints left from creation, so that the single WM_PAINT counted below can only come
  // from presenting.
  Drain();
  vt::headless::ClearTrace();
  Log().clear();
  // The program writes into the frame buffer over the child and all around.
  GXOpenDisplay(f, GX_FULLSCREEN);
  ASSERT_NE(GXBeginDraw(), nullptr);
  GXEndDraw();
  GXCloseDisplay();
  MSG m;
  // No message is retrieved or dispatched here, so the child's WM_PAINT reached its procedure by a
  // direct call. The frame gets none.
  EXPECT_FALSE(PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE));
  auto paints = Only(WM_PAINT);
  ASSERT_EQ(paints.size(), 1u);
  EXPECT_EQ(paints[0].hwnd, ch);
  auto trace = vt::headless::Trace();
  // The present must cover the whole 240 x 320 screen, but other trace entries may stand around
  // it.
  EXPECT_NE(std::find(trace.begin(), trace.end(), "present 0 0 240 320"), trace.end());
}

}  // namespace
