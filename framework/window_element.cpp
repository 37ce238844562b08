// Window elements: child windows of the platform in the element tree, and the
// edit field that raises the input panel while it has the focus.
#include <telbor/window_element.h>

#include <aygshell.h>
#include <quarrin/gdi_cache.h>
#include <telbor/cursor.h>
#include <telbor/handlers.h>
#include <telbor/scene.h>
#include <telbor/sprite.h>
#include <telbor/title.h>

#include <atomic>
#include <cstdlib>

#include "telbor_private.h"

namespace {

// Counts the element objects, including those whose window could not be created.
std::atomic<int> g_windowElements{0};

typedef BOOL (*SIPPROC)(HWND, SIPSTATE);
// Stays null if the shell library lacks the function; edit fields then work without raising the
// panel.
SIPPROC g_sipPreference = nullptr;

// The element a child window belongs to, from its user data.
CEWindow* ElementOf(HWND hwnd) {
  // The pointer is read back as the CViewElement that OnInit stored, then cast down. Reading it
  // directly as CEWindow could give a wrong address if the base does not lie at the start of the
  // object.
  CViewElement* e = reinterpret_cast<CViewElement*>(GetWindowLongPtrW(hwnd, GWL_USERDATA));
  return static_cast<CEWindow*>(e);
}

}  // namespace

// ---- CEWindow ----

CEWindow::CEWindow(CElement* parent, DWORD exStyle, LPCWSTR windowClass, LPCWSTR text, DWORD style, int x, int y,
                   int cx, int cy, int elementId, void* param, UINT elementFlags)
    : CViewElement(parent, RESID_NONE, elementId, elementFlags & ~(EF_PICKABLE | EF_PICKBOUNDS | EF_PICKHIDDEN)),
      hwnd(nullptr),
      prevProc(nullptr),
      textColour(0),
      backColour(0),
      transparent(FALSE),
      textColourSet(FALSE),
      backColourSet(FALSE) {
  // x and y give the centre in scene coordinates: where the mapping changes nothing, x = 100 with
  // a width of 40 puts the left edge at 80. The size itself is not mapped.
  CScene* scene = SceneOf(this);
  POINT pt = {x, y};
  if (scene) scene->MapSceneToWindowPoints(&pt, 1);
  const int left = pt.x - cx / 2;
  const int top = pt.y - cy / 2;
  style |= WS_CHILD;
  // Enabled until OnInit takes the element's counters (OnEnable).
  style &= ~WS_DISABLED;
  // Hidden until OnInit shows it by the element's flags.
  style &= ~WS_VISIBLE;
  HWND parentWindow = parent ? parent->GetWindow() : (pTitle ? pTitle->GetWindow() : nullptr);
  hwnd = CreateWindowExW(exStyle & ~0x20000u, windowClass, text, style, left, top, cx, cy, parentWindow,
                         reinterpret_cast<HMENU>(static_cast<INT_PTR>(elementId)), TelborGetInstance(), param);
  // A window starts with the system font, so the parent's has to be handed over. A parent that
  // reports none leaves the default.
  if (hwnd && (elementFlags & EF_PARENTFONT) && parentWindow) {
    if (LRESULT font = SendMessageW(parentWindow, WM_GETFONT, 0, 0)) SendMessageW(hwnd, WM_SETFONT, font, FALSE);
  }
  // Mirrors the tab and group styles in the element flags, so the two agree from the start.
  UINT newFlags = flags;
  if (style & WS_TABSTOP) newFlags |= EF_TABSTOP;
  if (style & WS_GROUP) newFlags |= EF_GROUP;
  SetFlags(newFlags);
  // Raised even if the window could not be created, because the destructor lowers it without
  // asking. The SetExclusive calls are paired in the same way.
  ++g_windowElements;
  if (scene) scene->SetExclusive(FALSE);
}

