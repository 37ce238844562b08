/*
 * Drives an object along a row by an animation script and keeps the row supplied. OnInit builds
 * the script once, Place patches it for a row, direction and speed, and StartDrive queues it. Its
 * last record calls LaneObjectDriveDone, which returns the object to its pool and sends the next
 * one along the same row, using the area and tile size Place left in the block.
 */
#include "lane_object.h"

#include <gamekit/game_def.h>
#include <gamekit/object_pool.h>
#include <telbor/scene.h>
#include <telbor/title.h>

#include "dravolet_game.h"
#include "dravolet_level.h"

namespace {

using script_records::Callback;
using script_records::Frame;
using script_records::Mirror;
using script_records::Move;
using script_records::Range;
using script_records::Speed;
using script_records::Sync;
using script_records::Visible;

// For base 0x00120034 and frames 0 to 2 the words are 0x12, 0x34, 0x34 and 0x36. The last frame's
// high word is not passed, so a range has to stay within one high word.
QUEUEMSG RangeOf(UINT base, UINT k0, UINT k1) {
  const UINT first = base + k0;
  return Range(WORD(first >> 16), WORD(first & 0xFFFF), WORD(first & 0xFFFF), WORD((base + k1) & 0xFFFF));
}

CLaneObject* LaneObjectOf(CAnimObj* obj) { return dynamic_cast<CLaneObject*>(ViewElementFromAnimObj(obj)); }

}  // namespace

CLaneObject::CLaneObject(CObjectPool* owner, UINT s, Drive d)
    : CESprite(pScene ? pScene->GetRoot() : nullptr, s, 0, 0, kLevel, 0, EF_SCROLLABLE | EF_HIDDEN),
      pool(owner),
      set(s),
      drive(d) {}

CLaneObject::~CLaneObject() = default;

BOOL CLaneObject::OnInit() {
  if (!CESprite::OnInit() || !pScene) return FALSE;
  const UINT base = pScene->GetIndexedResourceID(set, 0);
  if (base == kNoResource) return FALSE;
  script.Clear();
  if (drive == Drive::kTraffic) script.Add(Sync(1));
  // Kept because traffic's leading Sync shifts the records: mirror, speed and move are 1, 4 and 5
  // for traffic, else 0, 3 and 4.
  mirrorAt = script.Count();
  script.Add(Mirror(FALSE, FALSE));
  script.Add(Frame(base, 0));
  script.Add(RangeOf(base, 0, drive == Drive::kTraffic ? 1 : 2));
  speedAt = script.Count();
  script.Add(Speed(kStepMs, kStepMs));
  moveAt = script.Count();
  script.Add(Move(0, 0, 1, FALSE, TRUE));
  script.Add(Visible(0));
  script.Add(Callback(LaneObjectDriveDone));
  return TRUE;
}

BOOL CLaneObject::Place(int left, int top, int right, int bottom, int tileWidth, int tileHeight, int r, int s,
                        int dir, int p, int l) {
  if (script.Count() == 0) return FALSE;
  gDravolet.placeRect = RECT{left, top, right, bottom};
  gDravolet.placeTileWidth = tileWidth;
  gDravolet.placeTileHeight = tileHeight;
  row = r;
  speed = s;
  length = l;
  direction = dir;
  pattern = p;
  // The middle of row r, counted from 1: with top 0 and tileHeight 40, row 1 gives 20 and row 3
  // gives 100.
  const int y = top + r * tileHeight - tileHeight / 2;
  POINT start;
  // Either way the drive is l long and ends two tiles beyond the edge. With left 0, right 800,
  // tileWidth 40 and l 1000, direction 1 runs from 920 to -80, the other from -120 to 880.
  if (dir == 1) {
    start = POINT{left + l - 2 * tileWidth, y};
    end = POINT{left - 2 * tileWidth, y};
  } else {
    start = POINT{right - l + 2 * tileWidth, y};
    end = POINT{right + 2 * tileWidth, y};
  }
  // Only start is converted now; end stays in world coordinates, so GetEnd can convert it for
  // wherever the view has scrolled by then.
  if (gDravolet.level) gDravolet.level->WorldToView(&start);
  CDrawObj::SetFlip(dir == 0 ? FLIP_ON : FLIP_OFF, FLIP_OFF);
  CDrawObj::SetPosition(start.x, start.y, 0);
  const int v = s >= 0 && s < kSpeedSteps ? gDravolet.speeds[s] : 0;
  // step is unsigned, so a zero or negative speed, like an index outside the table, becomes 1.
  step = UINT(v > 0 ? v : 1);
  script[mirrorAt] = Mirror(dir == 0, FALSE);
  script[speedAt] = Speed(kStepMs, kStepMs);
  Aim();
  return TRUE;
}

POINT CLaneObject::GetEnd() const {
  POINT at = end;
  if (gDravolet.level) gDravolet.level->WorldToView(&at);
  return at;
}

void CLaneObject::Aim() {
  const POINT to = GetEnd();
  const POINT* at = CDrawObj::GetPosition();
  script[moveAt] = Move(to.x - at->x, to.y - at->y, step, TRUE, TRUE);
}

void CLaneObject::StartDrive() {
  CAnimView* v = CAnimObj::GetAnimView();
  if (!v || script.Count() == 0) return;
  // Aimed again because the move is an offset in view coordinates, and the view may have scrolled
  // since Place.
  Aim();
  v->QStart(this, script.Script(), script.Count());
}

void LaneObjectDriveDone(CAnimObj* obj, UINT, UINT) {
  CLaneObject* done = LaneObjectOf(obj);
  if (!done || !done->GetPool()) return;
  CObjectPool* pool = done->GetPool();
  // Released before Take, so this object is back in the pool by then. Should Take return the same
  // one, Place still works: its row, speed and the rest are passed as copies before the fields are
  // overwritten.
  pool->Release(done);
  CLaneObject* next = static_cast<CLaneObject*>(pool->Take());
  if (!next) return;
  const RECT& r = gDravolet.placeRect;
  next->Place(r.left, r.top, r.right, r.bottom, gDravolet.placeTileWidth, gDravolet.placeTileHeight, done->GetRow(),
              done->GetSpeedStep(), done->GetDirection(), done->GetPattern(), done->GetLength());
  next->Show(TRUE);
  next->StartDrive();
}
