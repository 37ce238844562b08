// The queue: posts across threads, WM_QUIT order, WM_PAINT, the virtual
// clock, key state, translation, double clicks, the pointer and message boxes.
#include "test_window_fixture.h"

#include <gx.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>

using namespace vttest;

namespace {

// Queues posted messages and injected or scripted input, then compares what is retrieved or
// reaches the window procedure with the expected kinds, order and parameters. A typical test makes
// a window, drains the queue so that start-up messages do not count, acts, and drains again before
// reading the log. A hook can take over a message by returning true, while false leaves it to the
// usual handling. Tick counts come from the headless clock, which moves by empty polls, script
// times and explicit advances, so they can be compared exactly. Held keys, capture and the
// auto-close switch outlast a single call, so tests put them back.
class MessagesTest : public WindowTest {};

// Matches whole lines only. Holding the trace in t keeps both iterators on the same container.
bool HasLine(const std::string& line) {
  auto t = vt::headless::Trace();
  return std::find(t.begin(), t.end(), line) != t.end();
}

TEST_F(MessagesTest, PostFromAnotherThreadWakesABlockedGetMessage) {
  HWND w = Frame();
  Drain();
  std::thread poster([w] {
    std::this_thread::sleep_for(std::chrono::milliseconds(30));  // let the main thread block first
    PostMessageW(w, WM_USER + 7, 11, 22);
  });
  MSG m;
  ASSERT_TRUE(GetMessageW(&m, nullptr, 0, 0));
  poster.join();
  EXPECT_EQ(m.hwnd, w);
  EXPECT_EQ(m.message, static_cast<UINT>(WM_USER + 7));
  EXPECT_EQ(m.wParam, 11u);
  EXPECT_EQ(m.lParam, 22);
}

TEST_F(MessagesTest, SendFromAnotherThreadRunsOnTheWindowsThread) {
  HWND w = Frame();
  Drain();
  std::thread::id seen;
  // Runs on whichever thread calls the window procedure, so the id it stores shows where the send
  // was delivered. The 99 becomes the sender's return value, and being non-zero it also ends the
  // loop below.
  Hook() = [&](HWND, UINT msg, WPARAM, LPARAM, LRESULT* r) {
    if (msg != WM_USER + 1) return false;
    seen = std::this_thread::get_id();
    *r = 99;
    return true;
  };
  LRESULT answer = 0;
  std::thread sender([&] { answer = SendMessageW(w, WM_USER + 1, 0, 0); });
  // The send is carried out while this thread looks at its queue.
  while (answer == 0) {
    MSG m;
    // A send from another thread is delivered inside the queue call and not returned as a message,
    // so looking without removing is enough. Without this call the sender would stay blocked.
    PeekMessageW(&m, nullptr, 0, 0, PM_NOREMOVE);
    std::this_thread::yield();
  }
  sender.join();
  EXPECT_EQ(answer, 99);
  EXPECT_EQ(seen, std::this_thread::get_id());
}

TEST_F(MessagesTest, QuitComesAfterThePostedMessages) {
  HWND w = Frame();
  Drain();
  PostMessageW(w, WM_USER + 1, 0, 0);
  PostMessageW(w, WM_USER + 2, 0, 0);
  // The quit request is held apart from the posted messages and handed out only when none are
  // left, so even the one posted after it comes first.
  PostQuitMessage(3);
  PostMessageW(w, WM_USER + 3, 0, 0);
  std::vector<UINT> got;
  MSG m;
  while (GetMessageW(&m, nullptr, 0, 0)) got.push_back(m.message);
  EXPECT_EQ(got, (std::vector<UINT>{WM_USER + 1, WM_USER + 2, WM_USER + 3}));
  // GetMessageW returns 0 for WM_QUIT but still fills m, so the exit code can be read after the
  // loop.
  EXPECT_EQ(m.message, static_cast<UINT>(WM_QUIT));
  EXPECT_EQ(m.wParam, 3u);
  EXPECT_FALSE(PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE));  // the quit was taken
}

