// CDrawDib: bitmaps by resource id, loaded and released through the view's
// resource procedure.
#include <quarrin/draw_dib.h>

#include <cstdlib>
#include <cstring>

#include <quarrin/dib_list.h>
#include <quarrin/dib_sect.h>
#include <quarrin/draw_view.h>

CDrawDib::CDrawDib(CDrawView* view, int level)
    : CDrawObj(view, level), dib(static_cast<DRAWDIBREC*>(std::calloc(1, sizeof(DRAWDIBREC)))) {}

CDrawDib::CDrawDib(const CDrawDib& other)
    : CDrawObj(other), dib(static_cast<DRAWDIBREC*>(std::calloc(1, sizeof(DRAWDIBREC)))) {
  UINT ids[DRAWDIB_MAX_IDS];
  const UINT n = const_cast<CDrawDib&>(other).GetIds(ids);
  if (n) Animate(ids, n, nullptr);
}

CDrawDib::~CDrawDib() {
  if (dib) {
    ReleaseAll();
    dib->current = nullptr;
    delete dib->list;
    std::free(dib);
    dib = nullptr;
  }
}

CDrawObj* CDrawDib::clone() { return new CDrawDib(*this); }

BOOL CDrawDib::Init() { return dib && CDrawObj::Init(); }

void CDrawDib::get_bounds(tagRECT& box, UINT flip) {
  if (!dib || !dib->current) {
    box = tagRECT{0, 0, 0, 0};
    return;
  }
  dib->current->GetBounds(box, flip);
}

void CDrawDib::Compose(CDibSect* surface, tagRECT& rect) {
  if (!dib || !dib->current) return;
  tagRECT part = rect;
  BoxOffset(part, -rec->position.x, -rec->position.y);
  dib->current->DibBlt(surface, rect.left, rect.top, part, rec->flip, DROP_TRANSPARENT);
}

int CDrawDib::GetPixel(int x, int y) {
  if (!dib || !dib->current) return 0;
  return dib->current->GetPixel(x - rec->position.x, y - rec->position.y, rec->flip);
}

BOOL CDrawDib::InObject(int x, int y) { return GetPixel(x, y) ? TRUE : FALSE; }

UINT CDrawDib::GetIds(UINT* out) {
  if (!dib) return 0;
  if (out) std::memcpy(out, dib->ids, dib->count * sizeof(UINT));
  return dib->count;
}

void CDrawDib::ReleaseAll() {
  // Only what was loaded is released: a placeholder was never asked for.
  CDrawView* view = rec ? rec->view : nullptr;
  for (UINT i = 0; i < dib->count; ++i) {
    if (dib->objects[i] && view) view->CallResProc(this, 0, &dib->ids[i]);
    dib->objects[i] = nullptr;
  }
  dib->count = 0;
}

