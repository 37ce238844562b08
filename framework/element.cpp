// The element tree's nodes: command routing, the disable and pause counters,
// groups, and the view element's stylus, hover and drawing ties.
#include <telbor/element.h>

#include <quarrin/anim_view.h>
#include <quarrin/draw_obj.h>
#include <telbor/cursor.h>
#include <telbor/handlers.h>
#include <telbor/scene.h>
#include <telbor/title.h>

#include <vector>

#include "telbor_private.h"

namespace {

// Forms the tree of scene elements and connects the visible ones to the pointer and to their draw
// objects. Pauses and disables are counters that each call passes down the tree, and hooks run
// only when a counter crosses between 0 and 1. A new element goes through Create, whose OnInit
// takes over the counts of its ancestors. View elements also register a handle, which their draw
// object carries as its id, so a picked object leads back to a living element; their mouse
// handling turns a press and release into a posted command.
CCursorHandler* CursorOf(const CTreeNode* node) {
  CScene* scene = SceneOf(node);
  return scene ? scene->GetCursorHandler() : nullptr;
}

CMouseHandler* MouseOf(const CTreeNode* node) {
  CScene* scene = SceneOf(node);
  return scene ? scene->GetMouseHandler() : nullptr;
}

// The handles of the living view elements: a slot index + 1 in the low 20
// bits, the slot's generation above, so a handle of a deleted element never
// names its successor in the slot.
struct HandleSlot {
  CViewElement* element;
  UINT generation;
};
std::vector<HandleSlot>& Slots() {
  // Allocated once and not freed, so an element destroyed late in the process's exit still finds
  // the table.
  static std::vector<HandleSlot>* slots = new std::vector<HandleSlot>;
  return *slots;
}
std::vector<UINT>& FreeSlots() {
  static std::vector<UINT>* free = new std::vector<UINT>;
  return *free;
}
constexpr UINT kIndexBits = 20;
constexpr UINT kIndexMask = (1u << kIndexBits) - 1;

UINT RegisterHandle(CViewElement* element) {
  std::vector<HandleSlot>& slots = Slots();
  std::vector<UINT>& free = FreeSlots();
  UINT index;
  if (!free.empty()) {
    index = free.back();
    free.pop_back();
  } else {
    // The index is stored plus one in 20 bits, so this limit keeps it from running into the
    // generation and keeps 0 free for "no handle".
    if (slots.size() >= kIndexMask) return 0;  // no handle: the draw object names no element
    index = static_cast<UINT>(slots.size());
    slots.push_back(HandleSlot{nullptr, 0});
  }
  HandleSlot& s = slots[index];
  s.element = element;
  s.generation = (s.generation + 1) & 0xFFF;
  // Slot 0 first gives 0x100001 and, once reused, 0x200001. The generation has 12 bits and wraps
  // to 0 after 4095.
  return (s.generation << kIndexBits) | (index + 1);
}

void UnregisterHandle(UINT handle) {
  if (!handle) return;
  UINT index = (handle & kIndexMask) - 1;
  std::vector<HandleSlot>& slots = Slots();
  if (index >= slots.size() || !slots[index].element) return;
  // The slot keeps its generation, which the next registration raises, so the old handle stops
  // matching.
  slots[index].element = nullptr;
  FreeSlots().push_back(index);
}

template <typename F>
void ForEachChild(CTreeNode* node, F f) {
  for (CTreeNode* c = node->GetFirstChild(); c;) {
    // Read before the call, so that f may delete the child it is given.
    CTreeNode* next = c->GetNext();
    f(static_cast<CElement*>(c));
    c = next;
  }
}

}  // namespace

// ---- CElement ----

CElement::CElement(CTree* tree)
    : CTreeNode(tree), id(0), resid(RESID_NONE), flags(0), disableCount(0), pauseCount(0), resFound(FALSE),
      initFlags(0) {}

CElement::CElement(CElement* parent, int elementId, UINT elementFlags)
    : CElement(parent, RESID_NONE, elementId, elementFlags) {}

