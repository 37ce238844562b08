// CAnimView: the running list, starting and stopping, the call guard and the
// service pass. CAnimObj: construction, pause, speed and the state helpers.
#include <quarrin/anim_view.h>

#include <cstring>

namespace {

// Reaches the draw record of any draw object (the animation engine sets its
// flag bits the way the draw classes do themselves).
struct DrawRecAccess : CDrawObj {
  static DRAWREC* Of(CDrawObj* obj) { return obj ? obj->*(&DrawRecAccess::rec) : nullptr; }
  static void TrackOf(CDrawObj* obj) { (obj->*(&DrawRecAccess::Track))(); }
};

}  // namespace

// ============================ CAnimView ============================

CAnimView::CAnimView() = default;

void CAnimView::OnNotify(CAnimObj* obj, UINT a, UINT b, UINT c) {
  if (notifyProc) notifyProc(notifyData, obj, a, b, c);
}

void* CAnimView::OnGetObject(CAnimObj* asking, UINT id) {
  return getObjectProc ? getObjectProc(getObjectData, asking, id) : nullptr;
}

BOOL CAnimView::Init(HWND hwnd, HDC dc, UINT width, UINT height, UINT bitsPerPixel) {
  return CDrawView::Init(hwnd, dc, width, height, bitsPerPixel);
}

void CAnimView::SetAnimatingProc(ANIMATINGPROC proc, void* data) {
  animatingProc = proc;
  animatingData = data;
}

void CAnimView::SetNotifyProc(NOTIFYPROC proc, void* data) {
  notifyProc = proc;
  notifyData = data;
}

void CAnimView::SetGetObjectProc(GETOBJECTPROC proc, void* data) {
  getObjectProc = proc;
  getObjectData = data;
}

void CAnimView::Pause(int on) {
  for (CAnimObj* o = first; o; o = o->next) o->Pause(on);
}

void CAnimView::Append(CAnimObj* obj) {
  obj->next = nullptr;
  obj->previous = last;
  if (last)
    last->next = obj;
  else
    first = obj;
  last = obj;
  ++listCount;
  idleUntil = 0;  // the new object may have work at once
}

void CAnimView::Remove(CAnimObj* obj) {
  if (obj->previous)
    obj->previous->next = obj->next;
  else if (first == obj)
    first = obj->next;
  else
    return;  // not in the list
  if (obj->next)
    obj->next->previous = obj->previous;
  else
    last = obj->previous;
  if (cursor == obj) cursor = nullptr;  // ends the pass that would visit it next
  obj->next = obj->previous = nullptr;
  if (listCount) --listCount;
}

void CAnimView::CountStart() {
  if (animatingCount++ == 0 && animatingProc) animatingProc(animatingData, TRUE);
}

void CAnimView::CountStop() {
  if (animatingCount && --animatingCount == 0 && animatingProc) animatingProc(animatingData, FALSE);
}

BOOL CAnimView::QStart(CAnimObj* obj, QUEUEMSG** messages, UINT count) {
  if (!obj || !messages || !count) return FALSE;
  if (obj->frame) {
    obj->queue_stop();
  } else {
    Append(obj);
    CountStart();
  }
  obj->depth = 0;
  obj->frames[0] = ANIMFRAME{messages, 0, count, 0};
  obj->frame = &obj->frames[0];
  obj->message = nullptr;
  obj->Wake();
  obj->waitStarted = 0;
  obj->speedDeadline = 0;
  obj->motionDeadline = obj->sync ? CAnimObj::NextDeadline0() : 0;
  // Started from inside its own callback: the first record is fetched when
  // the callback returns.
  if (!obj->inCall) {
    ++obj->starts;
    obj->active = 1;
    obj->NextMessage();
  }
  return TRUE;
}

int CAnimView::QStop(CAnimObj* obj) {
  if (!obj || !obj->frame) return 0;
  obj->queue_stop();
  obj->frame = nullptr;
  Remove(obj);
  CountStop();
  return 0;
}

BOOL CAnimView::EnterCall(CAnimObj* obj) {
  if (!rec || rec->callbackObject) return FALSE;
  rec->callbackObject = obj->draw;
  obj->inCall = 1;
  obj->active = 0;
  return TRUE;
}

BOOL CAnimView::LeaveCall(CAnimObj* obj, CDrawObj* marker) {
  // The draw part leaving the view (the object destroyed) clears the marker.
  if (rec->callbackObject != marker) return FALSE;
  obj->active = 1;
  obj->inCall = 0;
  rec->callbackObject = nullptr;
  return TRUE;
}

