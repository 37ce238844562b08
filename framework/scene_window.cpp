// The frame window: its class, its window procedure, the routing of messages
// to the title, the current scene and the scene's handlers, the switch
// between scenes and the shell bar's full-screen state.
#include <telbor/scene_window.h>

#include <aygshell.h>
#include <telbor/cursor.h>
#include <telbor/handlers.h>
#include <telbor/moniker.h>
#include <telbor/scene.h>
#include <telbor/title.h>

namespace {

// Written by RegisterWindowClass and read by Create, so the class must be registered before a
// window is made.
WCHAR g_className[256];
typedef BOOL (*SHFULLSCREENPROC)(HWND, DWORD);
SHFULLSCREENPROC g_shFullScreen = nullptr;
// The search for the shell function is made once per process, also when it fails.
BOOL g_shLooked = FALSE;
BOOL g_clipped = FALSE;  // the scene's view is clipped below the shell bar

// Turns the packed mouse position into scene coordinates. The SHORT casts keep the sign, since a
// captured mouse can report positions left of or above the window. With the origin at (120, 160),
// (10, 20) becomes (-110, -140), packed again as two signed 16-bit halves that the receiver must
// widen with their sign.
LPARAM ScenePoint(LPARAM lParam) {
  POINT p = {static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))};
  if (pScene) pScene->MapWindowToScenePoints(&p, 1);
  return MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y));
}

}  // namespace

CSceneWindow::CSceneWindow() : hwnd(nullptr), hdc(nullptr), destroying(FALSE), focus(FALSE) {
  if (!g_shLooked) {
    g_shLooked = TRUE;
    // The library is not freed, because the function pointer is used for the rest of the process.
    if (HMODULE shell = LoadLibraryW(u"aygshell.dll"))
      g_shFullScreen = reinterpret_cast<SHFULLSCREENPROC>(GetProcAddressW(shell, u"SHFullScreen"));
  }
}

CSceneWindow::~CSceneWindow() { Detach(); }

UINT CSceneWindow::GetClassID() const { return CLASSID_SCENEWINDOW; }

void CSceneWindow::OnSize(UINT, UINT) {}

BOOL CSceneWindow::RegisterWindowClass(LPCWSTR className) {
  lstrcpynW(g_className, className ? className : u"", static_cast<int>(sizeof g_className / sizeof g_className[0]));
  WNDCLASSW wc = {};
  // Without this style Windows sends no double-click messages, which HandleMessage passes on to
  // the mouse handler.
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = &CSceneWindow::WindowProc;
  wc.hInstance = TelborGetInstance();
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  wc.lpszClassName = g_className;
  if (RegisterClassW(&wc)) return TRUE;
  // Registered already by an earlier title of this process: the same class will do.
  WNDCLASSW have = {};
  // A class of this name with another window procedure does not count, since its windows would
  // never reach HandleMessage.
  return GetClassInfoW(wc.hInstance, g_className, &have) && have.lpfnWndProc == wc.lpfnWndProc;
}

LPCWSTR CSceneWindow::GetClassName() { return g_className; }

// Finds the object through the window's user data. Messages sent during CreateWindowExW arrive
// before Attach has set it and get the default handling. HandleMessage may delete the object on
// WM_DESTROY, so after it returns FALSE nothing but the parameters is used.
LRESULT CALLBACK CSceneWindow::WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  CSceneWindow* self = reinterpret_cast<CSceneWindow*>(GetWindowLongPtrW(hwnd, GWL_USERDATA));
  if (self) {
    LRESULT result = 0;
    if (self->HandleMessage(msg, wParam, lParam, result)) return result;
  }
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

BOOL CSceneWindow::Create(HWND parent, SCENEWINDOWCREATE& create) {
  if (parent) create.style |= WS_CHILD;
  if (!create.lpszName) create.lpszName = u"";
  // Made with no size and moved after Attach, so that the real size comes as a message the object
  // already receives, and OnSize is called for it.
  HWND h = CreateWindowExW(create.dwExStyle, g_className, create.lpszName, create.style, 0, 0, 0, 0, parent, nullptr,
                           TelborGetInstance(), nullptr);
  if (!h) return FALSE;
  Attach(h);
  MoveWindow(create.x, create.y, static_cast<UINT>(create.cx), static_cast<UINT>(create.cy));
  ShowWindow(create.nShow);
  return TRUE;
}

