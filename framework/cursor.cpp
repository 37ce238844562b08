// Cursors, the library's standard cursors and the scene's cursor handler.
#include <telbor/cursor.h>

#include <telbor/element.h>
#include <telbor/scene.h>
#include <telbor/title.h>

#include <cstdlib>

#include "telbor_private.h"

namespace {

// Keeps the system cursor, the drawn cursors and the browsed element in step with the pointer.
// UpdateState is the centre: it compares old and new state bits and acts on the edges, activating
// the current cursor, starting or ending browsing and linking to the mouse handler. While linked,
// mouse broadcasts arrive in OnAdvise, and Track moves the cursor and looks up the element under
// it. Cursors join the handler of the scene current at their creation and are deleted with it,
// while the standard ones belong to the process and are created and deleted by their own pair of
// functions.
CCursor* g_standard[CURSOR_STD_COUNT] = {};
// The element under the pointer: one per process.
CViewElement* g_browsed = nullptr;

CCursorHandler* CurrentHandler() { return pScene ? pScene->GetCursorHandler() : nullptr; }

}  // namespace

void TelborCreateStandardCursors() {
  // A filled first slot ends the call, so calling again does not replace the set and leak it.
  if (g_standard[0]) return;
  g_standard[CURSOR_STD_NONE] = new CCursorLoad(TRUE, nullptr, 0, FALSE);
  g_standard[CURSOR_STD_WAIT] = new CCursorLoad(TRUE, nullptr, 32514, FALSE);
  g_standard[CURSOR_STD_NO] = new CCursorLoad(TRUE, nullptr, 32648, FALSE);
  g_standard[CURSOR_STD_ARROW] = new CCursorLoad(TRUE, nullptr, 32512, TRUE);
  g_standard[CURSOR_STD_TELBOR] = new CCursorLoad(TRUE, TelborGetInstance(), IDC_TELBOR, TRUE);
}

void TelborDeleteStandardCursors() {
  for (CCursor*& c : g_standard) {
    delete c;
    c = nullptr;
  }
}

// ---- CCursor ----

CCursor::CCursor(BOOL isStandard, BOOL isPointing)
    : sysCursor(nullptr), standard(isStandard), pointing(isPointing), owner(isStandard ? nullptr : CurrentHandler()) {
  // Joining the list hands ownership to the handler. A cursor made while there is no current scene
  // joins none, so no handler deletes it.
  if (owner) owner->AddCursor(this);
}

// It leaves the list of the handler it joined, whichever scene is current now.
CCursor::~CCursor() {
  if (owner) owner->RemoveCursor(this);
}

UINT CCursor::GetClassID() const { return CLASSID_CURSOR; }
HCURSOR CCursor::Activate(BOOL, int, int, BOOL) { return sysCursor; }
void CCursor::Set(int, int, BOOL) {}

CCursor* CCursor::Standard(UINT value) { return value < CURSOR_STD_COUNT ? g_standard[value] : nullptr; }

CCursorLoad::CCursorLoad(BOOL isStandard, HINSTANCE module, UINT id, BOOL isPointing) : CCursor(isStandard, isPointing) {
  // With a null module and id 0 nothing is loaded and sysCursor stays null, which makes Windows
  // show no cursor at all. The handle LoadCursorW returns is shared, so it needs no destroying.
  if (module || id) sysCursor = LoadCursorW(module, MAKEINTRESOURCEW(id & 0xFFFF));
}

// ---- CCursorDraw ----

CCursorDraw::CCursorDraw(UINT resid, BOOL isPointing, int x, int y)
    : CCursor(FALSE, isPointing), CDrawDib(pScene, 0x7fffffff), image(resid), hotX(isPointing ? x : 0),
      hotY(isPointing ? y : 0) {
  CDrawDib::Init();
  if (rec) {
    // Without this the picture under the pointer would itself be picked, in place of the element
    // beneath it.
    SetPickMode(PICK_NEVER);
    SetResId(resid);
  }
  if (pScene) pScene->LoadResource(resid);  // a check only; it takes no reference
}

