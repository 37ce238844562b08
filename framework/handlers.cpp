#include <telbor/handlers.h>

#include <telbor/audio_handler.h>
#include <telbor/button.h>
#include <telbor/cursor.h>
#include <telbor/dialog.h>
#include <telbor/element.h>
#include <telbor/messages.h>
#include <telbor/scene.h>
#include <telbor/title.h>

#include <cstdlib>

#include <cstring>

#include "telbor_private.h"

namespace {

// Process-wide state.
BOOL g_active = TRUE;
BOOL g_paused = FALSE;
POINT g_lastPos = {0, 0};

CPauseHandler* TitlePause() { return pTitle ? pTitle->GetPauseHandler() : nullptr; }

// A button, a dialog and whatever lies inside a dialog take the stylus
// presses they get for themselves.
BOOL TakesStylus(const CViewElement* element) {
  if (!element) return FALSE;
  if (element->GetDlgCode() & (DLGC_TELBOR_BUTTON | DLGC_TELBOR_DIALOG)) return TRUE;
  return CEDialog::FindEnclosing(element) != nullptr;
}

}  // namespace

TELBOR_DEFINE_ALLOCATOR(CHandler)
TELBOR_DEFINE_ALLOCATOR(CActivateHandler)
TELBOR_DEFINE_ALLOCATOR(CKeyboardHandler)
TELBOR_DEFINE_ALLOCATOR(CIdleHandler)

// ---- CHandler ----

CHandler::~CHandler() {}

// ---- CActivateHandler ----

// The program starts active (one title per process; a new one starts afresh).
CActivateHandler::CActivateHandler() { g_active = TRUE; }

CActivateHandler::~CActivateHandler() {}

BOOL CActivateHandler::IsActive() { return g_active; }

void CActivateHandler::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_ACTIVATEAPP || msg == WM_ACTIVATE) {
    const BOOL active = LOWORD(wParam) != 0;
    if (active == g_active) return;
    g_active = active;
    Advise(WM_ACTIVATEAPP, (WPARAM)active, lParam);
    return;
  }
  Advise(msg, wParam, lParam);
}

// ---- CPauseHandler ----

// The paused flag is the count of the title's one pause handler.
CPauseHandler::CPauseHandler(CActivateHandler* activate) : count(0) {
  g_paused = FALSE;
  if (activate) activate->SetAdvise(this);
}

CPauseHandler::~CPauseHandler() { g_paused = FALSE; }

BOOL CPauseHandler::IsPaused() { return g_paused; }

void CPauseHandler::OnAdvise(CServerConnector*, int msg, WPARAM wParam, LPARAM) {
  if (msg == WM_ACTIVATEAPP) {
    Pause(LOWORD(wParam) == 0);
  } else if (msg == WM_KEYUP && wParam == VK_PAUSE) {
    Pause(!g_paused);
  }
}

int CPauseHandler::Pause(BOOL pause) {
  bool edge;
  if (pause) {
    edge = count == 0;
    count++;
  } else {
    if (count <= 0) return count;  // nothing to resume
    count--;
    edge = count == 0;
  }
  g_paused = count > 0;
  if (edge) {
    Advise(LWM_PAUSE, (WPARAM)(pause ? TRUE : FALSE), (LPARAM)count);
    if (pTitle) pTitle->UpdateFullScreen();
  }
  return count;
}

void CPauseHandler::EnablePauseKey(BOOL enable) {
  CKeyboardHandler* keyboard = pScene ? pScene->GetKeyboardHandler() : nullptr;
  if (!keyboard) return;
  if (enable)
    keyboard->SetAdvise(this);
  else
    keyboard->Unadvise(this);
}

// ---- CJoystickHandler ----

CJoystickHandler::CJoystickHandler(UINT i, CActivateHandler* activate, CPauseHandler* pause)
    : index(i), reserved(0) {
  if (activate) activate->SetAdvise(this);
  if (pause) pause->SetAdvise(this);
}

CJoystickHandler::~CJoystickHandler() {}

void CJoystickHandler::SetAdvise(CClientConnector* client) { CServerConnector::SetAdvise(client); }

void CJoystickHandler::Unadvise(CClientConnector* client) { CServerConnector::Unadvise(client); }

void CJoystickHandler::OnAdvise(CServerConnector*, int, WPARAM, LPARAM) {
  // Polling would start and stop here; there is no joystick to poll.
}

void CJoystickHandler::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) { Advise(msg, wParam, lParam); }

// ---- CKeyboardHandler ----

CKeyboardHandler::CKeyboardHandler(CScene* s) : scene(s), capture(nullptr), disableCount(0) {
  if (pTitle) {
    if (CAudioHandler* audio = pTitle->GetAudioHandler()) SetAdvise(audio);
  }
}

CKeyboardHandler::~CKeyboardHandler() {}