TEST_F(MessagesTest, PeekKeepsOrRemovesAndFilters) {
  HWND w = Frame();
  Drain();
  PostMessageW(w, WM_USER + 1, 0, 0);
  PostMessageW(w, WM_USER + 5, 0, 0);
  MSG m;
  ASSERT_TRUE(PeekMessageW(&m, nullptr, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(m.message, static_cast<UINT>(WM_USER + 1));
  // Both ends of the filter range are inclusive. WM_USER + 5 is taken from behind WM_USER + 1,
  // which must keep its place in the queue.
  ASSERT_TRUE(PeekMessageW(&m, nullptr, WM_USER + 4, WM_USER + 6, PM_REMOVE));
  EXPECT_EQ(m.message, static_cast<UINT>(WM_USER + 5));
  ASSERT_TRUE(PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, static_cast<UINT>(WM_USER + 1));
  EXPECT_FALSE(PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE));
}

// How a window procedure treats WM_PAINT decides whether it comes again.
TEST_F(MessagesTest, PaintRepeatsOnlyWhileTheWindowStaysInvalid) {
  struct Case {
    const char* name;
    int handling;  // 0 default procedure, 1 BeginPaint/EndPaint, 2 ignored
    int paints;    // WM_PAINT seen in five looks at the queue
  };
  const Case cases[] = {{"default procedure validates", 0, 1}, {"BeginPaint validates", 1, 1}, {"ignored", 2, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HWND w = Frame();
    Hook() = [&](HWND, UINT msg, WPARAM, LPARAM, LRESULT*) {
      if (msg != WM_PAINT || c.handling == 0) return false;
      if (c.handling == 1) {
        PAINTSTRUCT ps;
        BeginPaint(w, &ps);
        EndPaint(w, &ps);
      }
      return true;
    };
    Log().clear();
    MSG m;
    // The new window's own invalid area brings the first WM_PAINT. Removing the message does not
    // validate anything, so the ignoring case gets it on all five looks, which also means no other
    // message may use one up.
    for (int i = 0; i < 5; ++i) {
      if (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&m);
    }
    EXPECT_EQ(Only(WM_PAINT).size(), static_cast<size_t>(c.paints));
    // The hook refers to c and w, which end with this pass, so it must be gone before then.
    Hook() = nullptr;
    DestroyWindow(w);
    Drain();
  }
}

TEST_F(MessagesTest, UpdateWindowPaintsAtOnceAndValidateRectCancels) {
  HWND w = Frame();
  Drain();
  Log().clear();
  RECT r = {10, 10, 20, 20};
  InvalidateRect(w, &r, FALSE);
  EXPECT_TRUE(Only(WM_PAINT).empty());  // only marked
  UpdateWindow(w);
  ASSERT_EQ(Only(WM_PAINT).size(), 1u);  // sent before UpdateWindow returned
  UpdateWindow(w);
  EXPECT_EQ(Only(WM_PAINT).size(), 1u);
  InvalidateRect(w, &r, FALSE);
  // Null validates the whole client area, so the pending 10 by 10 mark disappears and the drain
  // has nothing to handle.
  ValidateRect(w, nullptr);
  EXPECT_EQ(Drain(), 0);
}

TEST_F(MessagesTest, TheClockAdvancesOnEmptyPollsAndJumpsToTheScript) {
  HWND w = Frame();
  Drain();
  // Read after the drain, because empty polls move the clock too.
  DWORD t0 = GetTickCount();
  MSG m;
  // Each poll that finds nothing adds 1 ms, so ten of them give t0 + 10.
  for (int i = 0; i < 10; ++i) EXPECT_FALSE(PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(GetTickCount(), t0 + 10);

  // Script times are absolute ticks, not delays: with ten ticks already used, the tap is 490 ms
  // away.
  std::string script = std::to_string(t0 + 500) + " tap 20 30\n";
  ASSERT_TRUE(vt::headless::LoadScript(script.c_str()));
  ASSERT_TRUE(GetMessageW(&m, nullptr, 0, 0));  // would block: the clock jumps to the tap
  EXPECT_EQ(GetTickCount(), t0 + 500);
  EXPECT_EQ(m.hwnd, w);
  EXPECT_EQ(m.message, static_cast<UINT>(WM_LBUTTONDOWN));
  EXPECT_EQ(GET_X_LPARAM(m.lParam), 20);
  EXPECT_EQ(GET_Y_LPARAM(m.lParam), 30);
  ASSERT_TRUE(GetMessageW(&m, nullptr, 0, 0));
  EXPECT_EQ(m.message, static_cast<UINT>(WM_LBUTTONUP));
}

TEST_F(MessagesTest, AUsedUpScriptAsksTheFrameWindowToClose) {
  vt::headless::SetAutoClose(true);
  HWND w = Frame();
  MSG m;
  while (GetMessageW(&m, nullptr, 0, 0)) {
    // Leaving before the dispatch keeps the default procedure from destroying the window and keeps
    // WM_CLOSE in m for the checks.
    if (m.message == WM_CLOSE) break;
    DispatchMessageW(&m);
  }
  EXPECT_EQ(m.message, static_cast<UINT>(WM_CLOSE));
  EXPECT_EQ(m.hwnd, w);
  EXPECT_TRUE(HasLine("close"));
  // The switch is not tied to this window, so leaving it on would carry over into later tests.
  vt::headless::SetAutoClose(false);
}

TEST_F(MessagesTest, BadScriptLinesAreReportedAndSkipped) {
  std::string error;
  // False means that at least one line was bad, not that nothing was loaded. The errors are joined
  // by newlines and count lines from 1.
  EXPECT_FALSE(vt::headless::LoadScript("100 tap 1\n200 key press NOSUCHKEY\n300 msgbox retry\n", &error));
  EXPECT_EQ(error, "line 1: tap needs X and Y\nline 2: unknown key name NOSUCHKEY");  // every bad line
  EXPECT_EQ(MessageBoxW(nullptr, u"t", u"c", MB_RETRYCANCEL), IDRETRY);  // the good line stayed
}

// Times and points are 32-bit numbers: larger ones are refused, not cut.
TEST_F(MessagesTest, ScriptNumbersBeyond32BitsAreRefused) {
  std::string error;
  // Cut to 32 bits, each of these would pass as a valid number: 4294967296 would become 0,
  // 18446744073709551617 would become 1, 4294967396 would become 100, and -2147483649 would become
  // 2147483647.
  EXPECT_FALSE(vt::headless::LoadScript("4294967296 quit\n"
                                        "18446744073709551617 quit\n"
                                        "100 tap 4294967396 5\n"
                                        "100 tap 5 -2147483649\n",
                                        &error));
  EXPECT_EQ(error,
            "line 1: the time 4294967296 is beyond the clock's 4294967295 ms\n"
            "line 2: the line does not begin with a time in milliseconds\n"
            "line 3: tap has a point beyond 32 bits\n"
            "line 4: tap has a point beyond 32 bits");
  EXPECT_TRUE(vt::headless::LoadScript("4294967295 key press A\n", &error)) << error;  // the last tick there is
  // The accepted line would otherwise stay pending at the very last tick.
  vt::headless::ClearScript();
}

TEST_F(MessagesTest, KeyStateFollowsTheRetrievedMessages) {
  HWND w = Frame();
  Drain();
  // Key messages go to the window with the focus, so nothing below holds without it.
  ASSERT_EQ(GetFocus(), w);
  vt::headless::KeyDown(VK_LEFT);
  // The top bit of the returned SHORT means down, so a negative value is a pressed key and zero or
  // more a released one.
  EXPECT_LT(GetAsyncKeyState(VK_LEFT), 0);  // the key is down now
  EXPECT_GE(GetKeyState(VK_LEFT), 0);       // but the program has not seen it yet
  MSG m;
  ASSERT_TRUE(PeekMessageW(&m, nullptr, 0, 0, PM_NOREMOVE));
  EXPECT_GE(GetKeyState(VK_LEFT), 0);  // looking is not retrieving
  ASSERT_TRUE(PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, static_cast<UINT>(WM_KEYDOWN));
  EXPECT_LT(GetKeyState(VK_LEFT), 0);
  vt::headless::KeyUp(VK_LEFT);
  // The release is only queued at this point; the state changes once WM_KEYUP is removed.
  EXPECT_LT(GetKeyState(VK_LEFT), 0);
  ASSERT_TRUE(PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, static_cast<UINT>(WM_KEYUP));
  EXPECT_EQ(m.lParam & 0xC0000000, 0xC0000000);  // previous state down, transition up
  EXPECT_GE(GetKeyState(VK_LEFT), 0);
}

TEST_F(MessagesTest, KeysGiveTheirMessagesAndCharacters) {
  struct Case {
    const char* name;
    std::vector<UINT> held;
    UINT vk;
    UINT down;   // the key's down message
    WCHAR ch;    // the translated character, 0 for none
    UINT chMsg;
  };
  // Alt alone turns the key and its character into the system messages, while Ctrl with Alt goes
  // back to the ordinary ones. Ctrl makes a control code of the letter: V is the 22nd, hence 0x16.
  const Case cases[] = {
      {"letter", {}, 'A', WM_KEYDOWN, u'a', WM_CHAR},
      {"shifted letter", {VK_SHIFT}, 'A', WM_KEYDOWN, u'A', WM_CHAR},
      {"shifted digit", {VK_SHIFT}, '1', WM_KEYDOWN, u'!', WM_CHAR},
      {"return", {}, VK_RETURN, WM_KEYDOWN, u'\r', WM_CHAR},
      {"keypad plus", {}, VK_ADD, WM_KEYDOWN, u'+', WM_CHAR},
      {"arrow", {}, VK_LEFT, WM_KEYDOWN, 0, 0},
      {"device button", {}, VK_GX_A, WM_KEYDOWN, 0, 0},
      {"alt letter", {VK_MENU}, 'X', WM_SYSKEYDOWN, u'x', WM_SYSCHAR},
      {"ctrl alt letter", {VK_CONTROL, VK_MENU}, 'V', WM_KEYDOWN, 0x16, WM_CHAR},
  };
  Frame();
  Drain();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (UINT k : c.held) vt::headless::KeyDown(k);
    Drain();
    // Forgets the held keys' own messages; Shift's WM_KEYDOWN would otherwise make two where one
    // is expected.
    Log().clear();
    vt::headless::KeyDown(c.vk);
    Drain();
    auto downs = Only(c.down);
    ASSERT_EQ(downs.size(), 1u);
    EXPECT_EQ(downs[0].wParam, c.vk);
    if (c.ch) {
      auto chars = Only(c.chMsg);
      ASSERT_EQ(chars.size(), 1u);
      EXPECT_EQ(chars[0].wParam, static_cast<WPARAM>(c.ch));
    } else {
      EXPECT_TRUE(Only(WM_CHAR).empty() && Only(WM_SYSCHAR).empty());
    }
    vt::headless::KeyUp(c.vk);
    // A modifier left down would change the messages and characters of the next case.
    for (UINT k : c.held) vt::headless::KeyUp(k);
    Drain();
  }
}

TEST_F(MessagesTest, DoubleClicksNeedAQuickCloseSecondPressOnADoubleClickClass) {
  struct Case {
    const char* name;
    bool dblClass;
    DWORD gap;
    int dx;
    UINT second;
  };
  // Both limits are tested from each side: 499 ms still pairs and 500 does not, a shift of 2
  // pixels still pairs and 3 does not.
  const Case cases[] = {
      {"quick and close", true, 100, 0, WM_LBUTTONDBLCLK},
      {"just in time", true, 499, 2, WM_LBUTTONDBLCLK},
      {"too late", true, 500, 0, WM_LBUTTONDOWN},
      {"too far", true, 100, 3, WM_LBUTTONDOWN},
      {"class without double clicks", false, 100, 0, WM_LBUTTONDOWN},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HWND w = Frame(0, 0, 240, 320, c.dblClass ? kClass : kPlainClass);
    Drain();
    Log().clear();
    vt::headless::Tap(50, 50);
    vt::headless::Advance(c.gap);
    vt::headless::Tap(50 + c.dx, 50);
    vt::headless::Advance(50);
    vt::headless::Tap(50 + c.dx, 50);  // a third press is never a double click of the second's
    Drain();
    std::vector<UINT> presses;
    for (const Received& m : Log())
      if (m.msg == WM_LBUTTONDOWN || m.msg == WM_LBUTTONDBLCLK) presses.push_back(m.msg);
    // A double click uses up its pair, so the third press starts afresh. If the second press was
    // too late or too far, it opens a new pair itself, and the third, 50 ms later on the same
    // spot, completes it: down, down, double click.
    UINT third = c.second == WM_LBUTTONDBLCLK ? WM_LBUTTONDOWN : WM_LBUTTONDBLCLK;
    if (!c.dblClass) third = WM_LBUTTONDOWN;
    EXPECT_EQ(presses, (std::vector<UINT>{WM_LBUTTONDOWN, c.second, third}));
    DestroyWindow(w);
    Drain();
  }
  EXPECT_EQ(GetDoubleClickTime(), 500u);
}

TEST_F(MessagesTest, SetCursorPosPostsTheMoveWithSetCursorFirst) {
  HWND f = Frame();
  HWND c = Child(f, 100, 100, 50, 50);
  Drain();
  Log().clear();
  SetCursorPos(120, 130);
  POINT p;
  // The position changes at once, although the messages about it are still waiting.
  ASSERT_TRUE(GetCursorPos(&p));
  EXPECT_EQ(p.x, 120);
  EXPECT_EQ(p.y, 130);
  EXPECT_TRUE(Log().empty());  // posted, not sent
  Drain();
  // The child gets WM_SETCURSOR (passed on to its parent first by the
  // default procedure) and then the move in its own coordinates.
  std::vector<UINT> kinds = Kinds();
  ASSERT_EQ(kinds, (std::vector<UINT>{WM_SETCURSOR, WM_SETCURSOR, WM_MOUSEMOVE}));
  EXPECT_EQ(Log()[0].hwnd, c);
  EXPECT_EQ(Log()[1].hwnd, f);
  // The parent is told which window lies under the pointer: wParam names the child. The low word
  // of lParam is the hit test result and the high word the message that caused it.
  EXPECT_EQ(Log()[1].wParam, reinterpret_cast<WPARAM>(c));
  EXPECT_EQ(LOWORD(Log()[1].lParam), HTCLIENT);
  EXPECT_EQ(HIWORD(Log()[1].lParam), WM_MOUSEMOVE);
  EXPECT_EQ(Log()[2].hwnd, c);
  // The child starts at 100, 100, so the screen point 120, 130 becomes 20, 30.
  EXPECT_EQ(Log()[2].lParam, MAKELPARAM(20, 30));
}

TEST_F(MessagesTest, CaptureTakesThePointerAndChangesAreSentInOrder) {
  HWND f = Frame();
  HWND a = Child(f, 0, 0, 100, 100, 1);
  HWND b = Child(f, 100, 0, 100, 100, 2);
  Drain();
  Log().clear();
  // SetCapture returns the previous holder, and null means there was none.
  EXPECT_EQ(SetCapture(a), nullptr);
  EXPECT_EQ(SetCapture(b), a);  // a replacing capture tells the old window at once
  ASSERT_EQ(Only(WM_CAPTURECHANGED).size(), 1u);
  EXPECT_EQ(Only(WM_CAPTURECHANGED)[0].hwnd, a);
  EXPECT_EQ(Only(WM_CAPTURECHANGED)[0].lParam, reinterpret_cast<LPARAM>(b));
  Log().clear();
  vt::headless::PointerDown(10, 10);  // over a, but b holds the capture
  Drain();
  ASSERT_EQ(Kinds(), (std::vector<UINT>{WM_LBUTTONDOWN}));  // no WM_SETCURSOR while captured
  EXPECT_EQ(Log()[0].hwnd, b);
  // b starts at x = 100, so the point 10 lies at -90 in its coordinates. The cast keeps the low 16
  // bits, which a reader must take as signed.
  EXPECT_EQ(Log()[0].lParam, MAKELPARAM(static_cast<WORD>(-90), 10));
  Log().clear();
  EXPECT_TRUE(ReleaseCapture());
  ASSERT_EQ(Kinds(), (std::vector<UINT>{WM_CAPTURECHANGED}));
  EXPECT_EQ(Log()[0].hwnd, b);
  // Zero instead of a window handle: the capture was given up, not passed on.
  EXPECT_EQ(Log()[0].lParam, 0);
  EXPECT_EQ(GetCapture(), nullptr);
  // Lets go of the button pressed above, so that it does not stay down.
  vt::headless::PointerUp(10, 10);
  Drain();
}

TEST_F(MessagesTest, MessageBoxesAreTracedAndAnsweredFromTheScript) {
  DWORD t0 = GetTickCount();
  std::string script = std::to_string(t0 + 200) + " msgbox retry\n";
  ASSERT_TRUE(vt::headless::LoadScript(script.c_str()));
  EXPECT_EQ(MessageBoxW(nullptr, u"Disk full.\nTry again?", u"Game", MB_RETRYCANCEL), IDRETRY);
  EXPECT_EQ(GetTickCount(), t0 + 200);  // the box stood until the scripted answer
  // The line break in the text is traced as a backslash and an n, which keeps the box on one trace
  // line.
  EXPECT_TRUE(HasLine("msgbox Game: Disk full.\\nTry again?"));
  EXPECT_TRUE(HasLine("msgbox answer retry"));
  // Without an answer a retry box is cancelled and the others take their default button.
  EXPECT_EQ(MessageBoxW(nullptr, u"x", u"Game", MB_RETRYCANCEL), IDCANCEL);
  EXPECT_EQ(MessageBoxW(nullptr, u"x", u"Game", MB_OK), IDOK);
  // The second button of a yes/no box is No, so making it the default changes the unattended
  // answer.
  EXPECT_EQ(MessageBoxW(nullptr, u"x", u"Game", MB_YESNO | MB_DEFBUTTON2), IDNO);
  // The answer is given before the box opens, since MessageBoxW does not return until it has one.
  // The missing caption is traced as Error.
  vt::headless::AnswerMessageBox(IDYES);
  EXPECT_EQ(MessageBoxW(nullptr, u"x", nullptr, MB_YESNO), IDYES);
  EXPECT_TRUE(HasLine("msgbox Error: x"));
}

}  // namespace