BOOL CDrawDib::LoadIds(const UINT* ids, UINT n, BOOL merge) {
  if (!rec || !dib || !ids || n == 0 || n > DRAWDIB_MAX_IDS) return FALSE;
  CDrawView* view = rec->view;
  UINT newIds[DRAWDIB_MAX_IDS];
  CDibObj* slots[DRAWDIB_MAX_IDS] = {};
  for (UINT i = 0; i < n; ++i) {
    if (merge && ids[i] == 0)
      newIds[i] = i < dib->count ? dib->ids[i] : DRAWDIB_PLACEHOLDER;
    else
      newIds[i] = ids[i];
  }

  // Load the new bitmaps first, so that one shown before and after keeps a
  // reference throughout.
  auto releaseNew = [&](UINT upto) {
    for (UINT k = 0; k < upto; ++k)
      if (slots[k]) view->CallResProc(this, 0, &newIds[k]);
  };
  for (UINT i = 0; i < n; ++i) {
    if (newIds[i] == DRAWDIB_PLACEHOLDER) continue;
    slots[i] = view ? static_cast<CDibObj*>(view->CallResProc(this, 1, &newIds[i])) : nullptr;
    if (!slots[i]) {
      releaseNew(i);
      return FALSE;
    }
  }

  // What changed: the boxes of the bitmaps that come and go.
  const BOOL visible = (rec->flags & DRAWOBJ_VISIBLE) != 0;
  tagRECT area = {0, 0, 0, 0};
  if (visible) {
    CDibObj* held[DRAWDIB_MAX_IDS];
    UINT heldCount = 0;
    for (UINT i = 0; i < dib->count; ++i)
      if (dib->objects[i]) held[heldCount++] = dib->objects[i];
    // A bitmap given by AnimateDib is held without an id.
    if (dib->count == 0 && dib->current && dib->current != dib->list) held[heldCount++] = dib->current;
    auto among = [](CDibObj* b, CDibObj* const* set, UINT count) {
      for (UINT k = 0; k < count; ++k)
        if (set[k] == b) return true;
      return false;
    };
    tagRECT box;
    for (UINT i = 0; i < n; ++i) {
      if (!slots[i] || among(slots[i], held, heldCount)) continue;
      slots[i]->GetBounds(box, rec->flip);
      area = BoxUnion(area, box);
    }
    for (UINT i = 0; i < heldCount; ++i) {
      if (among(held[i], slots, n)) continue;
      held[i]->GetBounds(box, rec->flip);
      area = BoxUnion(area, box);
    }
    if (!BoxEmpty(area)) BoxOffset(area, rec->position.x, rec->position.y);
  }

  // The picture: one bitmap, or the owned list of them.
  CDibObj* picture = slots[0];
  if (n > 1) {
    if (!dib->list) dib->list = new CDibList(n);
    CDibList* list = dib->list;
    if (!list) {
      releaseNew(n);
      return FALSE;
    }
    // Keep what the list shows now, in case the new members cannot be added.
    CDibObj* oldMembers[DRAWDIB_MAX_IDS];
    const UINT oldCount = list->members.Size() <= DRAWDIB_MAX_IDS ? list->members.Size() : 0;
    const tagRECT oldBounds = list->bounds;
    if (oldCount) std::memcpy(oldMembers, list->members.Data(), oldCount * sizeof(CDibObj*));
    list->members.Truncate(0);
    list->bounds = tagRECT{0, 0, 0, 0};
    for (UINT i = 0; i < n; ++i) {
      if (slots[i] && !list->AddDib(slots[i])) {
        // The room for the old members is still there: this cannot fail.
        list->members.Truncate(0);
        (void)list->members.Append(oldMembers, oldCount, oldCount);
        list->bounds = oldBounds;
        releaseNew(n);
        return FALSE;
      }
    }
    picture = list;
  }

  if (visible)
    rec->flags |= DRAWOBJ_CHANGED;
  else
    rec->flags &= ~DRAWOBJ_CHANGED;
  rec->changedArea = area;
  dib->current = picture;
  RecalcBounds();

  // Release the bitmaps held before, then keep the new ones.
  ReleaseAll();
  for (UINT i = 0; i < n; ++i) {
    dib->ids[i] = newIds[i];
    dib->objects[i] = slots[i];
  }
  for (UINT i = n; i < DRAWDIB_MAX_IDS; ++i) {
    dib->ids[i] = 0;
    dib->objects[i] = nullptr;
  }
  dib->count = n;
  return TRUE;
}

BOOL CDrawDib::Animate(UINT* ids, UINT n, tagPOINT* position) {
  if (!rec || !ids || n == 0) return FALSE;
  BOOL moved = FALSE;
  if (position) {
    const tagPOINT before = rec->position;
    MoveTo(position->x, position->y, 0, FALSE);
    moved = before.x != rec->position.x || before.y != rec->position.y;
  }
  if (!LoadIds(ids, n, FALSE)) return FALSE;
  rec->flags |= DRAWOBJ_VISIBLE;
  rec->flags &= ~DRAWOBJ_ADVANCE;
  Track();
  // A move repaints the old place and the new one, not only the bitmaps that changed.
  if (moved) rec->flags &= ~DRAWOBJ_CHANGED;
  RefreshChangedArea();
  return TRUE;
}

BOOL CDrawDib::Animate(UINT id, tagPOINT* position) { return Animate(&id, 1, position); }

BOOL CDrawDib::Load(UINT* ids, UINT n) {
  if (!rec || !LoadIds(ids, n, FALSE)) return FALSE;
  rec->flags &= ~DRAWOBJ_ADVANCE;
  return TRUE;
}

BOOL CDrawDib::Load(UINT id) { return Load(&id, 1); }

void CDrawDib::AnimateDib(CDibObj* bitmap) {
  if (!rec || !dib) return;
  ReleaseAll();
  dib->current = bitmap;
  RecalcBounds();
  rec->flags |= DRAWOBJ_VISIBLE;
  rec->flags &= ~(DRAWOBJ_ADVANCE | DRAWOBJ_CHANGED);
  Track();
  Refresh(nullptr);
}