CEWindow::~CEWindow() {
  if (hwnd) {
    HWND window = hwnd;
    // The window goes without calling back into the element being destroyed;
    // a field that had the focus gives it back to its parent.
    if (prevProc) SetWindowLongPtrW(window, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(prevProc));
    // With the user data cleared, ElementOf finds nothing for this window any more.
    SetWindowLongPtrW(window, GWL_USERDATA, 0);
    if (GetFocus() == window) {
      if (HWND parent = ::GetParent(window)) ::SetFocus(parent);
    }
    // Cleared before the window is destroyed, so that calls coming back meanwhile see an element
    // without a window.
    hwnd = nullptr;
    DestroyWindow(window);
  }
  --g_windowElements;
  if (CScene* scene = SceneOf(this)) scene->SetExclusive(TRUE);
}

int CEWindow::GetCount() { return g_windowElements.load(); }

UINT CEWindow::GetClassID() const { return CLASSID_WINDOW; }
void CEWindow::GetBrowseInfo(CBuffer*) {}

void CEWindow::OnEnable(BOOL enabled) {
  if (hwnd) EnableWindow(hwnd, enabled);
}

BOOL CEWindow::OnInit() {
  if (!hwnd) return FALSE;
  // Stored before the procedure is replaced: TelborElementWindowProc finds its element here and
  // would otherwise send messages to DefWindowProcW, past the control's own procedure. This must
  // run once per window, as a second run would save the new procedure as its own predecessor and
  // call itself without end.
  SetWindowLongPtrW(hwnd, GWL_USERDATA, reinterpret_cast<LONG_PTR>(static_cast<CViewElement*>(this)));
  prevProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(hwnd, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&TelborElementWindowProc)));
  return CViewElement::OnInit();
}

void CEWindow::OnPause(BOOL paused) {
  if (!(flags & EF_HIDEWHENPAUSED)) return;
  if (paused) {
    // A window that is already hidden is not marked, so the end of the pause does not bring it up.
    const bool visible = hwnd && !(flags & EF_HIDDEN) && (GetWindowLongW(hwnd, GWL_STYLE) & WS_VISIBLE);
    if (visible) {
      Show(FALSE);
      // Set after Show(FALSE), which clears this mark.
      viewState |= VS_PAUSEHIDDEN;
    }
  } else if (viewState & VS_PAUSEHIDDEN) {
    // Should pauseCount still be above zero, Show hides the window again and restores the mark.
    viewState &= ~VS_PAUSEHIDDEN;
    Show(TRUE);
  }
}

void CEWindow::Show(BOOL show) {
  if (show && pauseCount > 0 && (flags & EF_HIDEWHENPAUSED)) {
    // Shown while paused: hidden as the pause hides it, shown when it ends.
    Show(FALSE);
    viewState |= VS_PAUSEHIDDEN;
    return;
  }
  if (show) {
    flags &= ~EF_HIDDEN;
    // Child elements are shown before this window and hidden after it, so child windows inside it
    // change while it is out of sight.
    for (CTreeNode* n = GetFirstChild(); n; n = n->GetNext()) static_cast<CElement*>(n)->Show(TRUE);
    if (hwnd) ShowWindow(hwnd, SW_SHOW);
  } else {
    // Hidden while paused, it stays hidden when the pause ends.
    viewState &= ~VS_PAUSEHIDDEN;
    flags |= EF_HIDDEN;
    if (hwnd) ShowWindow(hwnd, SW_HIDE);
    for (CTreeNode* n = GetFirstChild(); n; n = n->GetNext()) static_cast<CElement*>(n)->Show(FALSE);
  }
}

HWND CEWindow::GetWindow() { return hwnd; }
int CEWindow::OnKeyboard(UINT, WPARAM, LPARAM) { return 0; }
// Zero means not handled, and the window procedure passes the message on to the control. An
// override that returns nonzero keeps it from the control and supplies the result.
int CEWindow::OnMessage(UINT, WPARAM, LPARAM, LRESULT&) { return 0; }
int CEWindow::OnMouse(UINT, WPARAM, LPARAM) { return 0; }

