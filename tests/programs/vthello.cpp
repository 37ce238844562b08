// vthello: a frame window with a yellow box on a navy background. A tap moves
// the box there, the arrows move it by 10 pixels, device button A makes it
// green, button C asks "Change the colour?" (Retry makes it red), Escape
// closes the window.
#include <gx.h>
#include <windows.h>

namespace {

int g_x = 120, g_y = 160;
COLORREF g_colour = RGB(255, 255, 0);

void Paint(HWND hwnd) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  if (dc) {
    RECT rc;
    GetClientRect(hwnd, &rc);
    HBRUSH back = CreateSolidBrush(RGB(0, 0, 128));
    FillRect(dc, &rc, back);
    DeleteObject(back);
    RECT box = {g_x - 20, g_y - 20, g_x + 20, g_y + 20};
    HBRUSH fill = CreateSolidBrush(g_colour);
    FillRect(dc, &box, fill);
    DeleteObject(fill);
  }
  EndPaint(hwnd, &ps);
}

LRESULT CALLBACK HelloProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_PAINT: Paint(hwnd); return 0;
    case WM_LBUTTONDOWN:
      g_x = GET_X_LPARAM(lParam);
      g_y = GET_Y_LPARAM(lParam);
      InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    case WM_KEYDOWN:
      switch (wParam) {
        case VK_LEFT: g_x -= 10; break;
        case VK_RIGHT: g_x += 10; break;
        case VK_UP: g_y -= 10; break;
        case VK_DOWN: g_y += 10; break;
        case VK_GX_A: g_colour = RGB(0, 255, 0); break;
        case VK_GX_C:
          if (MessageBoxW(hwnd, u"Change the colour?", u"vthello", MB_RETRYCANCEL) == IDRETRY) g_colour = RGB(255, 0, 0);
          break;
        case VK_ESCAPE: PostMessageW(hwnd, WM_CLOSE, 0, 0); return 0;
        default: return 0;
      }
      InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    case WM_DESTROY: PostQuitMessage(0); return 0;
    default: return DefWindowProcW(hwnd, msg, wParam, lParam);
  }
}

}  // namespace

int main() {
  WNDCLASSW wc = {};
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = HelloProc;
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  wc.lpszClassName = u"VtHello";
  if (!RegisterClassW(&wc)) return 1;
  HWND hwnd = CreateWindowExW(0, u"VtHello", u"vthello", WS_VISIBLE, 0, 0, GetSystemMetrics(SM_CXSCREEN),
                              GetSystemMetrics(SM_CYSCREEN), nullptr, nullptr, nullptr, nullptr);
  if (!hwnd) return 1;
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return static_cast<int>(msg.wParam);
}
