// vtprobe: a full-screen frame window for the SDL backend tests. It writes
// what it receives to the trace (VANTOREL_TRACE): activation, pointer moves,
// taps, keys and characters; the key M asks a question in a message box and
// traces the answer; help asked for opens the page vtprobe.HTM as a title
// opens its own. A tap starts a storm: for half a second it redraws a small square ten
// times between two looks at the queue, then draws it red once more and traces
// how often it drew. With the argument "poll" it polls the queue as an
// animating game does instead of blocking in GetMessageW.
#include <windows.h>

#include <vt/testing.h>

#include <cstring>

namespace {

const RECT kSquare = {20, 30, 36, 46};
constexpr DWORD kStormMs = 500;

bool g_stormAsked = false;
COLORREF g_square = RGB(255, 255, 0);

void Paint(HWND hwnd) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  if (dc) {
    HBRUSH back = CreateSolidBrush(RGB(0, 0, 128));
    FillRect(dc, &ps.rcPaint, back);
    DeleteObject(back);
    HBRUSH fill = CreateSolidBrush(g_square);
    FillRect(dc, &kSquare, fill);
    DeleteObject(fill);
  }
  EndPaint(hwnd, &ps);
}

LRESULT CALLBACK ProbeProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_PAINT: Paint(hwnd); return 0;
    case WM_ACTIVATEAPP: vt::Trace("activateapp %d", wParam ? 1 : 0); break;
    case WM_ACTIVATE: vt::Trace("activate %d", int(LOWORD(wParam))); break;
    case WM_MOUSEMOVE:
      vt::Trace("mousemove %d %d %u", GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam), unsigned(wParam));
      return 0;
    case WM_LBUTTONDOWN:
      vt::Trace("lbuttondown %d %d", GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
      g_stormAsked = true;
      return 0;
    case WM_LBUTTONUP: vt::Trace("lbuttonup %d %d", GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)); return 0;
    case WM_KEYDOWN:
    case WM_KEYUP:
      vt::Trace("%s 0x%02X", msg == WM_KEYDOWN ? "keydown" : "keyup", unsigned(wParam));
      if (msg == WM_KEYDOWN && wParam == 'M') {
        int answer = MessageBoxW(hwnd, u"Go on?", u"vtprobe", MB_YESNO);
        vt::Trace("answer %d", answer);
      }
      return 0;
    case WM_CHAR: vt::Trace("char 0x%04X", unsigned(wParam)); return 0;
    case WM_HELP: {
      // As a title does: its help page, through the handheld's help viewer.
      vt::Trace("help asked");
      WCHAR page[] = u"vtprobe.HTM";
      PROCESS_INFORMATION info = {};
      if (CreateProcessW(u"PegHelp.exe", page, nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &info)) {
        CloseHandle(info.hThread);
        CloseHandle(info.hProcess);
      }
      return 0;
    }
    case WM_DESTROY: PostQuitMessage(0); return 0;
    default: break;
  }
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

// Hands on what is queued; FALSE on WM_QUIT.
bool DrainQueue() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      return false;
    }
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return true;
}

void Storm(HWND hwnd) {
  vt::Trace("storm begin");
  DWORD start = GetTickCount();
  int draws = 0;
  while (GetTickCount() - start < kStormMs) {
    for (int i = 0; i < 10; ++i, ++draws) {
      g_square = draws % 2 ? RGB(0, 255, 0) : RGB(0, 0, 255);
      InvalidateRect(hwnd, &kSquare, FALSE);
      UpdateWindow(hwnd);
    }
    if (!DrainQueue()) break;
  }
  g_square = RGB(255, 0, 0);
  InvalidateRect(hwnd, &kSquare, FALSE);
  UpdateWindow(hwnd);
  vt::Trace("storm draws %d ms %u", draws + 1, unsigned(GetTickCount() - start));
}

}  // namespace

int main(int argc, char** argv) {
  const bool poll = argc > 1 && std::strcmp(argv[1], "poll") == 0;
  WNDCLASSW wc = {};
  wc.lpfnWndProc = ProbeProc;
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.lpszClassName = u"VtProbe";
  if (!RegisterClassW(&wc)) return 1;
  HWND hwnd = CreateWindowExW(0, u"VtProbe", u"vtprobe", WS_VISIBLE, 0, 0, GetSystemMetrics(SM_CXSCREEN),
                              GetSystemMetrics(SM_CYSCREEN), nullptr, nullptr, nullptr, nullptr);
  if (!hwnd) return 1;
  vt::Trace("ready");
  MSG msg;
  for (;;) {
    if (g_stormAsked) {
      g_stormAsked = false;
      Storm(hwnd);
    }
    if (poll) {
      if (!PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) continue;
      if (msg.message == WM_QUIT) break;
    } else if (!GetMessageW(&msg, nullptr, 0, 0)) {
      break;
    }
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return static_cast<int>(msg.wParam);
}
