// The carry handler: a view element dragged with the stylus.
#include <telbor/carry.h>

#include <quarrin/draw_obj.h>
#include <telbor/cursor.h>
#include <telbor/element.h>
#include <telbor/handlers.h>
#include <telbor/scene.h>

#include "telbor_private.h"

// Carries one view element along with the pointer and reports to it and to the element beneath it.
// SetDragCarry takes the element over and subscribes to the mouse handler; OnAdvise then moves its
// draw object and tracks the target; ReleaseDragCarry ends the carry as a drop or a cancel. A
// carry runs as long as carried is set, and the pick mode and level changed at the start are put
// back at the end. The elements' callbacks may end the carry themselves, so the state is settled
// before a call or checked again after it.
CCarryHandler::CCarryHandler(CScene* owner)
    : scene(owner), carried(nullptr), draw(nullptr), target(nullptr), answer(0), pickMode(0), level(0), grab{0, 0},
      subscribed(FALSE) {}

CCarryHandler::~CCarryHandler() = default;

TELBOR_DEFINE_ALLOCATOR(CCarryHandler)

void CCarryHandler::Subscribe(BOOL on) {
  CMouseHandler* mouse = scene ? scene->GetMouseHandler() : nullptr;
  if (!mouse || (on != 0) == (subscribed != 0)) return;
  if (on)
    mouse->SetAdvise(this);
  else
    mouse->Unadvise(this);
  subscribed = on;
}

void CCarryHandler::SetDragCarry(CViewElement* element, UINT flags, POINT* pt) {
  if (carried) ReleaseDragCarry(FALSE);
  if (!element || !element->GetDrawObj()) return;
  carried = element;
  draw = element->GetDrawObj();
  target = nullptr;
  answer = 0;
  CMouseHandler::GetPos(grab);

  pickMode = draw->GetPickMode();
  level = draw->GetLevel();
  // Taken out of picking for the length of the carry, so that GetPicked finds what lies beneath
  // the carried element.
  draw->SetPickMode(PICK_NEVER);
  if (!(flags & CARRY_KEEPLEVEL)) draw->SetLevel(CARRY_LEVEL);

  CCursorHandler* cursor = scene ? scene->GetCursorHandler() : nullptr;
  switch (flags & CARRY_PLACEMASK) {
    case CARRY_CENTRE: {
      POINT mid;
      draw->GetBoundsMid(mid);
      const POINT at = *draw->GetPosition();
      // Shifts the object so that its middle lands on the pointer: position (40,30), middle
      // (50,45) and pointer (200,100) give (190,85).
      draw->SetPosition(grab.x + (at.x - mid.x), grab.y + (at.y - mid.y), 0);
      break;
    }
    case CARRY_OFFSET:
      if (pt) draw->SetPosition(grab.x + pt->x, grab.y + pt->y, 0);
      break;
    case CARRY_GRAB:
      if (pt) {
        // The object stays where it is and the pointer goes to pt; with grab at the same point,
        // the next move starts from there without a jump.
        grab = *pt;
        if (cursor) cursor->SetCursorPos(pt->x, pt->y);
      }
      break;
    default:
      break;
  }
  if (cursor) cursor->ClearState((flags & CARRY_KEEPCURSOR) ? BROWSE_ENABLED : (BROWSE_ENABLED | CURSOR_ENABLED));

  // Released before subscribing, so that a notice raised by this release does not reach OnAdvise.
  if (scene && scene->GetMouseHandler()) scene->GetMouseHandler()->ReleaseCapture();
  CViewElement* e = carried;
  Subscribe(TRUE);
  e->OnCarry(CARRY_START, 0, 0);
}

void CCarryHandler::ReleaseDragCarry(BOOL drop) {
  if (!carried) return;
  CViewElement* e = carried;
  CViewElement* t = target;
  const int a = answer;
  // The element's own draw object: one that went with its element is not touched.
  if (CDrawObj* d = e->GetDrawObj()) {
    d->SetPickMode(pickMode);
    if (d->GetLevel() != level) d->SetLevel(level);
  }
  // The fields are cleared before OnCarry is called, so the callback can start a new carry without
  // this call wiping it.
  carried = nullptr;
  draw = nullptr;
  target = nullptr;
  answer = 0;
  Subscribe(FALSE);
  if (CCursorHandler* cursor = scene ? scene->GetCursorHandler() : nullptr) cursor->SetState(BROWSE_ENABLED | CURSOR_ENABLED);
  e->OnCarry(drop ? CARRY_DROP : CARRY_CANCEL, static_cast<WPARAM>(a), reinterpret_cast<LPARAM>(t));
}

void CCarryHandler::Cancel(CViewElement* element) {
  if (!element) return;
  if (element == carried) {
    ReleaseDragCarry(FALSE);
  } else if (element == target) {
    // The target goes (or can take nothing any more): it is forgotten without
    // another call; the carried element learns that the pointer left it.
    const int old = answer;
    target = nullptr;
    answer = 0;
    if (carried) carried->OnCarry(CARRY_TARGET, 0, old);
  }
}

void CCarryHandler::OnAdvise(CServerConnector*, int msg, WPARAM wParam, LPARAM) {
  if (!carried) return;
  switch (msg) {
    case WM_MOUSEMOVE: {
      POINT p;
      CMouseHandler::GetPos(p);
      // A step from the last pointer position, not a place: moving from (100,80) to (107,78)
      // passes (7,-2).
      if (draw) draw->SetPosition(p.x - grab.x, p.y - grab.y, 1);
      grab = p;
      CViewElement* now = CCursorHandler::GetPicked(p.x, p.y);
      if (now == carried) now = nullptr;
      if (now == target) return;
      if (target) {
        CViewElement* old = target;
        const int oldAnswer = answer;
        target = nullptr;
        answer = 0;
        old->OnCarry(CARRY_ARRIVE, 0, 0);
        if (!carried) return;
        carried->OnCarry(CARRY_TARGET, 0, oldAnswer);
        if (!carried) return;
      }
      if (now) {
        target = now;
        answer = now->OnCarry(CARRY_ARRIVE, 1, reinterpret_cast<LPARAM>(carried));
        // The target's callback may have ended the carry or cancelled the target; its answer is
        // then dropped.
        if (!carried || target != now) return;
        carried->OnCarry(CARRY_TARGET, 1, answer);
      }
      break;
    }
    case WM_LBUTTONUP:
      ReleaseDragCarry(TRUE);
      break;
    default:
      if (msg == static_cast<int>(LWM_CAPTURE) && wParam) ReleaseDragCarry(FALSE);
      break;
  }
}