int CEWindow::PtIn(int x, int y) {
  tagRECT r;
  // The right and bottom edges lie outside: with bounds from 10 to 50, 10 is in and 50 is not.
  GetBounds(r);
  return x >= r.left && x < r.right && y >= r.top && y < r.bottom ? 1 : 0;
}

int CEWindow::OnCtlColor(HDC hdc, LRESULT& brush) {
  if (textColourSet) {
    ::SetTextColor(hdc, textColour);
    SetBkMode(hdc, transparent ? TRANSPARENT : OPAQUE);
  }
  // Without a background colour, or a scene to supply the brush, FALSE lets the message go on to
  // the previous procedure.
  if (!backColourSet) return FALSE;
  CScene* scene = SceneOf(this);
  CGdiBrushCache* cache = scene ? scene->GetBrushCache() : nullptr;
  if (!cache) return FALSE;
  GDIBRUSHKEY key = {BS_SOLID, backColour, 0};
  // The brush comes from the scene's cache and is not deleted here.
  void* b = cache->Select(&key);
  if (!b) return FALSE;
  SetBkColor(hdc, backColour);
  brush = reinterpret_cast<LRESULT>(b);
  return TRUE;
}

void CEWindow::OnFocus(BOOL) {}

void CEWindow::SetTextColor(COLORREF colour, BOOL isTransparent) {
  textColour = colour;
  transparent = isTransparent;
  textColourSet = TRUE;
  // The repaint makes the control ask for its colours again, and that request reaches OnCtlColor
  // with the new values.
  if (hwnd) InvalidateRect(hwnd, nullptr, TRUE);
}

void CEWindow::SetBackColor(COLORREF colour) {
  backColour = colour;
  backColourSet = TRUE;
  if (hwnd) InvalidateRect(hwnd, nullptr, TRUE);
}

void CEWindow::SetFont(LPCWSTR face, UINT height, UINT fontFlags) {
  LOGFONTW lf = {};
  lf.lfHeight = static_cast<LONG>(height);
  if (face) {
    // Stops one short of LF_FACESIZE, so the zeroed structure provides the terminator; longer
    // names are cut.
    for (UINT i = 0; i + 1 < LF_FACESIZE && face[i]; ++i) lf.lfFaceName[i] = face[i];
  } else {
    LOGFONTW system = {};
    if (HGDIOBJ font = GetStockObject(SYSTEM_FONT); font && GetObjectW(font, sizeof(system), &system) > 0) {
      for (UINT i = 0; i + 1 < LF_FACESIZE && system.lfFaceName[i]; ++i) lf.lfFaceName[i] = system.lfFaceName[i];
    }
  }
  if (fontFlags & TEXT_BOLD) lf.lfWeight = FW_BOLD;
  if (fontFlags & TEXT_ITALIC) lf.lfItalic = TRUE;
  if (fontFlags & TEXT_UNDERLINE) lf.lfUnderline = TRUE;
  CScene* scene = SceneOf(this);
  CGdiFontCache* cache = scene ? scene->GetFontCache() : nullptr;
  // The font comes from the scene's cache, so an element without a scene keeps the font it has.
  void* font = cache ? cache->Select(&lf) : nullptr;
  if (font && hwnd) SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
}

void CEWindow::MoveWindow(int x, int y, int cx, int cy) {
  if (!hwnd) return;
  // Here x and y are the top left corner, not the centre as in the constructor.
  POINT pt = {x, y};
  if (CScene* scene = SceneOf(this)) scene->MapSceneToWindowPoints(&pt, 1);
  SetWindowPos(hwnd, nullptr, pt.x, pt.y, cx, cy, SWP_NOZORDER);
}

void CEWindow::SizeWindow(int cx, int cy) {
  if (hwnd) SetWindowPos(hwnd, nullptr, 0, 0, cx, cy, SWP_NOMOVE | SWP_NOZORDER);
}

void CEWindow::GetSize(tagPOINT& size) const {
  // The client area, without borders. Without a window the size is 0, 0.
  RECT rc = {0, 0, 0, 0};
  if (hwnd) GetClientRect(hwnd, &rc);
  size.x = rc.right;
  size.y = rc.bottom;
}