BOOL CAnimView::QCall(CAnimObj* obj, QUEUEMSG* m) {
  if (!obj || !m) return TRUE;
  if (!obj->draw) return TRUE;  // nothing to guard: not an object the engine runs
  // The record may go away with the object during the call: read it first.
  // Each record is read as its own structure only: a script may hold it in
  // one of its own size rather than in the whole union.
  const UINT opcode = m->opcode;
  QMCALLBACK cb{};
  QMNOTIFY nf{};
  if (opcode == QM_NOTIFY)
    nf = m->notify;
  else if (opcode == QM_CALLBACK)
    cb = m->callback;
  CDrawObj* marker = obj->draw;
  if (!EnterCall(obj)) return FALSE;
  if (opcode == QM_NOTIFY)
    OnNotify(obj, nf.a, nf.b, nf.c);
  else if (opcode == QM_CALLBACK && cb.function)
    cb.function(obj, cb.a, cb.b);
  return LeaveCall(obj, marker);
}

BOOL CAnimView::QGetObject(CAnimObj* asking, UINT id, void** found) {
  if (found) *found = nullptr;
  if (!asking || !asking->draw) return TRUE;
  CDrawObj* marker = asking->draw;
  if (!EnterCall(asking)) return FALSE;
  void* answer = OnGetObject(asking, id);
  if (found) *found = answer;
  return LeaveCall(asking, marker);
}

void CAnimView::Service() {
  if (cursor) return;  // a pass is at work and has more to visit
  // The clock is read again after any record's work, which may let time pass.
  UINT now = GetTickCount();
  if (idleUntil && static_cast<INT>(idleUntil - now) > 0) return;  // every object only waits
  idleUntil = 0;
  bool waiting = true;  // every object visited only waits
  UINT soonest = 0;
  for (CAnimObj* obj = first; obj; obj = cursor) {
    cursor = obj->next;
    if (obj->message && obj->active && !obj->paused) {
      if (const UINT idle = obj->idleUntil) {
        if (static_cast<INT>(idle - now) > 0) {  // its record would only wait
          if (!soonest || static_cast<INT>(idle - soonest) < 0) soonest = idle;
          continue;
        }
        obj->idleUntil = 0;
      }
      waiting = false;
      // FALSE may mean the object is gone: it is not touched then. A record
      // whose work restarted the object (a display hook starting a script,
      // say) has already given way to the new script's first record.
      const UINT starts = obj->starts;
      if (obj->ProcessMessage() && obj->starts == starts) obj->NextMessage();
      now = GetTickCount();
    }
  }
  cursor = nullptr;
  if (waiting) idleUntil = soonest;
}

// ============================ CAnimObj ============================

CAnimObj::CAnimObj(CAnimView* v)
    : frame(nullptr),
      message(nullptr),
      draw(nullptr),
      view(v),
      next(nullptr),
      previous(nullptr),
      motionInterval(0),
      motionDeadline(0),
      speedDeadline(0),
      pauseTick(0),
      speedInterval(0),
      moveStart{0, 0},
      moveEnd{0, 0},
      moveCurrent{0, 0},
      moveSteps(0),
      moveStep(0),
      depth(0),
      frames{},
      breakFlag(0),
      inCall(0),
      active(0),
      waitStarted(0),
      paused(0),
      sync(0),
      idleUntil(0) {}

CAnimObj::CAnimObj(const CAnimObj& other)
    : frame(nullptr),
      message(other.message),
      draw(nullptr),
      view(other.view),
      next(nullptr),
      previous(nullptr),
      motionInterval(other.motionInterval),
      motionDeadline(other.motionDeadline),
      speedDeadline(other.speedDeadline),
      pauseTick(other.pauseTick),
      speedInterval(other.speedInterval),
      moveStart(other.moveStart),
      moveEnd(other.moveEnd),
      moveCurrent(other.moveCurrent),
      moveSteps(other.moveSteps),
      moveStep(other.moveStep),
      depth(other.depth),
      breakFlag(other.breakFlag),
      inCall(other.inCall),
      active(other.active),
      waitStarted(other.waitStarted),
      paused(other.paused),
      sync(other.sync),
      idleUntil(0) {
  std::memcpy(frames, other.frames, sizeof frames);
  if (other.frame && view) {
    frame = &frames[depth < ANIM_FRAMES ? depth : 0];
    view->Append(this);
    view->CountStart();
    if (inCall) {
      // Copied while the original's callback runs: the copy is not in a call
      // of its own. Its current record (the callback) counts as done; it
      // fetches the next record on its next pass.
      inCall = 0;
      active = 1;
      message = ResumeMarker();
    }
  } else {
    inCall = 0;
  }
}