// The drawing part holds its own reference to the image while it shows it;
// the constructor took none, so there is nothing else to give back.
CCursorDraw::~CCursorDraw() = default;

TELBOR_DEFINE_ALLOCATOR(CCursorDraw)

HCURSOR CCursorDraw::Activate(BOOL on, int x, int y, BOOL) {
  if (!rec) return sysCursor;
  // The hot spot, not the corner, sits on the pointer: pointer (200,120) and hot spot (5,3) place
  // the image at (195,117).
  SetPosition(x - hotX, y - hotY, 0);
  if (on) {
    Animate(image, nullptr);
    Show();
  } else {
    Hide();
  }
  return sysCursor;
}

void CCursorDraw::Set(int x, int y, BOOL) {
  if (rec) SetPosition(x - hotX, y - hotY, 0);
}

// ---- CCursorAnim ----

CCursorAnim::CCursorAnim(UINT resid, QUEUEMSG** messages, UINT count, BOOL isPointing, int x, int y)
    : CCursor(FALSE, isPointing), CAnimDib(pScene, 0x7fffffff), image(resid), script(messages), scriptCount(count),
      hotX(isPointing ? x : 0), hotY(isPointing ? y : 0) {
  CAnimDib::Init();
  if (CDrawDib::rec) {
    SetPickMode(PICK_NEVER);
    SetResId(resid);
  }
  if (pScene) pScene->LoadResource(resid);
}

CCursorAnim::~CCursorAnim() = default;

TELBOR_DEFINE_ALLOCATOR(CCursorAnim)

HCURSOR CCursorAnim::Activate(BOOL on, int x, int y, BOOL) {
  if (!CDrawDib::rec) return sysCursor;
  SetPosition(x - hotX, y - hotY, 0);
  if (on) {
    // Each activation queues the whole script again, so the animation does not resume from where
    // the last one was stopped.
    if (CAnimView* view = GetAnimView()) view->QStart(this, script, scriptCount);
    Show();
  } else {
    CAnimObj::Stop();
    Hide();
  }
  return sysCursor;
}

void CCursorAnim::Set(int x, int y, BOOL) {
  if (CDrawDib::rec) SetPosition(x - hotX, y - hotY, 0);
}

// ---- CCursorHot ----

CCursorHot::CCursorHot(CCursor* normal, CCursor* hot)
    : CCursor(FALSE, normal ? normal->IsPointing() : FALSE), normalCursor(normal), hotCursor(hot ? hot : normal),
      hotState(FALSE) {}

HCURSOR CCursorHot::Activate(BOOL on, int x, int y, BOOL hot) {
  hotState = hot;
  CCursor* c = Of(hotState);
  sysCursor = c ? c->Activate(on, x, y, hot) : nullptr;
  return sysCursor;
}

// Moves the cursor of the requested state first, so that it is already in place when a change of
// state shows it. On a change the old cursor is deactivated under its old state before the new one
// is activated.
void CCursorHot::Set(int x, int y, BOOL hot) {
  if (CCursor* c = Of(hot)) c->Set(x, y, hot);
  if ((hot != 0) == (hotState != 0)) return;
  if (CCursor* old = Of(hotState)) old->Activate(FALSE, x, y, hotState);
  hotState = hot;
  // The pair shows the cursor of its new state: the handler picks up this
  // answer as the system cursor to show.
  CCursor* now = Of(hotState);
  sysCursor = now ? now->Activate(TRUE, x, y, hot) : nullptr;
}

// ---- CCursorArray ----

CCursorArray::~CCursorArray() { Clear(); }
void CCursorArray::DeleteItem(void* item) { delete static_cast<CCursor*>(item); }

// ---- CCursorHandler ----