UINT CEWindow::GetWidth() const {
  tagPOINT size;
  GetSize(size);
  return static_cast<UINT>(size.x);
}

UINT CEWindow::GetHeight() const {
  tagPOINT size;
  GetSize(size);
  return static_cast<UINT>(size.y);
}

void CEWindow::GetBounds(tagRECT& bounds) const {
  bounds = tagRECT{0, 0, 0, 0};
  if (!hwnd) return;
  RECT rc;
  GetClientRect(hwnd, &rc);
  // Two corners go from client to scene window to scene coordinates. The scene's mapping works on
  // window points, so the steps cannot be swapped.
  POINT pts[2] = {{rc.left, rc.top}, {rc.right, rc.bottom}};
  CScene* scene = SceneOf(this);
  if (scene && scene->GetWindow()) MapWindowPoints(hwnd, scene->GetWindow(), pts, 2);
  if (scene) scene->MapWindowToScenePoints(pts, 2);
  bounds = tagRECT{pts[0].x, pts[0].y, pts[1].x, pts[1].y};
}

int CEWindow::GetText(WCHAR* buffer, UINT size) const {
  if (!hwnd || !buffer || !size) return 0;
  return GetWindowTextW(hwnd, buffer, static_cast<int>(size));
}

void CEWindow::SetText(LPCWSTR text) {
  if (!hwnd) return;
  SetWindowTextW(hwnd, text);
  // Repaints at once instead of waiting for the message loop.
  UpdateWindow(hwnd);
}

void CEWindow::SetFocus() {
  if (hwnd) ::SetFocus(hwnd);
}

LRESULT CEWindow::SendWindow(UINT msg, WPARAM wParam, LPARAM lParam) const {
  return hwnd ? SendMessageW(hwnd, msg, wParam, lParam) : 0;
}

BOOL CEWindow::PostWindow(UINT msg, WPARAM wParam, LPARAM lParam) const {
  return hwnd ? PostMessageW(hwnd, msg, wParam, lParam) : FALSE;
}

TELBOR_DEFINE_ALLOCATOR(CEWindow)

// ---- the element window procedure ----

