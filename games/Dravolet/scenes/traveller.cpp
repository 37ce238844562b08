// The traveller: steering, walking, arriving, contact and its scripts.
#include "traveller.h"

#include <gamekit/game_def.h>
#include <gamekit/object_pool.h>
#include <gamekit/scroll_view.h>
#include <telbor/scene.h>
#include <telbor/title.h>

#include "crossing_walker.h"
#include "dravolet_controller.h"
#include "dravolet_game.h"
#include "dravolet_player.h"
#include "lane_object.h"

namespace {

using script_records::Callback;
using script_records::EndLoop;
using script_records::Frames;
using script_records::Loop;
using script_records::Mirror;
using script_records::Move;
using script_records::Notify;
using script_records::Range;
using script_records::Speed;
using script_records::Sync;
using script_records::Visible;

// The walk frames by direction (up, right, down, left) and whether the
// pictures are mirrored; the standing frames as the script shows them.
constexpr UINT kWalkFirst[4] = {0, 8, 4, 8};
// Left and right share the walk frames from 8 on; mirroring alone tells them apart, and only right
// is mirrored.
constexpr BOOL kMirrored[4] = {FALSE, TRUE, FALSE, FALSE};
// The eight entries swing from the middle picture to one side, back and to the other, so the
// endless loop has no jump at its seam.
constexpr UINT kStandUp[8] = {13, 13, 14, 14, 13, 13, 12, 12};
constexpr UINT kStandSide[8] = {19, 19, 20, 20, 19, 19, 18, 18};
constexpr UINT kStandDown[8] = {16, 16, 17, 17, 16, 16, 15, 15};
constexpr UINT kDeathFirst = 21, kDeathLast = 26, kDeathHeld = 27;
constexpr UINT kArriveFirst = 28, kArriveLast = 30;
constexpr UINT kStepOutFirst = 31, kStepOutMid = 33, kStepOutNext = 34, kStepOutLast = 35;
constexpr int kDestinationKind = 30;

CTraveller* TravellerOf(CAnimObj* obj) { return dynamic_cast<CTraveller*>(ViewElementFromAnimObj(obj)); }

// The frame range k0..k1 of a set whose first frame is base.
QUEUEMSG RangeOf(UINT base, UINT k0, UINT k1) {
  // The last frame is passed by its low word alone, so a range has to stay within one high word of
  // the ids.
  const UINT first = base + k0;
  return Range(WORD(first >> 16), WORD(first & 0xFFFF), WORD(first & 0xFFFF), WORD((base + k1) & 0xFFFF));
}
QUEUEMSG FramesOf(UINT base, UINT k0, UINT k1, UINT ms) { return Frames(base + k0, (base + k1) & 0xFFFF, ms); }

BOOL Overlap(const RECT& a, const RECT& b) {
  // Edges that only touch do not overlap: a right edge at 40 against a left edge at 40 answers
  // FALSE.
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

CDrawObj* DrawPart(CESprite* s) { return static_cast<CDrawObj*>(static_cast<CDrawDib*>(s)); }

// Pixel contact of the shrunk bounds box with a used object of pool.
template <class T>
BOOL Touches(CDrawObj* self, const RECT& box, const TObjectPool<T>* pool) {
  if (!pool) return FALSE;
  for (UINT i = 0; i < pool->GetUsedCount(); i++) {
    T* other = pool->GetUsed(i);
    if (!other) continue;
    CDrawObj* part = DrawPart(other);
    // The cheap rectangle test comes first, so that IsContacting runs only for objects whose
    // bounds reach into the shrunk box.
    if (!part->GetBounds() || !Overlap(box, *part->GetBounds())) continue;
    if (self->IsContacting(part)) return TRUE;
  }
  return FALSE;
}

}  // namespace

CTraveller::CTraveller(int i)
    : CTileActor(pScene ? pScene->GetRoot() : nullptr, kFirstTravellerSet + UINT(i), kLevel, 0, 0), index(i) {}

CTraveller::~CTraveller() = default;

UINT CTraveller::FrameId(UINT k) const { return frameBase + k; }

BOOL CTraveller::OnInit() {
  if (!CTileActor::OnInit() || !rec || !pScene) return FALSE;
  // Needed before BuildScripts, which writes absolute frame ids and tile distances into the
  // records; a later change of either would not reach scripts already built.
  frameBase = pScene->GetIndexedResourceID(kFirstTravellerSet + UINT(index), 0);
  if (frameBase == kNoResource) return FALSE;
  inset = gDravolet.map.tileWidth / 5;
  BuildScripts();
  SetDisplayHook(1);
  return TRUE;
}

void CTraveller::BuildScripts() {
  const int tw = gDravolet.map.tileWidth, th = gDravolet.map.tileHeight;
  const int dx[4] = {0, tw, 0, -tw}, dy[4] = {-th, 0, th, 0};
  for (int d = 0; d < 4; d++) {
    CScriptRecords<5>& w = walk[d];
    w.Clear();
    // The order of these records is fixed: OnMove replaces the one at index 1, so a record
    // inserted before the speed would be overwritten in its place.
    w.Add(Mirror(kMirrored[d], FALSE));
    w.Add(Speed(kFastMs, kFastMs));  // the shared speed record: OnMove sets it
    w.Add(RangeOf(frameBase, kWalkFirst[d], kWalkFirst[d] + 3));
    w.Add(Move(dx[d], dy[d], 4, TRUE));
    w.Add(Callback(ActorStepDone));

    const UINT* frames = d == 0 ? kStandUp : d == 2 ? kStandDown : kStandSide;
    CScriptRecords<11>& s = stand[d];
    s.Clear();
    s.Add(Mirror(kMirrored[d], FALSE));
    s.Add(Loop(0));
    for (int k = 0; k < 8; k++) s.Add(FramesOf(frameBase, frames[k], frames[k], kStandMs));
    s.Add(EndLoop());
  }
  arrive.Clear();
  arrive.Add(Sync(1));
  arrive.Add(Mirror(FALSE, FALSE));
  // Index 2, which OnMove rewrites when a destination is entered; it has to keep this position.
  arrive.Add(Speed(kFastMs, kFastMs));
  arrive.Add(RangeOf(frameBase, 0, 3));
  // The third argument is kept at 1 or more: a tile height of 40 gives 10, a height of 3 would
  // give 0 and is raised to 1.
  arrive.Add(Move(0, -th / 2, UINT(th / 4 > 0 ? th / 4 : 1), TRUE, TRUE));
  arrive.Add(Notify(GC_LOOP_SOUND_AT, kArrivalSound, 1));
  arrive.Add(FramesOf(frameBase, kArriveFirst, kArriveLast, kFrameMs));
  arrive.Add(Visible(0));
  arrive.Add(Callback(TravellerArriveDone));

  death.Clear();
  death.Add(Sync(1));
  death.Add(Notify(GC_LOOP_SOUND_AT, kDeathSound, 1));
  death.Add(Mirror(FALSE, FALSE));
  death.Add(FramesOf(frameBase, kDeathFirst, kDeathLast, kFrameMs));
  death.Add(FramesOf(frameBase, kDeathHeld, kDeathHeld, kLastDeathMs));
  death.Add(Callback(TravellerDeathDone));

  stepOut.Clear();
  stepOut.Add(Sync(1));
  stepOut.Add(Mirror(FALSE, FALSE));
  stepOut.Add(FramesOf(frameBase, kStepOutFirst, kStepOutMid, kFrameMs));
  stepOut.Add(Notify(GC_LOOP_SOUND_AT, kStepOutSound, 1));
  stepOut.Add(FramesOf(frameBase, kStepOutNext, kStepOutLast, kFrameMs));
  stepOut.Add(Callback(TravellerStartDone));
}

void CTraveller::AddScore(int points) {
  if (CDravoletPlayer* p = gDravolet.player) p->AddPropertyValue(p->PLAYERPROP_SCORE, points);
}

// ---- steering ----

void CTraveller::HandleInput(UINT command, int x, int y, int method) {
  if (!alive || !pTileMap) return;
  int c = col, r = row;
  switch (command) {
    case 0:
      heldCommand = 0;
      return;
    // At the map's edge the target stays the current cell, so targets from the four directions
    // never leave the grid.
    case 1: r = r > 0 ? r - 1 : r; break;
    case 2: r = r + 1 < pTileMap->height ? r + 1 : r; break;
    case 4: c = c + 1 < pTileMap->width ? c + 1 : c; break;
    case 8: c = c > 0 ? c - 1 : c; break;
    case kTap: {
      if (method != kStylusMethod || !gDravolet.controller || !gDravolet.controller->IsInViewBox(x, y)) return;
      POINT p = {x, y};
      if (pTileMap->scrollView) pTileMap->scrollView->ViewToWorld(&p);
      WorldToCell(p.x, p.y, &c, &r);
      break;
    }
    // c and r still hold the current cell here, so a release makes the cell it is on the new
    // target and replaces the one the tap had set.
    case kTapRelease:
      if (method != kStylusMethod || !gDravolet.controller || !gDravolet.controller->IsInViewBox(x, y)) return;
      break;
    default:
      return;
  }
  heldCommand = command;
  targetCol = c;
  targetRow = r;
  // TRUE from Step drops the held command; unless another is stored before the walk ends, OnArrive
  // then shows the standing script instead of repeating the direction.
  if (Step()) heldCommand = 0;
}

void CTraveller::OnMove(int dir) {
  const MAPCELL* cell = GetMapCellAt(GetCellIndex());
  // A missing cell or tile counts as kind 0 and is walked at the slower ground speed.
  const int kind = cell && cell->tile ? cell->tile->CanEnter(this, TILE_QUERY_KIND, GetCellIndex(), 0, 0) : 0;
  walkMs = kind == 0 ? kGroundMs : kFastMs;
  if (kind == kDestinationKind) {
    // Cleared before the arrival script starts, so that neither input nor the contact test can
    // interrupt a delivery.
    alive = FALSE;
    AddScore(kDeliveryPoints);
    arrive[2] = Speed(kFastMs, kFastMs);
    CAnimObj::Start(arrive.Script(), arrive.Count());
    return;
  }
  if (dir < DIR_UP || dir > DIR_LEFT) return;
  walk[dir][1] = Speed(walkMs, walkMs);
  Play(walk[dir]);
}

BOOL CTraveller::OnArrive() {
  // Rows count down towards the top, and only a new best pays. From start row 12, entering 11
  // scores once; going back to 12 and up to 11 again scores nothing.
  if (row < bestRow) {
    bestRow = row;
    AddScore(kRowPoints);
  }
  busy = FALSE;
  MAPCELL* cell = GetMapCellAt(GetCellIndex());
  if (cell && cell->tile) cell->tile->OnEnter(this);
  // Read after OnEnter, so a change made there counts. Only the four directions repeat, each
  // aiming one cell further from the new position; a held tap does not.
  const UINT held = heldCommand;
  if (held == 1 || held == 2 || held == 4 || held == 8)
    HandleInput(held, 0, 0, 0);
  else
    ShowStanding(DIR_SAME);
  return TRUE;
}

void CTraveller::ShowStanding(int dir) {
  // The current facing is put in first, so the range check below also covers it before it indexes
  // stand.
  if (dir == DIR_SAME) dir = facing;
  if (dir < DIR_UP || dir > DIR_LEFT) return;
  CAnimObj::Start(stand[dir].Script(), stand[dir].Count());
}

BOOL CTraveller::OnPlaced(int, int r, int) {
  alive = FALSE;
  heldCommand = 0;
  Show(FALSE);
  // The row it is placed on is the mark to beat, so standing there earns no row points.
  bestRow = r;
  return TRUE;
}

BOOL CTraveller::IsKind(int kind) { return kind == ACTOR_KIND_HERO; }

// ---- following and contact ----

void CTraveller::OnDisplay() {
  if (!alive || !rec) return;
  const POINT p = *CDrawObj::GetPosition();
  POINT w = p;
  if (pTileMap && pTileMap->scrollView) pTileMap->scrollView->ViewToWorld(&w);
  // Sends the view position and the world position together; without a scroll view the two are
  // equal.
  Advise(MSG_SCROLL_FOLLOW, PackScrollPoint(p.x, p.y), static_cast<LPARAM>(PackScrollPoint(w.x, w.y)));

  // Taken after the broadcast, since following may scroll the view and move the sprite. With
  // 40-pixel tiles the inset is 8, which shrinks a 40-pixel box to 24.
  RECT box = *CDrawObj::GetBounds();
  box.left += inset;
  box.top += inset;
  box.right -= inset;
  box.bottom -= inset;
  CDrawObj* self = this;
  if (Touches(self, box, gDravolet.laneTraffic) || Touches(self, box, gDravolet.crossingWalkers) ||
      Touches(self, box, gDravolet.rowWalkers)) {
    // Cleared before posting, so later refreshes return at the top and one contact posts a single
    // message.
    alive = FALSE;
    if (pScene) pScene->Post(MSG_TRAVELLER_HIT, 0, 0);
  }
}

// ---- the scripts ----

void CTraveller::StartStepOut() { CAnimObj::Start(stepOut.Script(), stepOut.Count()); }

void CTraveller::StartDeath() {
  alive = FALSE;
  CAnimObj::Start(death.Script(), death.Count());
}

void CTraveller::TravellerStartCallback(CAnimObj*, UINT, UINT) {
  // The callback's object belongs to the vehicle's script, so the traveller comes from gDravolet.
  // OnPlaced hid it, hence the Show before its own script.
  if (CTraveller* t = gDravolet.traveller) {
    t->Show(TRUE);
    t->StartStepOut();
  }
}

void CTraveller::TravellerStartDone(CAnimObj* obj, UINT, UINT) {
  CTraveller* t = TravellerOf(obj);
  // The level resumes even when obj is no traveller. Input and contact stay off until alive is set
  // below, after the controller's calls.
  if (gDravolet.controller) {
    gDravolet.controller->ResumeLevel();
    gDravolet.controller->StartVehicleLeave();
  }
  if (!t) return;
  t->alive = TRUE;
  t->ShowStanding(DIR_SAME);
}

void CTraveller::TravellerArriveDone(CAnimObj*, UINT, UINT) {
  // Counted before SendNextTraveller, so the controller already finds the new total when it goes
  // on.
  if (CDravoletPlayer* p = gDravolet.player) p->AddPropertyValue(PLAYERPROP_DELIVERED, 1);
  if (gDravolet.controller) gDravolet.controller->SendNextTraveller();
}

void CTraveller::TravellerDeathDone(CAnimObj*, UINT, UINT) {
  if (pScene) pScene->Post(MSG_LIFE_LOST, 0, 0);
}