void CKeyboardHandler::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  // With Alt held the release arrives as WM_SYSKEYUP.
  if ((msg == WM_KEYUP || msg == WM_SYSKEYUP) && wParam == 'V' && KeyDown(VK_CONTROL) && KeyDown(VK_SHIFT) &&
      KeyDown(VK_MENU)) {
    HWND window = pTitle ? pTitle->GetWindow() : nullptr;
    if (window) PostMessageW(window, LWM_CTRLSHIFTALT_V, 0, 0);
    return;
  }
  if (!TakesKey(msg, wParam, lParam)) return;
  if (CPauseHandler::IsPaused() && wParam != VK_PAUSE) return;
  if (disableCount > 0) return;
  if (capture && capture->OnKeyboard(msg, wParam, lParam)) return;
  Advise(msg, wParam, lParam);
}

namespace {

bool KeyBit(const BYTE* bits, UINT i) { return (bits[(i & 0xFF) >> 3] >> (i & 7)) & 1; }

void SetKeyBit(BYTE* bits, UINT i, bool on) {
  const BYTE mask = BYTE(1u << (i & 7));
  if (on)
    bits[(i & 0xFF) >> 3] |= mask;
  else
    bits[(i & 0xFF) >> 3] &= BYTE(~mask);
}

}  // namespace

// A key message's flags: bit 30 the key was down before (a repeat), bits
// 16-23 the scan code, which a character keeps from its key.
BOOL CKeyboardHandler::TakesKey(UINT msg, WPARAM wParam, LPARAM lParam) {
  const UINT vk = UINT(wParam) & 0xFF;
  const UINT scan = UINT(lParam >> 16) & 0xFF;
  const bool repeat = (lParam & (LPARAM(1) << 30)) != 0;
  switch (msg) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      if (!repeat) {
        SetKeyBit(keysPressed, vk, true);
        return TRUE;
      }
      if (!capture || KeyBit(keysPressed, vk)) return TRUE;
      SetKeyBit(keysHeld, scan, true);
      return FALSE;
    case WM_KEYUP:
    case WM_SYSKEYUP:
      SetKeyBit(keysPressed, vk, false);
      SetKeyBit(keysHeld, scan, false);
      return TRUE;
    case WM_CHAR:
    case WM_SYSCHAR:
      return !(capture && repeat && KeyBit(keysHeld, scan));
    default:
      return TRUE;
  }
}

void CKeyboardHandler::ForgetKeys() {
  std::memset(keysPressed, 0, sizeof keysPressed);
  std::memset(keysHeld, 0, sizeof keysHeld);
}

CViewElement* CKeyboardHandler::SetCapture(CViewElement* element) {
  CViewElement* previous = capture;
  if (element == capture) return previous;
  if (!element) {
    capture = nullptr;
    ForgetKeys();
    return previous;
  }
  if (element->GetDisableCount() > 0) return previous;
  capture = element;
  ForgetKeys();
  return previous;
}

void CKeyboardHandler::ReleaseCapture() {
  capture = nullptr;
  ForgetKeys();
}

void CKeyboardHandler::Cancel(CViewElement* element) {
  if (element && element == capture) {
    capture = nullptr;
    ForgetKeys();
  }
}

int CKeyboardHandler::Enable(BOOL enable) {
  disableCount += enable ? -1 : 1;
  return disableCount;
}

// ---- CMouseHandler ----

CMouseHandler::CMouseHandler(CScene* s) : scene(s), capture(nullptr), taken(FALSE) {
  if (CPauseHandler* pause = TitlePause()) pause->SetAdvise(this);
}

CMouseHandler::~CMouseHandler() { ReleaseCapture(); }

void CMouseHandler::GetPos(POINT& pt) { pt = g_lastPos; }

void CMouseHandler::CaptureEnded() {
  CViewElement* old = capture;
  capture = nullptr;
  if (old) old->OnMouse(LWM_CAPTURE, 0, 0);
  Advise(LWM_CAPTURE, 0, 0);
}

void CMouseHandler::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_CAPTURECHANGED) {
    CaptureEnded();
    return;
  }
  g_lastPos.x = GET_X_LPARAM(lParam);
  g_lastPos.y = GET_Y_LPARAM(lParam);
  if (CPauseHandler::IsPaused()) return;
  CCursorHandler* cursor = scene ? scene->GetCursorHandler() : nullptr;
  if (msg == WM_LBUTTONDOWN || msg == WM_LBUTTONDBLCLK) {
    // The element under the stylus is brought up to date first (a tap comes
    // without a move before it), so that the clients hear the press knowing
    // whether a button or a dialog takes it.
    if (!capture && cursor) cursor->Track();
    taken = TakesStylus(capture ? capture : cursor ? cursor->GetBrowse() : nullptr);
  }
  Advise(msg, wParam, lParam);
  // Looked up after the clients ran: one of them may have moved the capture,
  // and an element that went away has been cancelled.
  CViewElement* target = capture;
  if (!target && cursor) target = cursor->GetBrowse();
  if (target) target->OnMouse(msg, wParam, lParam);
  if (msg == WM_LBUTTONUP) taken = FALSE;
}

