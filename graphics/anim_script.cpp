// The script interpreter: fetch takes the next record (doing at once what
// needs no time: loops, sub-scripts, set-ups), process works on the current
// record once per service pass until it reports it done.
//
// Two limits keep one pass finite whatever a script holds: a fetch walks at
// most kFetchSteps loop and frame records before it leaves the rest to the
// next pass (an empty endless loop), and records that take no time chain into
// the record after them at most kChainDepth deep (a long run of them, or an
// endless loop of them, goes on at the next pass).
#include <quarrin/anim_view.h>

namespace {

constexpr UINT kFetchSteps = 256;
constexpr int kChainDepth = 64;

// Depth of record processing now under way (processing chains into the next
// record, and callbacks may run a nested pass). Kept outside the objects:
// an object may be destroyed while its processing unwinds.
int g_chain = 0;

struct ChainLevel {
  ChainLevel() { ++g_chain; }
  ~ChainLevel() { --g_chain; }
};

UINT FlipAxis(UINT arg, UINT now) {
  switch (arg) {
    case FLIP_OFF: return 0;
    case FLIP_TOGGLE: return now ? 0 : 1;
    case FLIP_KEEP: return now;
    default: return 1;  // FLIP_ON, and any other non-zero value
  }
}

}  // namespace

void CAnimObj::OpenFrame(QUEUEMSG** messages, UINT index, UINT count, UINT loops) {
  ++depth;
  frames[depth] = ANIMFRAME{messages, index, messages ? count : 0, loops};
  frame = &frames[depth];
}

BOOL CAnimObj::NextMessage() {
  if (!frame) return FALSE;
  for (UINT steps = 0;; ++steps) {
    if (steps == kFetchSteps) {
      // Only loop and frame records so far: go on from here on the next pass.
      message = ResumeMarker();
      Wake();
      return TRUE;
    }
    ANIMFRAME& f = frames[depth];
    if (f.index >= f.count) {
      if (depth == 0) {  // the script has ended
        Stop(FALSE);
        return FALSE;
      }
      --depth;
      frame = &frames[depth];
      continue;
    }
    QUEUEMSG* m = f.messages[f.index++];
    if (!m) continue;  // an empty place in the table
    message = m;
    Wake();
    switch (m->opcode) {
      case QM_LOOP:
        if (depth + 1 >= ANIM_FRAMES) {
          Stop(FALSE);
          return FALSE;
        }
        OpenFrame(f.messages, f.index, f.count, m->loop.count);
        continue;
      case QM_ENDLOOP:
        if (depth == 0) {
          Stop(FALSE);
          return FALSE;
        }
        if (!breakFlag && f.loops != 1) {
          if (f.loops) --f.loops;
          f.index = frames[depth - 1].index;  // back to just after the QM_LOOP
        } else {
          frames[depth - 1].index = f.index;  // on after the QM_ENDLOOP
          --depth;
          frame = &frames[depth];
        }
        continue;
      case QM_SUBQUEUE:
        if (depth + 1 >= ANIM_FRAMES) {
          Stop(FALSE);
          return FALSE;
        }
        OpenFrame(m->subQueue.messages, 0, m->subQueue.count, 0);
        continue;
      case QM_WAIT:
      case QM_SHOW:
      case QM_HIDE:
        waitStarted = 0;
        if (draw) {
          if (m->opcode == QM_SHOW) draw->Show();
          if (m->opcode == QM_HIDE) draw->Hide();
        }
        return TRUE;
      case QM_MOVE:
        SetupMove(m->move);
        return TRUE;
      default:
        if (m->opcode >= QM_CLASS) next_message_hook(m);
        return TRUE;
    }
  }
}

BOOL CAnimObj::ProcessFollowing() {
  NextMessage();
  return message ? ProcessMessage() : TRUE;
}

BOOL CAnimObj::FinishInstant() {
  // The change is owed a refresh unless the next record's fetch redrew the object.
  NextMessage();
  if ((DrawFlags() & DRAWOBJ_ANIMATED) && draw) draw->Refresh(nullptr);
  if (!message) return TRUE;  // the script has ended
  motionDeadline = 0;
  return ProcessMessage();
}

BOOL CAnimObj::Wait(UINT ms) {
  if (waitStarted) return Ahead(motionDeadline) ? IdleUntil(motionDeadline) : TRUE;
  waitStarted = 1;
  motionDeadline = NextDeadline(motionDeadline, ms);
  return FALSE;
}

void CAnimObj::SetupMove(const QMMOVE& m) {
  speedDeadline = sync ? motionDeadline : 0;
  moveStart = moveCurrent = draw ? *draw->GetPosition() : tagPOINT{0, 0};
  moveEnd = tagPOINT{m.x, m.y};
  if (m.relative) {
    moveEnd.x += moveStart.x;
    moveEnd.y += moveStart.y;
  }
  moveStep = 0;
  moveSteps = m.n;
  if (m.bySpeed) {
    const long long dx = (long long)moveEnd.x - moveStart.x;
    const long long dy = (long long)moveEnd.y - moveStart.y;
    const long long ax = dx < 0 ? -dx : dx, ay = dy < 0 ? -dy : dy;
    const long long d = ax > ay ? ax : ay;
    const long long q = m.n ? m.n : 1;
    moveSteps = (UINT)((d + q - 1) / q);
  }
}