CElement::CElement(CElement* parent, UINT resourceId, int elementId, UINT elementFlags)
    : CTreeNode(parent, TREEPOS_LAST), id(elementId), resid(resourceId), flags(elementFlags), disableCount(0),
      pauseCount(0), resFound(FALSE), initFlags(elementFlags) {}

// Takes over the ancestors' counts, because their later resumes and enables will reach this
// element too. Under a parent paused twice it starts at 2, and the parent's two resumes bring it
// back to exactly 0.
void CElement::InheritCounters() {
  CElement* parent = GetParentElement();
  if (!parent) return;
  // A parent that is never paused passes its pauses on to its children: the
  // count that stands is that of the nearest ancestor that counts.
  CElement* p = parent;
  while (p && (p->flags & EF_NOPAUSE)) p = p->GetParentElement();
  const int pauses = p ? p->pauseCount : 0;
  const int disables = parent->disableCount;
  // Counted through Pause and Enable, so the flags and hooks follow the edges
  // as they do for every other pause and disable. A count below 0 (enabled
  // past 0) is taken as it stands, without an edge.
  for (int i = 0; i < pauses; i++) Pause(TRUE);
  for (int i = pauses; i < 0; i++) Pause(FALSE);
  for (int i = 0; i < disables; i++) Enable(FALSE);
  for (int i = disables; i < 0; i++) Enable(TRUE);
}

// OnInit is virtual and so runs here, after construction is complete. On failure the element is
// deleted and must not be used again. The result is a CElement pointer turned into void*, so it
// has to be cast back to CElement* before any other type.
void* CElement::Create(CElement* e) {
  if (!e) return nullptr;
  if (!e->OnInit()) {
    delete e;
    return nullptr;
  }
  return e;
}

CElement::~CElement() {
  // The element checks its resource without taking a reference, so it gives
  // none back: another holder's count stays whole.
  if (CScene* scene = SceneOf(this)) scene->CancelElementMessages(this);
}

UINT CElement::GetClassID() const { return CLASSID_ELEMENT; }
void CElement::GetBrowseInfo(CBuffer*) {}

UINT CElement::OnCommand(UINT cmd, LPARAM lParam) {
  CElement* parent = GetParentElement();
  if ((flags & EF_NOTIFYPARENT) && parent) return parent->OnCommand(cmd, lParam);
  CScene* scene = SceneOf(this);
  return scene ? scene->OnCommand(cmd, lParam) : 0;
}

void CElement::OnEnable(BOOL) {}

BOOL CElement::OnInit() {
  if (resid != RESID_NONE) {
    CScene* scene = SceneOf(this);
    resFound = scene ? scene->LoadResource(resid) : FALSE;
    if (!resFound) return FALSE;
  }
  InheritCounters();
  // Tests the flags given at construction, because InheritCounters may just have set the same bits
  // in flags. A child of a parent disabled once would otherwise be counted twice and stay disabled
  // after the parent is enabled.
  if (initFlags & EF_PAUSED) Pause(TRUE);
  if (initFlags & EF_DISABLED) Enable(FALSE);
  return TRUE;
}

void CElement::OnPause(BOOL) {}

// Stores the new flags, then moves the counters until they agree with them. Clearing EF_DISABLED
// at a count of 3 makes three Enable(TRUE) calls, and each also lowers the children's counts by
// one.
UINT CElement::SetFlags(UINT newFlags) {
  const UINT old = flags;
  flags = newFlags;
  const UINT changed = old ^ newFlags;
  if (changed & EF_DISABLED) {
    if (newFlags & EF_DISABLED) {
      while (disableCount < 1) Enable(FALSE);
    } else {
      while (disableCount > 0) Enable(TRUE);
    }
  }
  // With EF_NOPAUSE set, Pause returns without counting, and the loops below would not end.
  if ((changed & EF_PAUSED) && !(flags & EF_NOPAUSE)) {
    if (newFlags & EF_PAUSED) {
      while (pauseCount < 1) Pause(TRUE);
    } else {
      while (pauseCount > 0) Pause(FALSE);
    }
  }
  if (changed & EF_HOTCURSOR) {
    CCursorHandler* cursor = CursorOf(this);
    if (cursor && cursor->GetBrowse() == static_cast<CElement*>(this)) cursor->SetCursorHot((newFlags & EF_HOTCURSOR) != 0);
  }
  return old;
}