void CMouseHandler::OnAdvise(CServerConnector*, int msg, WPARAM, LPARAM) {
  if (msg != LWM_PAUSE) return;
  if (CPauseHandler::IsPaused()) {
    // The release comes while paused, and goes no further than the resume.
    taken = FALSE;
    ReleaseCapture();
  } else {
    GenerateMouseMove();
  }
}

CViewElement* CMouseHandler::SetCapture(CViewElement* element) {
  CViewElement* previous = capture;
  if (element == capture) return previous;
  if (!element) {
    ReleaseCapture();
    return previous;
  }
  if (element->GetDisableCount() > 0) return previous;
  // The window keeps the platform capture when it passes from one element to
  // another, so no WM_CAPTURECHANGED would tell the first one: it is told here.
  if (capture) CaptureEnded();
  if (HWND window = element->GetWindow()) ::SetCapture(window);
  capture = element;
  element->OnMouse(LWM_CAPTURE, 1, 0);
  Advise(LWM_CAPTURE, 1, (LPARAM)element);
  return previous;
}

void CMouseHandler::ReleaseCapture() {
  if (!capture) return;
  ::ReleaseCapture();
  // The platform sends WM_CAPTURECHANGED to the window that held the capture,
  // which ends it here; when the window held none, it is ended all the same.
  if (capture) CaptureEnded();
}

void CMouseHandler::Cancel(CViewElement* element) {
  if (element && element == capture) ReleaseCapture();
}

// ---- CTimeHandler ----

CTimeHandler::CTimeHandler(CScene* s, UINT pendingBit) : scene(s), base(0), clock(0), bit(pendingBit) {}

CTimeHandler::~CTimeHandler() {}

void CTimeHandler::SetAdvise(CClientConnector* client) {
  if (!client) return;
  if (GetClients().GetCount() == 0) {
    base = GetTickCount();
    if (CPauseHandler* pause = TitlePause()) pause->SetAdvise(this);
    if (scene) scene->SetPending(bit);
  }
  CServerConnector::SetAdvise(client);
}

void CTimeHandler::Unadvise(CClientConnector* client) {
  CServerConnector::Unadvise(client);
  if (GetClients().GetCount() == 0) Stopped();
}

void CTimeHandler::Stopped() {
  if (CPauseHandler* pause = TitlePause()) pause->Unadvise(this);
  clock = 0;
  if (scene) scene->ClearPending(bit);
}

void CTimeHandler::OnAdvise(CServerConnector*, int msg, WPARAM wParam, LPARAM) {
  if (msg == LWM_PAUSE && !wParam) base = GetTickCount();
}

void CTimeHandler::Tick() {
  // A client destroyed without leaving takes itself out of the list but never
  // calls Unadvise: the clock stops here then.
  if (GetClients().GetCount() == 0) {
    Stopped();
    return;
  }
  const DWORD now = GetTickCount();
  if (now == base) return;
  clock += now - base;
  base = now;
  Advise(LWM_TIMETICK, (WPARAM)clock, 0);
}

// ---- CIdleHandler ----

CIdleHandler::CIdleHandler(CScene* s, CTimeHandler* t) : scene(s), time(t), period(0), due(0), idleCount(0) {}

CIdleHandler::~CIdleHandler() {
  // Leaving through Unadvise lets the time handler stop its clock. A server
  // that went first has taken itself out of this client's list already.
  const CQuickPtrArray& servers = GetServers();
  for (UINT i = servers.GetCount(); i-- > 0;) {
    if (servers.GetAt(i) == static_cast<CServerConnector*>(time)) {
      time->Unadvise(this);
      break;
    }
  }
}

void CIdleHandler::SetIdleTime(UINT ms) {
  period = ms;
  CKeyboardHandler* keyboard = scene ? scene->GetKeyboardHandler() : nullptr;
  CMouseHandler* mouse = scene ? scene->GetMouseHandler() : nullptr;
  if (period) {
    if (keyboard) keyboard->SetAdvise(this);
    if (mouse) mouse->SetAdvise(this);
    ResetIdleTime();
  } else {
    if (keyboard) keyboard->Unadvise(this);
    if (mouse) mouse->Unadvise(this);
    if (time) time->Unadvise(this);
    due = 0;
  }
}

void CIdleHandler::ResetIdleTime() {
  if (!period || !time) return;
  idleCount = 0;
  if (due == 0) time->SetAdvise(this);
  due = time->GetClock() + period;
  if (due == 0) due = 1;  // 0 means stopped
}

void CIdleHandler::OnAdvise(CServerConnector* from, int msg, WPARAM wParam, LPARAM) {
  if (!period) return;
  if (msg == LWM_TIMETICK && from == static_cast<CServerConnector*>(time)) {
    if (due == 0 || (UINT)wParam < due) return;
    idleCount++;
    const UINT when = due;
    if (scene && scene->OnIdle(idleCount, when)) {
      due += period;
    } else {
      due = 0;
      time->Unadvise(this);
    }
    return;
  }
  ResetIdleTime();
}