CCursorHandler::CCursorHandler(CScene* owner)
    : scene(owner), current(g_standard[CURSOR_STD_ARROW]), currentSys(nullptr), capture(nullptr), showCount(0), hot(FALSE),
      state(0), subscribed(FALSE) {
  g_browsed = nullptr;
  // The state starts at 0, so the edges these bits complete are handled here just as for a later
  // change.
  UpdateState(CURSOR_SHOWN | CURSOR_INSCENE | CURSOR_ENABLED | BROWSE_ENABLED);
}

CCursorHandler::~CCursorHandler() {
  g_browsed = nullptr;
  cursors.Clear();
  current = nullptr;
}

POINT CCursorHandler::LastPos() {
  POINT p = {0, 0};
  CMouseHandler::GetPos(p);
  return p;
}

void CCursorHandler::AddCursor(CCursor* cursor) {
  if (cursor) cursors.Add(cursor);
}

void CCursorHandler::RemoveCursor(CCursor* cursor) {
  if (!cursor) return;
  // This runs from the cursor's destructor, where a delete through DeleteItem would be a second
  // one; only the entry is to go, hence the base class's Remove by name.
  cursors.CQuickPtrArray::Remove(static_cast<void*>(cursor));
  if (current == cursor) current = g_standard[CURSOR_STD_ARROW];
}

// Every bit of 0x13 must be set for the cursor to be active, and every bit of 0x37 for browsing;
// the second mask contains the first, so browsing implies an active cursor. Going from 0x37 to
// 0x33 ends browsing but leaves the cursor alone, while going to 0x36 ends both.
void CCursorHandler::UpdateState(UINT f) {
  const UINT old = state;
  state = f & 0xFF;
  const BOOL wasActive = (old & 0x13) == 0x13, isActive = (f & 0x13) == 0x13;
  const BOOL wasHover = (old & 0x37) == 0x37, isHover = (f & 0x37) == 0x37;
  // CURSOR_REACTIVATE forces this step without an edge, which is how SetCursor brings in a new
  // cursor while the active state stays the same.
  if (wasActive != isActive || (f & CURSOR_REACTIVATE)) {
    if (current && current->IsPointing())
      state |= CURSOR_POINTING;
    else
      state &= ~CURSOR_POINTING;
    const POINT p = LastPos();
    HCURSOR answer = current ? current->Activate(isActive, p.x, p.y, hot) : nullptr;
    currentSys = isActive ? answer : nullptr;
    ::SetCursor(currentSys);
  }
  if (wasHover != isHover) {
    if (!isHover)
      SetBrowse(nullptr);
    else
      Refresh();
  }
  if (wasActive != isActive && scene && scene->GetMouseHandler()) {
    if (isActive)
      scene->GetMouseHandler()->SetAdvise(this);
    else
      scene->GetMouseHandler()->Unadvise(this);
    subscribed = isActive;
  }
}

CCursor* CCursorHandler::SetCursor(CCursor* cursor) {
  const uintptr_t value = reinterpret_cast<uintptr_t>(cursor);
  // A small value is an index into the standard table cast to a pointer, so a null argument
  // selects entry 0 and does not mean "no cursor".
  if (value < CURSOR_STD_COUNT) cursor = g_standard[value];
  if (!cursor || cursor == current) return current;
  CCursor* previous = current;
  if (current) {
    const POINT p = LastPos();
    current->Activate(FALSE, p.x, p.y, hot);
  }
  current = cursor;
  UpdateState(state | CURSOR_REACTIVATE);
  return previous;
}

void CCursorHandler::SetCursorHot(BOOL h) {
  if ((h != 0) == (hot != 0)) return;
  hot = h;
  if (IsCursorActive() && current) {
    const POINT p = LastPos();
    current->Set(p.x, p.y, hot);
    if (current->GetSystemCursor() != currentSys) {
      currentSys = current->GetSystemCursor();
      ::SetCursor(currentSys);
    }
  }
}