CAnimObj::~CAnimObj() {
  if (view) Stop(FALSE);
}

BOOL CAnimObj::IsRange() { return FALSE; }

void CAnimObj::next_message_hook(QUEUEMSG*) {}

BOOL CAnimObj::process_message_hook(QUEUEMSG*) { return TRUE; }

void CAnimObj::queue_stop() {
  message = nullptr;
  Wake();
  frame = nullptr;
  depth = 0;
  speedInterval = 0;
  speedDeadline = 0;
  motionDeadline = 0;
  motionInterval = 0;
  breakFlag = 0;
  SetDrawFlags(0, DRAWOBJ_ADVANCE);
}

BOOL CAnimObj::Init() { return TRUE; }

BOOL CAnimObj::Start(QUEUEMSG** messages, UINT count) { return view ? view->QStart(this, messages, count) : FALSE; }

int CAnimObj::Stop() { return Stop(FALSE); }

int CAnimObj::Stop(int hide) {
  // A view destroyed before its objects has taken their draw parts out of
  // its list; the object then never touches that view again.
  const DRAWREC* r = DrawRec();
  if (view && r && !r->view) view = nullptr;
  if (view) view->QStop(this);
  if (hide && draw) draw->Hide();
  return 0;
}

UINT CAnimObj::GetId() const { return draw ? draw->GetId() : 0; }

void CAnimObj::SetId(UINT id) {
  if (draw) draw->SetId(id);
}

void CAnimObj::SetBreak(int on) { breakFlag = on ? 1 : 0; }

void CAnimObj::Pause(int on) {
  const BYTE want = on ? 1 : 0;
  if (want == paused) return;
  paused = want;
  const UINT now = GetTickCount();
  if (want) {
    pauseTick = now;
    return;
  }
  const UINT idle = now - pauseTick;
  Wake();
  if (motionDeadline) motionDeadline = NonZero(motionDeadline + idle);
  if (speedDeadline) speedDeadline = NonZero(speedDeadline + idle);
}

void CAnimObj::SetSpeed(UINT ms) {
  const UINT now = GetTickCount();
  speedInterval = ms;
  Wake();
  speedDeadline = NonZero(now + ms);
  motionDeadline = NonZero(now + motionInterval);
}

void CAnimObj::SetMotion(UINT ms) {
  const UINT now = GetTickCount();
  motionInterval = ms;
  Wake();
  motionDeadline = NonZero(now + ms);
  speedDeadline = NonZero(now + speedInterval);
}

void CAnimObj::SetSync(int on) {
  sync = on ? 1 : 0;
  Wake();
  speedDeadline = 0;
  motionDeadline = on ? NextDeadline0() : 0;
}

DRAWREC* CAnimObj::DrawRec() const { return DrawRecAccess::Of(draw); }

UINT CAnimObj::DrawFlags() const {
  DRAWREC* r = DrawRecAccess::Of(draw);
  return r ? r->flags : 0;
}

void CAnimObj::SetDrawFlags(UINT set, UINT clear) {
  if (DRAWREC* r = DrawRecAccess::Of(draw)) {
    r->flags = (r->flags & ~clear) | set;
    if ((set | clear) & DRAWOBJ_VISIBLE) DrawRecAccess::TrackOf(draw);
  }
}

UINT CAnimObj::NonZero(UINT tick) { return tick ? tick : 1; }

UINT CAnimObj::NextDeadline0() { return NonZero(GetTickCount()); }

UINT CAnimObj::NextDeadline(UINT base, UINT ms) const {
  return NonZero(((sync && base) ? base : GetTickCount()) + ms);
}

BOOL CAnimObj::Ahead(UINT deadline) {
  return deadline && static_cast<INT>(deadline - GetTickCount()) > 0 ? TRUE : FALSE;
}

void CAnimObj::Wake() {
  idleUntil = 0;
  if (view) view->idleUntil = 0;
}

BOOL CAnimObj::IdleUntil(UINT deadline) {
  idleUntil = deadline;
  return FALSE;
}

BOOL CAnimObj::CallBusy() const { return view ? view->CallBusy() : FALSE; }

BOOL CAnimObj::GuardedCall(QFRAMEPROC fn) {
  if (!fn || !view || !draw) return TRUE;
  // Nothing of this object is read after the call unless it still exists.
  CAnimView* v = view;
  CDrawObj* marker = draw;
  if (!v->EnterCall(this)) return FALSE;
  fn(this);
  return v->LeaveCall(this, marker);
}

QUEUEMSG* CAnimObj::ResumeMarker() {
  static QUEUEMSG marker = {0};
  return &marker;
}