void CElement::Show(BOOL show) {
  ForEachChild(this, [show](CElement* c) { c->Show(show); });
}

HWND CElement::GetWindow() { return pTitle ? pTitle->GetWindow() : nullptr; }
UINT CElement::GetDlgCode() const { return 0; }
CAnimObj* CElement::GetAnimObj() { return nullptr; }
CDrawObj* CElement::GetDrawObj() { return nullptr; }

// Children go first, each with its own count. Two disables and one enable leave 1, still disabled.
// Enabling past 0 is remembered: at -1 the next disable only reaches 0 and has no effect on the
// flag or the hook.
UINT CElement::Enable(BOOL enable) {
  ForEachChild(this, [enable](CElement* c) { c->Enable(enable); });
  if (enable) {
    if (--disableCount == 0) {
      flags &= ~EF_DISABLED;
      OnEnable(TRUE);
    }
  } else {
    if (++disableCount == 1) {
      flags |= EF_DISABLED;
      OnEnable(FALSE);
    }
  }
  return static_cast<UINT>(disableCount);
}

// Sets the state outright, undoing as many disables as are pending, where Enable undoes one.
// Disabling an element that is already disabled adds no count.
UINT CElement::SetEnabled(BOOL enabled) {
  if (enabled) {
    while (disableCount > 0) Enable(TRUE);
  } else {
    while (disableCount < 1) Enable(FALSE);
  }
  return static_cast<UINT>(disableCount);
}

UINT CElement::Pause(BOOL pause) {
  ForEachChild(this, [pause](CElement* c) { c->Pause(pause); });
  // The children have been paused already: an element that is never paused itself still hands the
  // pause on, which is why InheritCounters looks past such ancestors.
  if (flags & EF_NOPAUSE) return 0;
  if (pause) {
    if (++pauseCount == 1) {
      flags |= EF_PAUSED;
      OnPause(TRUE);
    }
  } else {
    if (--pauseCount == 0) {
      flags &= ~EF_PAUSED;
      OnPause(FALSE);
    }
  }
  return static_cast<UINT>(pauseCount);
}

BOOL CElement::SetResourceID(UINT newId, BOOL) {
  if (newId == resid) return TRUE;
  // No reference was taken for the old id (see the destructor), so freeOld
  // has nothing to give back.
  resid = newId;
  if (newId != RESID_NONE) {
    CScene* scene = SceneOf(this);
    resFound = scene ? scene->LoadResource(newId) : FALSE;
    if (!resFound) return FALSE;
  } else {
    resFound = FALSE;
  }
  if (CDrawObj* d = GetDrawObj()) d->SetResId(newId);
  return TRUE;
}

// Siblings form a ring: past the last comes the first, an only child gets itself, and so does an
// element without a parent.
CElement* CElement::GetElement(enumGET dir) const {
  CTreeNode* n = dir == GET_NEXT ? GetNext() : GetPrev();
  if (!n) {
    CTreeNode* parent = GetParent();
    if (!parent) return const_cast<CElement*>(this);
    n = dir == GET_NEXT ? parent->GetFirstChild() : parent->GetLastChild();
  }
  return static_cast<CElement*>(n);
}

// EF_GROUP marks the first element of a group, which runs up to the next marked sibling. With A
// and D marked among A B C D E, the next after C is A, and the one before A is C.
CElement* CElement::GetGroupElement(enumGET dir) const {
  CElement* self = const_cast<CElement*>(this);
  if (dir == GET_NEXT) {
    CElement* next = GetElement(GET_NEXT);
    if (!(next->flags & EF_GROUP)) return next;
    // The last of its group: back to the group's first element.
    CElement* e = self;
    while (!(e->flags & EF_GROUP)) {
      e = e->GetElement(GET_PREV);
      if (e == self) break;
    }
    return e;
  }
  // From a marked element the search goes forward to the next mark. It ends at this element at the
  // latest, so a lone group is handled as well.
  if (!(flags & EF_GROUP)) return GetElement(GET_PREV);
  // The first of its group: the element before the next group's start.
  CElement* e = GetElement(GET_NEXT);
  while (!(e->flags & EF_GROUP)) e = e->GetElement(GET_NEXT);
  return e->GetElement(GET_PREV);
}

