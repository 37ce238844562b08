// CAnimDib: frame ranges and the bitmap records of scripts.
#include <quarrin/anim_dib.h>

#include <cstdlib>

// Returns null when Init fails; the half-built object is deleted here, so a caller never gets one
// without its range record.
CAnimDib* CAnimView::CreateDibObj(int level) {
  CAnimDib* obj = new CAnimDib(this, level);
  if (!obj) return nullptr;
  if (!obj->Init()) {
    delete obj;
    return nullptr;
  }
  return obj;
}

CAnimDib::CAnimDib(CAnimView* v, int level)
    : CAnimObj(v), CDrawDib(v, level), range(static_cast<ANIMDIBREC*>(std::calloc(1, sizeof(ANIMDIBREC)))) {
  draw = static_cast<CDrawDib*>(this);
}

// The copy gets its own zeroed range record, because each destructor frees its record and a shared
// pointer would be freed twice. The source's range and frame countdown are not carried over.
CAnimDib::CAnimDib(const CAnimDib& other)
    : CAnimObj(other), CDrawDib(other), range(static_cast<ANIMDIBREC*>(std::calloc(1, sizeof(ANIMDIBREC)))) {
  draw = static_cast<CDrawDib*>(this);
}

CAnimDib::~CAnimDib() {
  CAnimObj::Stop(FALSE);  // touches the draw part
  draw = nullptr;
  std::free(range);
  range = nullptr;
}

// Testing range first turns a failed calloc in the constructor into a failed Init.
BOOL CAnimDib::Init() { return range && CAnimObj::Init() && CDrawDib::Init() ? TRUE : FALSE; }

BOOL CAnimDib::IsRange() { return range && range->rangeSet ? TRUE : FALSE; }

// Sets up a cycle through images that share the high word of firstId. The sign of last - first
// picks the direction, and remaining counts both ends: 5 to 8 gives span 3 and four frames; 8 to 5
// gives span 0xFFFD, negative as a short, and again four frames.
void CAnimDib::SetRange(UINT firstId, UINT lastIndex, UINT currentIndex) {
  if (!range) return;
  ANIMDIBREC& r = *range;
  Wake();  // a move's frame steps may start or end
  r.base = (WORD)(firstId >> 16);
  r.first = (WORD)firstId;
  r.last = (WORD)lastIndex;
  const WORD current = (WORD)currentIndex;
  const WORD span = (WORD)(r.last - r.first);
  // A single image leaves rangeSet at 0 but remaining at 1, so a frames record still shows it
  // once.
  r.rangeSet = span != 0;
  r.ascending = (short)span >= 0;
  SetDrawFlags(DRAWOBJ_ADVANCE, 0);
  if (r.ascending) {
    r.next = (r.first <= current && current <= r.last) ? current : r.first;
    r.remaining = (WORD)(span + 1);
  } else {
    r.next = (r.last <= current && current <= r.first) ? current : r.last;
    r.remaining = (WORD)(-span + 1);
  }
}

// Loads the image in next. Since next moves on before the load, a failed load skips that image,
// and shown keeps the previous one.
BOOL CAnimDib::update_index() {
  if (!range) return FALSE;
  ANIMDIBREC& r = *range;
  const WORD i = r.next;
  if (r.ascending) {
    // Widened to UINT so that 0xFFFF + 1 compares as 65536 instead of wrapping to 0.
    r.next = (UINT)i + 1 > r.last ? r.first : (WORD)(i + 1);
  } else {
    r.next = (WORD)(i - 1);
    // Compared as signed: with last at 0, the step below 0 gives 0xFFFF, which reads as -1 and
    // goes back to first.
    if ((short)r.next < (short)r.last) r.next = r.first;
  }
  SetDrawFlags(0, DRAWOBJ_ADVANCE);
  // Loaded without a redraw: the refresh that called draws it.
  if (!Load(((UINT)r.base << 16) | i)) return FALSE;
  r.shown = i;
  return TRUE;
}

// Resets the counters before a record's passes begin. Without this a later record would find
// remaining at 0 or idsShown at 1 and end without showing anything.
void CAnimDib::next_message_hook(QUEUEMSG* m) {
  if (!range) return;
  switch (m->opcode) {
    case QM_DIB_FRAMES:
    case QM_DIB_FRAMESCALLBACK:
    case QM_DIB_JOIN:
      // dibFrames, dibFramesCallback and dibJoin share their first fields.
      SetRange(m->dibFrames.firstId, m->dibFrames.last, m->dibFrames.firstId & 0xFFFF);
      // Makes ProcessJoin look up and replace the other object once; its later passes just show
      // the next frame.
      if (m->opcode == QM_DIB_JOIN) range->joinPending = 1;
      SetDrawFlags(0, DRAWOBJ_ANIMATED);  // the frames redraw the object themselves
      break;
    case QM_DIB_SETIDS:
    case QM_DIB_MERGEIDS:
      range->idsShown = 0;
      break;
    default:
      break;
  }
}