BOOL CAnimObj::MoveStep() {
  if (moveSteps == 0) return TRUE;  // nothing to move
  const BOOL ranged = IsRange();
  if (Ahead(speedDeadline)) {
    // Between move steps the frames go on in place.
    if (ranged && !Ahead(motionDeadline)) {
      SetDrawFlags(DRAWOBJ_ADVANCE, 0);
      motionDeadline = NextDeadline(motionDeadline, motionInterval);
      SetDrawFlags(DRAWOBJ_OVERLAP, 0);
      if (draw) draw->Refresh(nullptr);
      return FALSE;
    }
    // Nothing happens before the next move step (or frame step, when sooner).
    if (ranged && static_cast<INT>(motionDeadline - speedDeadline) < 0) return IdleUntil(motionDeadline);
    return IdleUntil(speedDeadline);
  }
  speedDeadline = NextDeadline(speedDeadline, speedInterval);
  if (ranged && !Ahead(motionDeadline)) {
    SetDrawFlags(DRAWOBJ_ADVANCE, 0);  // the move's refresh draws the new frame
    motionDeadline = NextDeadline(motionDeadline, motionInterval);
  }
  ++moveStep;
  if (moveStep <= moveSteps) {
    const long long s = moveStep, n = moveSteps;
    const tagPOINT p = {(LONG)(moveStart.x + ((long long)moveEnd.x - moveStart.x) * s / n),
                        (LONG)(moveStart.y + ((long long)moveEnd.y - moveStart.y) * s / n)};
    // By the difference: a move made by someone else meanwhile stays in effect.
    if ((p.x != moveCurrent.x || p.y != moveCurrent.y) && draw)
      draw->MoveTo(p.x - moveCurrent.x, p.y - moveCurrent.y, TRUE, TRUE);
    moveCurrent = p;
  }
  return moveStep >= moveSteps ? TRUE : FALSE;
}

BOOL CAnimObj::ProcessMessage() {
  QUEUEMSG* m = message;
  if (!m || m == ResumeMarker()) return TRUE;
  // A long chain of records that take no time goes on at the next pass.
  if (g_chain >= kChainDepth) return FALSE;
  ChainLevel level;

  switch (m->opcode) {
    case QM_WAIT:
    case QM_SHOW:
    case QM_HIDE:
      return Wait(m->wait.ms);

    case QM_FLIP:
      if (DRAWREC* r = DrawRec()) {
        const UINT h = FlipAxis(m->flip.horizontal, r->flip & 0xFF);
        const UINT v = FlipAxis(m->flip.vertical, r->flip >> 8);
        const WORD flip = (WORD)(h | (v << 8));
        if (flip != r->flip) {
          r->flip = flip;
          draw->RecalcBounds();
          r->flags &= ~DRAWOBJ_CHANGED;
        }
        r->flags |= DRAWOBJ_ANIMATED;
      }
      return FinishInstant();

    case QM_OFFSET:
      if (DRAWREC* r = DrawRec()) {
        int x = m->offset.x, y = m->offset.y;
        if (m->offset.mirror) {
          if (r->flip & 0xFF) x = -x;
          if (r->flip >> 8) y = -y;
        }
        draw->MoveTo(x, y, m->offset.relative, FALSE);
        r->flags |= DRAWOBJ_ANIMATED;
      }
      return FinishInstant();

    case QM_CALLBACK:
    case QM_NOTIFY:
      // FALSE: another callback runs, or this object is gone.
      return view->QCall(this, m);

    case QM_JUMP:
      if (!m->subQueue.messages || !m->subQueue.count) {
        Stop(FALSE);  // nothing to jump to
        return FALSE;
      }
      view->QStart(this, m->subQueue.messages, m->subQueue.count);
      return FALSE;  // the new first record is processed on the next pass

    case QM_MOVE:
      return MoveStep();

    case QM_POSTMESSAGE:
      if (HWND w = view->GetHWnd())
        PostMessageW(w, m->postMessage.message, m->postMessage.wParam, (LPARAM)m->postMessage.lParam);
      return TRUE;

    case QM_SENDMESSAGE:
      if (HWND w = view->GetHWnd()) {
        // The window procedure runs at once and may destroy this object:
        // under the call guard like a callback.
        const QMMESSAGE sm = m->postMessage;
        CAnimView* v = view;
        CDrawObj* marker = draw;
        if (!v->EnterCall(this)) return FALSE;
        SendMessageW(w, sm.message, sm.wParam, (LPARAM)sm.lParam);
        return v->LeaveCall(this, marker);
      }
      return TRUE;

    case QM_SYNC:
      speedDeadline = 0;
      sync = m->sync.on;
      motionDeadline = 0;
      return ProcessFollowing();

    case QM_VISIBLE:
      if (draw) {
        if (m->visible.show)
          draw->Show();
        else
          draw->Hide();
      }
      return TRUE;

    case QM_SPEED:
      SetSpeed(m->speed.speed);
      if (m->speed.motion) SetMotion(m->speed.motion);
      return ProcessFollowing();

    case QM_START: {
      const QMSTART st = m->start;
      void* found = nullptr;
      if (!view->QGetObject(this, st.id, &found)) return FALSE;
      if (CAnimObj* o = static_cast<CAnimObj*>(found)) {
        const BOOL started = o->view ? o->view->QStart(o, st.messages, st.count) : FALSE;
        // Restarted itself: its new first record is processed on the next pass.
        if (o == this && started) return FALSE;
      }
      return TRUE;
    }

    case QM_STOP: {
      const QMSTOP sp = m->stop;
      void* found = nullptr;
      if (!view->QGetObject(this, sp.id, &found)) return FALSE;
      if (CAnimObj* o = static_cast<CAnimObj*>(found)) o->Stop(sp.hide);
      return TRUE;
    }

    default:
      return process_message_hook(m);
  }
}