// ---- CViewElement ----

CViewElement::CViewElement(CElement* parent, UINT resourceId, int elementId, UINT elementFlags)
    : CElement(parent, resourceId, elementId, elementFlags), viewState(0), handle(RegisterHandle(this)) {
  // The generated mouse move lets an element that appears under a resting pointer be noticed.
  if (CCursorHandler* cursor = CursorOf(this)) cursor->Refresh();
}

CViewElement::~CViewElement() {
  // The handle goes first, so that lookups made while the scene cancels the element no longer find
  // it.
  UnregisterHandle(handle);
  handle = 0;
  if (CScene* scene = SceneOf(this)) scene->CancelElement(this);
}

// Gives null for a handle whose element is gone, even if its slot is in use again: 0x100001 does
// not match a slot now at generation 2. This makes a handle fit to be kept where a pointer could
// dangle.
CViewElement* CViewElement::FromHandle(UINT h) {
  if (!h) return nullptr;
  UINT index = (h & kIndexMask) - 1;
  std::vector<HandleSlot>& slots = Slots();
  if (index >= slots.size()) return nullptr;
  const HandleSlot& s = slots[index];
  if (!s.element || s.generation != (h >> kIndexBits)) return nullptr;
  return s.element;
}

CViewElement* CViewElement::FromDrawObj(CDrawObj* obj) { return obj ? FromHandle(obj->GetId()) : nullptr; }

CViewElement* ViewElementFromAnimObj(CAnimObj* obj) {
  return obj ? CViewElement::FromDrawObj(obj->GetDrawObj()) : nullptr;
}

UINT CViewElement::GetClassID() const { return CLASSID_VIEWELEMENT; }
void CViewElement::GetBrowseInfo(CBuffer*) {}

void CViewElement::OnEnable(BOOL enabled) {
  // Enable has changed EF_DISABLED before calling this hook, so flags already gives the right pick
  // mode.
  DrawObjSetPick(flags);
  CScene* scene = SceneOf(this);
  if (enabled) {
    if (CCursorHandler* cursor = CursorOf(this)) cursor->Refresh();
  } else if (scene) {
    scene->CancelElement(this);
  }
  OnDraw();
}

BOOL CViewElement::OnInit() {
  if (!CElement::OnInit()) return FALSE;
  Show((flags & EF_HIDDEN) ? FALSE : TRUE);
  return TRUE;
}

UINT CViewElement::IsHot() { return flags & EF_HOTCURSOR; }

void CViewElement::OnBrowse(BOOL over) {
  if (over)
    viewState |= VS_BROWSED;
  else
    viewState &= ~VS_BROWSED;
  // While the button is held, leaving the element releases its pushed look and coming back
  // restores it, so OnMouse makes no click of a release outside.
  if (viewState & VS_CAPTURED)
    SetPushed(over);
  else if (flags & EF_DRAWHOVER)
    OnDraw();
  if (flags & EF_HOTCURSOR) {
    if (CCursorHandler* cursor = CursorOf(this)) cursor->SetCursorHot(over);
  }
}

int CViewElement::OnCarry(UINT, WPARAM, LPARAM) { return 0; }
void CViewElement::OnDraw() {}
int CViewElement::OnKeyboard(UINT, WPARAM, LPARAM) { return 0; }
int CViewElement::OnMessage(UINT, WPARAM, LPARAM, LRESULT&) { return 0; }

int CViewElement::OnMouse(UINT msg, WPARAM wParam, LPARAM) {
  switch (msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      if (!(viewState & VS_CAPTURED)) {
        if (CMouseHandler* mouse = MouseOf(this)) mouse->SetCapture(this);
      }
      break;
    case LWM_CAPTURE:
      // Taken from the message: a repeated or missed notice cannot turn the
      // state round.
      if (wParam)
        viewState |= VS_CAPTURED;
      else
        viewState &= ~VS_CAPTURED;
      SetPushed(wParam != 0);
      break;
    case WM_LBUTTONUP:
      if (viewState & VS_CAPTURED) {
        // Read before the capture is released, because the notice of that release clears VS_PUSHED
        // through SetPushed(FALSE).
        const BOOL pushed = (viewState & VS_PUSHED) != 0;
        if (CMouseHandler* mouse = MouseOf(this)) mouse->ReleaseCapture();
        // The last step, since a click may lead to this element's deletion.
        if (pushed) OnClick();
      }
      break;
    default:
      break;
  }
  return 1;
}