LRESULT CALLBACK TelborElementWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // Each message goes to the scene's handlers first, then to the element and last to the control's
  // own procedure, unless one of them takes it or the element is deleted on the way.
  CEWindow* e = ElementOf(hwnd);
  if (!e) return DefWindowProcW(hwnd, msg, wParam, lParam);
  // Copied while the element is known to exist, since the final call needs it after the handlers
  // have run.
  WNDPROC prev = e->prevProc;
  const UINT handle = e->GetHandle();
  // Handlers may delete the element (a dialog that ends): it is looked up
  // again before it is used after them.
  auto alive = [&]() { return CViewElement::FromHandle(handle) == static_cast<CViewElement*>(e); };
  CScene* scene = SceneOf(e);
  switch (msg) {
    case WM_DESTROY:
      // Unhooks the window here, yet prev still receives this message below. With hwnd cleared,
      // the element's destructor will not destroy the window again.
      SetWindowLongPtrW(hwnd, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(prev));
      SetWindowLongPtrW(hwnd, GWL_USERDATA, 0);
      e->hwnd = nullptr;
      break;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      e->OnFocus(msg == WM_SETFOCUS);
      if (!alive()) return 0;
      break;
    case WM_ENABLE:
      // Only a real change: the element's own EnableWindow comes back here.
      if ((wParam != 0) != (e->IsEnabled() != 0)) e->Enable(wParam != 0);
      if (!alive()) return 0;
      break;
    case WM_SETCURSOR:
      if (scene && scene->GetCursorHandler()) scene->GetCursorHandler()->SetInScene(FALSE);
      break;
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
    case WM_SYSCHAR: {
      CKeyboardHandler* keyboard = scene ? scene->GetKeyboardHandler() : nullptr;
      // A key held from before the dialog opened acts neither in the scene
      // nor in the window.
      if (keyboard && !keyboard->TakesKey(msg, wParam, lParam)) return 0;
      if (keyboard) keyboard->OnMessage(msg, wParam, lParam);
      if (!alive()) return 0;
      LRESULT result = 0;
      if (e->OnMessage(msg, wParam, lParam, result)) return result;
      if (!alive()) return 0;
      break;
    }
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC: {
      // These messages arrive at the control's parent, so the element to ask is that of the
      // control in lParam, not e.
      HWND control = reinterpret_cast<HWND>(lParam);
      if (CEWindow* owner = control ? ElementOf(control) : nullptr) {
        LRESULT result = 0;
        if (owner->OnCtlColor(reinterpret_cast<HDC>(wParam), result)) return result;
      }
      break;
    }
    default:
      if (msg >= WM_MOUSEFIRST && msg <= 0x209) {
        // The casts through SHORT keep the sign: with the mouse captured, a point left of the
        // window arrives as 65531 and means -5.
        POINT pt = {static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))};
        LPARAM scenePoint = lParam;
        if (scene) {
          if (scene->GetWindow()) MapWindowPoints(hwnd, scene->GetWindow(), &pt, 1);
          scene->MapWindowToScenePoints(&pt, 1);
          // The mouse handler and the element get scene coordinates; the control at the end still
          // gets the original lParam in its own.
          scenePoint = MAKELPARAM(static_cast<WORD>(pt.x), static_cast<WORD>(pt.y));
          CCursorHandler* cursor = scene->GetCursorHandler();
          // The field is the element under the stylus before the mouse
          // handler hears of the message, so the press never reaches the
          // scene element that lies under the field.
          if (cursor) {
            cursor->SetInScene(FALSE);
            cursor->SetBrowse(e);
          }
          if (CMouseHandler* mouse = scene->GetMouseHandler()) mouse->OnMessage(msg, wParam, scenePoint);
          if (!alive()) return 0;
          // Set again in case the mouse handler has picked another element meanwhile.
          if (cursor) cursor->SetBrowse(e);
        }
        LRESULT result = 0;
        if (e->OnMessage(msg, wParam, scenePoint, result)) return result;
        if (!alive()) return 0;
      }
      break;
  }
  return CallWindowProcW(prev, hwnd, msg, wParam, lParam);
}

// ---- CEWindowEdit ----

CEWindowEdit::CEWindowEdit(CElement* parent, DWORD exStyle, LPCWSTR text, DWORD style, int x, int y, int cx, int cy,
                           int elementId, void* param, UINT elementFlags)
    : CEWindow(parent, exStyle, u"EDIT", text, style, x, y, cx, cy, elementId, param, elementFlags),
      hasFocus(FALSE) {
  // Looked up until it is found: after a failure, the next edit field tries again.
  if (!g_sipPreference) {
    // The shell library is never freed; once found, the address is kept.
    if (HMODULE shell = LoadLibraryW(u"aygshell.dll"))
      g_sipPreference = reinterpret_cast<SIPPROC>(GetProcAddressW(shell, u"SHSipPreference"));
  }
}

// Called here because in the base destructor this override no longer applies, and that destructor
// also unhooks the procedure before it moves the focus. Otherwise the panel would stay up.
CEWindowEdit::~CEWindowEdit() { OnFocus(FALSE); }

void CEWindowEdit::OnFocus(BOOL focused) {
  // Acts on changes alone, so each raising of the panel is matched by one lowering, and the
  // destructor's call does nothing for a field without the focus.
  if ((focused != 0) == (hasFocus != 0)) return;
  hasFocus = focused;
  if (g_sipPreference) g_sipPreference(GetHwnd(), focused ? SIP_UP : SIP_DOWN);
}

void CEWindowEdit::SetTextLimit(UINT n) { SendWindow(EM_LIMITTEXT, n, 0); }
// A start of 0 with an end of -1 selects the whole text, as EM_SETSEL defines it.
void CEWindowEdit::SelectText(int start, int end) {
  SendWindow(EM_SETSEL, static_cast<WPARAM>(start), static_cast<LPARAM>(end));
}