BOOL CAnimDib::process_message_hook(QUEUEMSG* m) {
  if (!range) return TRUE;
  switch (m->opcode) {
    case QM_DIB_FRAMES:
    case QM_DIB_FRAMESCALLBACK:
      return ProcessFrames(m);
    case QM_DIB_SETIDS:
    case QM_DIB_MERGEIDS:
      return ProcessIds(m);
    case QM_DIB_RANGE:
      SetRange(((UINT)m->dibRange.base << 16) | m->dibRange.first, m->dibRange.last, m->dibRange.current);
      return ProcessFollowing();
    case QM_DIB_JOIN:
      return ProcessJoin(m);
    default:  // QM_DIB_NOP and records no class knows
      return TRUE;
  }
}

// Shows one frame per pass, paced by motionDeadline. With a nonzero interval even the last frame
// returns FALSE; the pass after its deadline finds remaining at 0 and ends the record, so the last
// image stays for its full time.
BOOL CAnimDib::ProcessFrames(QUEUEMSG* m) {
  ANIMDIBREC& r = *range;
  if (Ahead(motionDeadline)) return IdleUntil(motionDeadline);
  if (r.remaining == 0) return TRUE;
  const QFRAMEPROC fn = m->opcode == QM_DIB_FRAMESCALLBACK ? m->dibFramesCallback.function : nullptr;
  // The frame's callback runs under the call guard: while another one runs,
  // the whole frame waits for the next pass.
  if (fn && CallBusy()) return FALSE;
  if (m->dibFrames.ms != QM_KEEP_INTERVAL) motionInterval = m->dibFrames.ms;
  motionDeadline = NextDeadline(motionDeadline, motionInterval);
  SetDrawFlags(DRAWOBJ_VISIBLE | DRAWOBJ_ADVANCE, 0);
  Refresh(nullptr);
  // After a FALSE here neither r nor a member may be touched, so the countdown has to come after
  // this check.
  if (fn && !GuardedCall(fn)) return FALSE;  // this object is gone
  --r.remaining;
  return r.remaining == 0 && motionInterval == 0 ? TRUE : FALSE;
}

BOOL CAnimDib::ProcessIds(QUEUEMSG* m) {
  ANIMDIBREC& r = *range;
  if (Ahead(motionDeadline)) return IdleUntil(motionDeadline);
  const QMDIBSETIDS& s = m->dibSetIds;
  if (r.idsShown || s.n == 0) return TRUE;
  if (s.ms != QM_KEEP_INTERVAL) motionInterval = s.ms;
  motionDeadline = NextDeadline(motionDeadline, motionInterval);
  const UINT n = s.n < QM_MAX_IDS ? s.n : QM_MAX_IDS;
  // A failed load ends the record at once, with idsShown still 0 and nothing redrawn.
  if (!LoadIds(s.ids, n, m->opcode == QM_DIB_MERGEIDS)) return TRUE;
  r.idsShown = 1;
  SetDrawFlags(DRAWOBJ_VISIBLE, DRAWOBJ_ADVANCE);
  RefreshChangedArea();
  return motionInterval == 0 ? TRUE : FALSE;
}

BOOL CAnimDib::ProcessJoin(QUEUEMSG* m) {
  ANIMDIBREC& r = *range;
  if (Ahead(motionDeadline)) return IdleUntil(motionDeadline);
  if (r.remaining == 0) return TRUE;
  if (r.joinPending && CallBusy()) return FALSE;  // the lookup would be refused
  const QMDIBJOIN j = m->dibJoin;
  if (j.ms != QM_KEEP_INTERVAL) motionInterval = j.ms;
  motionDeadline = NextDeadline(motionDeadline, motionInterval);
  SetDrawFlags(DRAWOBJ_ADVANCE, 0);
  if (r.joinPending) {
    void* found = nullptr;
    if (!view->QGetObject(this, j.objectId, &found)) return FALSE;
    CAnimObj* other = static_cast<CAnimObj*>(found);
    // An object that names itself is only shown, since the Stop below would otherwise stop this
    // very object.
    if (other && other != this && other->GetDrawObj()) {
      view->Join(this, other->GetDrawObj());  // one repaint replaces the other object by this one
      other->Stop(FALSE);
    } else {
      Show();
    }
    r.joinPending = 0;
  } else {
    Show();
  }
  --r.remaining;
  if (r.remaining > 0) return FALSE;
  return motionInterval == 0 ? TRUE : FALSE;
}