void CViewElement::OnClick() {
  // Posted, not called, so the command is handled after the mouse message. The destructor cancels
  // the element's pending messages, so none arrives for a deleted sender.
  if (CScene* scene = SceneOf(this)) scene->Post(LWM_ELEMENTCOMMAND, static_cast<WPARAM>(id), reinterpret_cast<LPARAM>(static_cast<CElement*>(this)));
}

int CViewElement::PtIn(int, int) { return 0; }
int CViewElement::OnCtlColor(HDC, LRESULT&) { return 0; }

void CViewElement::DrawObjInit(UINT resourceId, int x, int y, UINT drawFlags) {
  CDrawObj* d = GetDrawObj();
  if (!d) return;
  // This id is what FromDrawObj follows back to the element; with handle 0 the object leads to
  // none.
  d->SetId(handle);
  if (resourceId != RESID_NONE) d->SetResId(resourceId);
  d->SetPosition(x, y, 0);
  DrawObjSetPick(drawFlags);
  if (drawFlags & EF_SCROLLABLE) d->SetScrollable(1);
}

// A disabled element, or one with none of the three pick flags, cannot be picked. EF_PICKABLE
// alone gives mode 0, and the other two each add their own bit.
void CViewElement::DrawObjSetPick(UINT pickFlags) {
  CDrawObj* d = GetDrawObj();
  if (!d) return;
  BYTE mode;
  if ((pickFlags & EF_DISABLED) || !(pickFlags & (EF_PICKABLE | EF_PICKBOUNDS | EF_PICKHIDDEN)))
    mode = PICK_NEVER;
  else
    mode = static_cast<BYTE>(((pickFlags & EF_PICKBOUNDS) ? PICK_BOUNDS : 0) | ((pickFlags & EF_PICKHIDDEN) ? PICK_HIDDEN : 0));
  d->SetPickMode(mode);
}

void CViewElement::DrawObjShow(BOOL show) {
  CDrawObj* d = GetDrawObj();
  if (show) {
    flags &= ~EF_HIDDEN;
    if (d) d->Show();
    // Children are shown without asking whether they were hidden separately before.
    ForEachChild(this, [](CElement* c) { c->Show(TRUE); });
  } else {
    flags |= EF_HIDDEN;
    ForEachChild(this, [](CElement* c) { c->Show(FALSE); });
    if (d) d->Hide();
  }
}

void CViewElement::AnimObjShow(BOOL show) {
  if (!show) {
    // Stopped before it is hidden; showing the element again does not restart the animation.
    if (CAnimObj* a = GetAnimObj()) a->Stop();
  }
  DrawObjShow(show);
}

void CViewElement::SetPushed(BOOL pushed) {
  if (((viewState & VS_PUSHED) != 0) == (pushed != 0)) return;
  viewState ^= VS_PUSHED;
  OnDraw();
}

// ---- CRootElement ----

CRootElement::CRootElement(CTree* tree) : CElement(tree) {
  // The link needs no undoing in this class's destructor, because the client connector's own
  // destructor drops it.
  if (pTitle && pTitle->GetPauseHandler()) pTitle->GetPauseHandler()->SetAdvise(this);
}

CRootElement::~CRootElement() = default;

void CRootElement::GetBrowseInfo(CBuffer*) {}

void CRootElement::OnAdvise(CServerConnector*, int msg, WPARAM wParam, LPARAM) {
  if (msg != static_cast<int>(LWM_PAUSE)) return;
  // Counted like other pauses, so an element already paused once goes to 2 and is still paused
  // when this one is lifted.
  Pause(wParam != 0);
  if (CScene* scene = SceneOf(this)) scene->ShowPauseImage(wParam != 0);
}