BOOL CSceneWindow::Create(HWND parent) {
  RECT rc = {};
  GetClientRect(parent, &rc);
  SCENEWINDOWCREATE create = {rc.bottom, rc.right, 0, 0, WS_CHILD | WS_VISIBLE, 0, nullptr, 0};
  return Create(parent, create);
}

void CSceneWindow::SetWindow(HWND window, BOOL) { Attach(window); }

// Keeps a device context for as long as the window is attached and the program active; Detach and
// WM_ACTIVATEAPP release it.
void CSceneWindow::Attach(HWND window) {
  hwnd = window;
  hdc = window ? ::GetDC(window) : nullptr;
  if (window) SetWindowLongPtrW(window, GWL_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

// Lets go of the window and destroys it unless that is already under way. The scene is closed
// first, while the window and its device context still exist. Without a window it does nothing, so
// the destructor can call it in any state.
void CSceneWindow::Detach() {
  if (!hwnd) return;
  HWND window = hwnd;
  ::ShowWindow(window, SW_HIDE);
  // The frame window takes the current scene with it; another scene window
  // leaves the scene alone.
  if (pScene && static_cast<CSceneWindow*>(pTitle) == this) pScene->Close(TRUE);
  // Cleared before DestroyWindow, so that the WM_DESTROY it sends does not come back to this
  // object.
  SetWindowLongPtrW(window, GWL_USERDATA, 0);
  if (hdc) ReleaseDC(window, hdc);
  hdc = nullptr;
  if (!destroying) {
    destroying = TRUE;
    DestroyWindow(window);
  }
  hwnd = nullptr;
}

// The flag is set before the window goes, because WM_DESTROY still reaches HandleMessage here and
// would otherwise delete this object. Afterwards hwnd is null and Detach has nothing left to do.
void CSceneWindow::Destroy() {
  if (destroying || !hwnd) return;
  destroying = TRUE;
  HWND window = hwnd;
  DestroyWindow(window);
  hwnd = nullptr;
}

UINT CSceneWindow::GetWidth() const {
  RECT rc = {};
  if (hwnd) GetClientRect(hwnd, &rc);
  // A client rectangle starts at 0, 0, so its right edge is the width. Without a window the result
  // is 0.
  return static_cast<UINT>(rc.right);
}

UINT CSceneWindow::GetHeight() const {
  RECT rc = {};
  if (hwnd) GetClientRect(hwnd, &rc);
  return static_cast<UINT>(rc.bottom);
}

void CSceneWindow::GetSize(POINT& size) const {
  RECT rc = {};
  if (hwnd) GetClientRect(hwnd, &rc);
  size.x = rc.right;
  size.y = rc.bottom;
}

void CSceneWindow::MoveWindow(int x, int y, UINT cx, UINT cy) {
  if (hwnd) SetWindowPos(hwnd, nullptr, x, y, static_cast<int>(cx), static_cast<int>(cy), SWP_NOZORDER);
}

void CSceneWindow::SizeWindow(UINT cx, UINT cy) {
  if (hwnd) SetWindowPos(hwnd, nullptr, 0, 0, static_cast<int>(cx), static_cast<int>(cy), SWP_NOMOVE | SWP_NOZORDER);
}

void CSceneWindow::ShowWindow(UINT cmd) {
  if (!hwnd) return;
  ::ShowWindow(hwnd, static_cast<int>(cmd));
  UpdateWindow(hwnd);
}

void CSceneWindow::RestorePlacement(CDataStore*, UINT cmd) { ShowWindow(cmd); }
void CSceneWindow::SavePlacement(CDataStore*) {}

void CSceneWindow::Repaint(BOOL update) {
  if (!hwnd) return;
  InvalidateRect(hwnd, nullptr, FALSE);
  if (update) UpdateWindow(hwnd);
}

BOOL CSceneWindow::PostWindow(UINT msg, WPARAM wParam, LPARAM lParam) const {
  return PostMessageW(hwnd, msg, wParam, lParam);
}

LRESULT CSceneWindow::SendWindow(UINT msg, WPARAM wParam, LPARAM lParam) const {
  return SendMessageW(hwnd, msg, wParam, lParam);
}

BOOL CSceneWindow::SetForeground(LPCWSTR className) {
  HWND other = FindWindowW(className, nullptr);
  if (!other) return FALSE;
  SetForegroundWindow(other);
  return TRUE;
}

BOOL CSceneWindow::SetIcon(int iconId) {
  if (!iconId) return FALSE;
  HICON icon = LoadIconW(pTitle ? pTitle->GetInstance() : nullptr, MAKEINTRESOURCEW(iconId));
  if (icon && hwnd) SendMessageW(hwnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
  return TRUE;
}

void CSceneWindow::SetText(LPCWSTR text) {
  if (hwnd) SetWindowTextW(hwnd, text);
}

void CSceneWindow::Activate(BOOL active) {
  if (pTitle && pTitle->GetPauseHandler()) pTitle->GetPauseHandler()->Pause(!active);
  if (hwnd) UpdateWindow(hwnd);
}

// Shows or hides the shell's bars to match the pause state, and clips the scene's view so that it
// does not draw over the bar while paused. Without the shell function it does nothing.
void CSceneWindow::UpdateFullScreen() {
  if (!g_shFullScreen) return;
  const BOOL paused = CPauseHandler::IsPaused();
  g_shFullScreen(hwnd, paused ? (SHFS_SHOWTASKBAR | SHFS_HIDESIPBUTTON | SHFS_SHOWSTARTICON)
                              : (SHFS_HIDETASKBAR | SHFS_HIDESIPBUTTON | SHFS_HIDESTARTICON));
  if (!paused) {
    if (pScene) pScene->SetClipBox(nullptr);
    // A repaint is needed only if the view was clipped before, to fill the strip that the bar had
    // covered.
    if (g_clipped) Repaint(TRUE);
    g_clipped = FALSE;
  } else if (!g_clipped && pScene) {
    // Done once per pause: g_clipped keeps a second call from lowering the top again. A display
    // box starting at -160 and a bar 26 high give a clip box starting at -134.
    RECT box;
    pScene->GetDisplayBox(box);
    if (HWND bar = FindWindowW(u"MNU", nullptr)) {
      RECT rc = {};
      GetClientRect(bar, &rc);
      box.top += rc.bottom;
    } else {
      // With no bar window to measure, its height is estimated from the height of a caption.
      box.top += GetSystemMetrics(SM_CYCAPTION) + 3;
    }
    pScene->SetClipBox(&box);
    g_clipped = TRUE;
  }
}

// Closes the current scene, then creates and opens the next one. Returns the new scene, or nullptr
// when creating or opening it failed, in which case no scene is current and the old one is not
// brought back.
CScene* CSceneWindow::OpenScene(CMoniker* moniker, LPARAM param) {
  CMoniker* old = nullptr;
  CMoniker* previous = nullptr;
  BOOL held = FALSE;
  if (pScene) {
    old = pScene->GetMoniker();
    // Opening the same moniker again keeps the older predecessor. Going from A to B and then to B
    // again leaves A as the previous scene, so a scene never becomes its own predecessor.
    previous = (old == moniker) ? pScene->GetPrevMoniker() : old;
    // Keeps the old scene's library loaded while its scene goes and the new
    // one comes.
    if (old) held = old->Load() != nullptr;
    pScene->Close(TRUE);
  }
  // The old scene may still be alive here if its Service is running; its destructor then sees that
  // pScene is no longer its own and leaves it.
  pScene = CScene::Create(moniker, param, previous);
  if (pScene && !pScene->Open()) {
    // The error names the moniker's file; a scene the program makes itself
    // has none and is named by its own name.
    WCHAR name[MAX_PATH];
    LPCWSTR path = moniker ? moniker->GetPath() : nullptr;
    // The name is copied because Close below may destroy the scene that owns it.
    lstrcpynW(name, path && path[0] ? path : pScene->GetName(), MAX_PATH);
    if (!name[0] && pTitle) lstrcpynW(name, pTitle->GetTitleName(), MAX_PATH);
    pScene->Close(TRUE);  // its destructor forgets pScene
    pScene = nullptr;
    if (pTitle) pTitle->OnError(IDS_OPENSCENE, 0, reinterpret_cast<LPARAM>(name), FALSE);
  }
  // Gives back the extra Load. If the same moniker was opened again, the new scene holds a Load of
  // its own.
  if (old && held) old->Unload();
  return pScene;
}

// TRUE means that result is the answer; FALSE passes the message on to DefWindowProcW, also after
// a handler has seen it.
BOOL CSceneWindow::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  switch (msg) {
    case WM_DESTROY:
      if (!destroying) {
        destroying = TRUE;
        // The window is being destroyed from outside, so the object goes with it. The flag set
        // above stops Detach from destroying the window a second time. No member may be touched
        // after this.
        delete this;
      }
      return FALSE;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      focus = msg == WM_SETFOCUS;
      return FALSE;
    case WM_PAINT: {
      if (!pScene) return FALSE;
      PAINTSTRUCT ps;
      HDC paintDC = BeginPaint(hwnd, &ps);
      pScene->OnPaint(paintDC, ps.rcPaint);
      EndPaint(hwnd, &ps);
      result = 1;
      return TRUE;
    }
    case WM_ERASEBKGND:
      // With a scene the black class brush is not used, because OnPaint fills what the view leaves
      // bare.
      return pScene != nullptr;
    case WM_ACTIVATEAPP:
      // The device context is given up while another program is active and fetched anew on return.
      // The scene is told both times, so that it does not go on drawing with a released one.
      if (LOWORD(wParam)) {
        if (!hdc && hwnd) hdc = ::GetDC(hwnd);
        if (pScene) pScene->SetDC(hdc);
        UpdateFullScreen();
        Repaint(TRUE);
      } else {
        if (hdc) {
          ReleaseDC(hwnd, hdc);
          hdc = nullptr;
        }
        if (pScene) pScene->SetDC(nullptr);
        if (HWND bar = FindWindowW(u"MNU", nullptr)) InvalidateRect(bar, nullptr, FALSE);
      }
      return FALSE;
    case WM_SETCURSOR:
      // Only the client area of this very window is the scene's concern; child windows and borders
      // keep their own cursors.
      if (pScene && reinterpret_cast<HWND>(wParam) == hwnd && LOWORD(lParam) == HTCLIENT) {
        result = 1;
        if (CCursorHandler* cursor = pScene->GetCursorHandler()) cursor->OnMessage(WM_SETCURSOR, wParam, lParam);
        return TRUE;
      }
      return FALSE;
    case WM_WINDOWPOSCHANGED: {
      const WINDOWPOS* pos = reinterpret_cast<const WINDOWPOS*>(lParam);
      // A mere move needs no new layout. The message still goes on to the default handling, which
      // produces WM_SIZE and WM_MOVE from it.
      if (pos && !(pos->flags & SWP_NOSIZE)) {
        POINT size;
        GetSize(size);
        OnSize(static_cast<UINT>(size.x), static_cast<UINT>(size.y));
        if (pScene) pScene->OnSize(static_cast<UINT>(size.x), static_cast<UINT>(size.y));
      }
      return FALSE;
    }
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
    case WM_SYSCHAR:
      // Keys also go on to the default handling, which the system keys depend on.
      if (pScene && pScene->GetKeyboardHandler()) pScene->GetKeyboardHandler()->OnMessage(msg, wParam, lParam);
      return FALSE;
    case WM_COMMAND:
      if (!pScene) return FALSE;
      result = pScene->OnMessage(msg, wParam, lParam);
      // A command for which the scene returns 0 counts as not handled.
      return result != 0;
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC:
      return pScene ? pScene->OnWindowMessage(msg, wParam, lParam, result) : FALSE;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
      // A click does not give a window the keyboard focus by itself, so it is taken here to make
      // the keys reach the scene.
      if (!focus && hwnd) SetFocus(hwnd);
      [[fallthrough]];
    case WM_MOUSEMOVE:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONUP:
    case WM_MBUTTONDBLCLK:
      if (pScene && pScene->GetMouseHandler()) pScene->GetMouseHandler()->OnMessage(msg, wParam, ScenePoint(lParam));
      return FALSE;
    case WM_LBUTTONUP:
      if (CPauseHandler::IsPaused()) {
        // The stylus release resumes the game and goes no further.
        if (pTitle && pTitle->GetPauseHandler()) pTitle->GetPauseHandler()->Pause(FALSE);
        return FALSE;
      }
      if (!focus && hwnd) SetFocus(hwnd);
      if (pScene && pScene->GetMouseHandler()) pScene->GetMouseHandler()->OnMessage(msg, wParam, ScenePoint(lParam));
      return FALSE;
    case WM_CAPTURECHANGED:
      // lParam is a window handle here, not a position, so it must not go through ScenePoint.
      if (pScene && pScene->GetMouseHandler()) pScene->GetMouseHandler()->OnMessage(msg, wParam, lParam);
      return FALSE;
    // Stands apart from the general case below because it must also work when no scene is open, as
    // for the first one.
    case LWM_OPENSCENE:
      OpenScene(reinterpret_cast<CMoniker*>(wParam), lParam);
      return TRUE;
    default:
      // The framework's own messages from LWM_SCENE_FIRST up go to the scene and end there,
      // whatever it returns.
      if (msg >= LWM_SCENE_FIRST && pScene) {
        result = pScene->OnMessage(msg, wParam, lParam);
        return TRUE;
      }
      return FALSE;
  }
}