// Hides and shows are counted, and the bit flips only on leaving or reaching 0. Two hides give -2,
// so one show leaves the cursor hidden at -1 and the second brings it back. An extra show counts
// too: from 1, a single hide only returns to 0 and hides nothing.
void CCursorHandler::ShowCursor(BOOL show) {
  if (show) {
    if (++showCount == 0) UpdateState(state ^ CURSOR_SHOWN);
  } else {
    if (showCount == 0) UpdateState(state ^ CURSOR_SHOWN);
    --showCount;
  }
}

void CCursorHandler::SetBrowse(CViewElement* element) {
  if (element == g_browsed) return;
  CViewElement* old = g_browsed;
  // Cleared before the call, so that a Cancel or SetBrowse made from inside OnBrowse does not find
  // the old element again.
  g_browsed = nullptr;
  if (old) old->OnBrowse(FALSE);
  // During a capture only the capturing element can be browsed; over anything else nothing is.
  if (capture && element != capture) return;
  g_browsed = element;
  if (element) element->OnBrowse(TRUE);
}

CViewElement* CCursorHandler::GetBrowse() const { return g_browsed; }

void CCursorHandler::Cancel(CViewElement* element) {
  if (!element) return;
  if (g_browsed == element) {
    // Forgotten without a call (it may be going); a hot look it asked for goes with it.
    g_browsed = nullptr;
    SetCursorHot(FALSE);
  }
  if (capture == element) capture = nullptr;
}

CViewElement* CCursorHandler::GetPicked(int x, int y) {
  if (!pScene) return nullptr;
  // Only a draw object that names a living element leads to one.
  CViewElement* e = CViewElement::FromDrawObj(pScene->IsPicked(x, y));
  return e && e->GetDisableCount() <= 0 ? e : nullptr;
}

void CCursorHandler::Refresh() { CMouseHandler::GenerateMouseMove(); }

// Windows wants screen coordinates, so the point goes from scene to window to screen, in that
// order.
void CCursorHandler::SetCursorPos(int x, int y) {
  if (!scene) return;
  POINT p = {x, y};
  scene->MapSceneToWindowPoints(&p, 1);
  ClientToScreen(scene->GetWindow(), &p);
  ::SetCursorPos(p.x, p.y);
}

void CCursorHandler::OnMessage(UINT msg, WPARAM, LPARAM) {
  if (msg != WM_SETCURSOR) return;
  if (CPauseHandler::IsPaused()) {
    CCursor* arrow = g_standard[CURSOR_STD_ARROW];
    ::SetCursor(arrow ? arrow->GetSystemCursor() : nullptr);
  } else {
    ::SetCursor(currentSys);
  }
  // This message arrives when the pointer is over the window, so it also restores the in-scene bit
  // after SetInScene cleared it.
  if (!(state & CURSOR_INSCENE)) UpdateState(state | CURSOR_INSCENE);
}

void CCursorHandler::SetInScene(BOOL in) { UpdateState(in ? (state | CURSOR_INSCENE) : (state & ~CURSOR_INSCENE)); }
void CCursorHandler::ClearState(UINT bits) { UpdateState(state & ~bits); }
void CCursorHandler::SetState(UINT bits) { UpdateState(state | bits); }

void CCursorHandler::OnAdvise(CServerConnector*, int msg, WPARAM, LPARAM lParam) {
  if (msg == static_cast<int>(LWM_CAPTURE)) {
    capture = reinterpret_cast<CViewElement*>(lParam);
    if (!capture)
      Refresh();
    else if (capture != g_browsed)
      SetBrowse(nullptr);
    return;
  }
  Track();
}

void CCursorHandler::Track() {
  const POINT p = LastPos();
  if (IsCursorActive() && current) {
    current->Set(p.x, p.y, hot);
    // Set may have switched to another system cursor, as CCursorHot does; Windows is told only
    // when the handle differs.
    if (current->GetSystemCursor() != currentSys) {
      currentSys = current->GetSystemCursor();
      ::SetCursor(currentSys);
    }
  }
  if (IsBrowseActive()) SetBrowse(GetPicked(p.x, p.y));
}
