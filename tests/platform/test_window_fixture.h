// A window class that records the messages its windows receive, and a fixture
// that makes and cleans up its windows on the headless backend.
#pragma once

#include <gtest/gtest.h>
#include <vt/headless.h>
#include <windows.h>

#include <functional>
#include <vector>

namespace vttest {

struct Received {
  HWND hwnd;
  UINT msg;
  WPARAM wParam;
  LPARAM lParam;
};

// Messages the log leaves out unless a test asks for them.
inline bool Noise(UINT msg) {
  return msg == WM_CREATE || msg == WM_NCDESTROY || msg == WM_SIZE || msg == WM_MOVE || msg == WM_GETTEXT ||
         msg == WM_GETTEXTLENGTH || msg == WM_SETTEXT || msg == WM_ERASEBKGND;
}

inline std::vector<Received>& Log() {
  static std::vector<Received> log;
  return log;
}

// A test may take over any message; returning true means handled with *result.
inline std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT*)>& Hook() {
  static std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT*)> hook;
  return hook;
}

inline LRESULT CALLBACK RecordingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (!Noise(msg)) Log().push_back(Received{hwnd, msg, wParam, lParam});
  LRESULT result = 0;
  if (Hook() && Hook()(hwnd, msg, wParam, lParam, &result)) return result;
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

// The messages of one kind in the log, in order.
inline std::vector<Received> Only(UINT msg) {
  std::vector<Received> r;
  for (const Received& m : Log())
    if (m.msg == msg) r.push_back(m);
  return r;
}

inline std::vector<UINT> Kinds() {
  std::vector<UINT> r;
  for (const Received& m : Log()) r.push_back(m.msg);
  return r;
}

class WindowTest : public ::testing::Test {
 protected:
  static constexpr const WCHAR* kClass = u"VtTestWindow";
  static constexpr const WCHAR* kPlainClass = u"VtTestPlain";  // no double clicks

  void SetUp() override {
    vt::headless::SetAutoClose(false);
    vt::headless::ClearScript();
    WNDCLASSW wc = {};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = RecordingProc;
    wc.lpszClassName = kClass;
    ASSERT_NE(RegisterClassW(&wc), 0);
    wc.style = 0;
    wc.lpszClassName = kPlainClass;
    ASSERT_NE(RegisterClassW(&wc), 0);
    Hook() = nullptr;
    Drain();
    Log().clear();
    vt::headless::ClearTrace();
  }

  void TearDown() override {
    Hook() = nullptr;
    ReleaseCapture();
    for (auto it = made_.rbegin(); it != made_.rend(); ++it)
      if (IsWindow(*it)) DestroyWindow(*it);
    Drain();
    UnregisterClassW(kClass, nullptr);
    UnregisterClassW(kPlainClass, nullptr);
    Log().clear();
  }

  // A visible top-level window covering the screen (or the given rectangle).
  HWND Frame(int x = 0, int y = 0, int w = 240, int h = 320, const WCHAR* cls = kClass) {
    HWND hwnd = CreateWindowExW(0, cls, u"frame", WS_VISIBLE, x, y, w, h, nullptr, nullptr, nullptr, nullptr);
    EXPECT_NE(hwnd, nullptr);
    made_.push_back(hwnd);
    return hwnd;
  }

  HWND Child(HWND parent, int x, int y, int w, int h, int id = 1, DWORD style = WS_VISIBLE) {
    HWND hwnd = CreateWindowExW(0, kClass, u"child", WS_CHILD | style, x, y, w, h, parent,
                                reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr, nullptr);
    EXPECT_NE(hwnd, nullptr);
    made_.push_back(hwnd);
    return hwnd;
  }

  // Retrieves and dispatches everything waiting (paints included).
  static int Drain() {
    MSG m;
    int n = 0;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&m);
      DispatchMessageW(&m);
      ++n;
    }
    return n;
  }

  std::vector<HWND> made_;
};

}  // namespace vttest
