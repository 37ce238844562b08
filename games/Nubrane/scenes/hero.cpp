// The hero: walking, spraying, taking pickups, following and contact.
#include "hero.h"

#include <gamekit/game_def.h>
#include <gamekit/game_scene.h>
#include <gamekit/game_sound.h>
#include <gamekit/make_element.h>
#include <gamekit/object_pool.h>
#include <gamekit/script_records.h>
#include <gamekit/scroll_view.h>
#include <telbor/input_control.h>
#include <telbor/scene.h>
#include <telbor/timer.h>
#include <telbor/title.h>

#include "flame.h"
#include "furniture.h"
#include "nubrane_controller.h"
#include "nubrane_game.h"
#include "nubrane_player.h"
#include "spray.h"

namespace {

int Abs(int v) { return v < 0 ? -v : v; }

// ---- the scripts ----

// One direction's pictures: the walk frames, the standing frames a, b, c
// (consecutive ids), the spraying pose a, b (consecutive), and whether they
// are mirrored (the right-hand directions mirror the left-hand pictures).
struct HeroLook {
  UINT walkFirst;
  UINT walkFrames;
  UINT standFirst;
  UINT sprayFirst;
  BYTE mirrored;
};

// In each row the ids form one unbroken run of three standing frames, the walk frames and two
// spraying frames. For up, standing is E1 to E3, walking E4 to E7 and spraying E8 and E9 (last two
// hex digits). The index is the direction number, straight directions 0 to 3 before diagonals 4 to
// 7, so the order of the rows must not change.
const HeroLook kLooks[8] = {
    {0x008200E4, 4, 0x008200E1, 0x008200E8, 0},  // up
    {0x008200D8, 4, 0x008200D5, 0x008200DC, 1},  // right
    {0x0082010C, 4, 0x00820109, 0x00820110, 0},  // down
    {0x008200D8, 4, 0x008200D5, 0x008200DC, 0},  // left
    {0x008200F7, 6, 0x008200F4, 0x008200FD, 1},  // up-right
    {0x0082011C, 6, 0x00820119, 0x00820122, 1},  // down-right
    {0x0082011C, 6, 0x00820119, 0x00820122, 0},  // down-left
    {0x008200F7, 6, 0x008200F4, 0x008200FD, 0},  // up-left
};

constexpr UINT kWalkMs = 60;
constexpr UINT kStandMs = 750;
constexpr UINT kSprayPoseMs = 360;
constexpr UINT kSprayEndMs = 83;
constexpr UINT kDeathMs = 125;
constexpr UINT kDeathFirst = 0x0082012F;
constexpr UINT kDeathLast = 0x00820134;

// These capacities equal the number of records the scripts below hold, for example six Add calls
// for a walk. A record added to a script needs its count raised too.
constexpr UINT kWalkRecords = 6;
constexpr UINT kStandRecords = 5;
constexpr UINT kSprayRecords = 6;
constexpr UINT kDeathRecords = 5;

using script_records::Callback;
using script_records::EndLoop;
using script_records::Frames;
using script_records::Loop;
using script_records::Mirror;
using script_records::Notify;
using script_records::Sync;
using script_records::Visible;

struct HeroScripts {
  CScriptRecords<kWalkRecords> walk[8];
  CScriptRecords<kStandRecords> stand[8];
  CScriptRecords<kSprayRecords> spray[8];
  // Death looks the same in every direction, so one script serves all. The hero is hidden before
  // HeroDeathDone runs.
  CScriptRecords<kDeathRecords> death{Sync(1), Notify(GC_LOOP_SOUND_AT, CHero::kDeathSound, 1),
                                      Frames(kDeathFirst, kDeathLast, kDeathMs), Visible(0),
                                      Callback(CHero::HeroDeathDone)};

  HeroScripts() {
    for (int d = 0; d < 8; d++) {
      const HeroLook& l = kLooks[d];
      const QUEUEMSG flip = Mirror(l.mirrored, FALSE);

      CScriptRecords<kWalkRecords>& w = walk[d];
      w.Add(Sync(1));
      w.Add(flip);
      // The last id is inclusive, hence the minus one: up starts at E4 with 4 frames and ends at
      // E7.
      w.Add(Frames(l.walkFirst, l.walkFirst + l.walkFrames - 1, kWalkMs));
      // The position changes only now, by a whole cell, after the walk frames have run.
      // ActorStepDone must stay behind this record, so that the step is reported once the move has
      // been made.
      w.Add(Callback(CHero::HeroMoveCallback));
      w.Add(Frames(l.walkFirst, l.walkFirst, 0));
      w.Add(Callback(ActorStepDone));

      CScriptRecords<kStandRecords>& s = stand[d];
      s.Add(flip);
      s.Add(Loop(0));
      // Frame b comes before the run a to c, so one round shows b, a, b, c.
      s.Add(Frames(l.standFirst + 1, l.standFirst + 1, kStandMs));
      s.Add(Frames(l.standFirst, l.standFirst + 2, kStandMs));
      s.Add(EndLoop());

      CScriptRecords<kSprayRecords>& p = spray[d];
      p.Add(Sync(1));
      p.Add(Notify(GC_LOOP_SOUND_AT, CHero::kSpraySound, 1));
      p.Add(flip);
      p.Add(Frames(l.sprayFirst, l.sprayFirst, kSprayPoseMs));
      p.Add(Frames(l.sprayFirst + 1, l.sprayFirst + 1, kSprayEndMs));
      // Ends the spray action; the hero goes on from there through OnActionDone.
      p.Add(Callback(ActorActionDone));
    }
  }
};

// Built on first use and kept until the program ends, so a running animation can go on reading its
// records.
HeroScripts& Scripts() {
  static HeroScripts scripts;
  return scripts;
}

// ---- the game block ----

CNubranePlayer* Player() { return gNubrane.player; }

CScrollView* View() { return pTileMap ? pTileMap->scrollView : nullptr; }

// Converts in place; without a map or a scroll view the point stays as it was.
void ToWorld(POINT* p) {
  if (CScrollView* v = View()) v->ViewToWorld(p);
}

void CheckLevelEnd() {
  if (gNubrane.controller) gNubrane.controller->CheckLevelEnd();
}

// Both helpers treat a missing pool as an empty one, so the loops over the flames need no check of
// their own.
CFlame* FlameInPlay(UINT i) { return gNubrane.flames ? gNubrane.flames->GetUsed(i) : nullptr; }
UINT FlamesInPlay() { return gNubrane.flames ? gNubrane.flames->GetUsedCount() : 0; }

// The first burning piece of pool whose picture or flames
// hold the point; null when none.
template <class T>
CFurniture* BurningPieceAt(const TObjectPool<T>* pool, int x, int y) {
  // The point is in view coordinates, like the bounds it is tested against. The flames count as
  // well as the picture, so a tap on a blaze rising above its piece still finds the piece.
  if (!pool) return nullptr;
  for (UINT i = 0; i < pool->GetUsedCount(); i++) {
    CFurniture* piece = pool->GetUsed(i);
    if (!piece || !piece->IsBurning()) continue;
    if (BoxHas(*piece->GetPieceDrawObj()->GetBounds(), x, y)) return piece;
    CESprite* flame = piece->GetFlameSprite();
    if (flame && BoxHas(*flame->CDrawObj::GetBounds(), x, y)) return piece;
  }
  return nullptr;
}

}  // namespace

// The hero starts out dead: input, ticks and refreshes do nothing until OnPlaced sets alive.
CHero::CHero()
    : CTileActor(pScene ? pScene->GetRoot() : nullptr, kSpriteSet, kLevel, 0, 0, TRUE, DIRMODE_EIGHT),
      autoShoot(FALSE),
      alive(FALSE),
      sprayTarget(nullptr),
      tapTimer(nullptr) {}

CHero::~CHero() = default;

BOOL CHero::OnInit() {
  if (!CTileActor::OnInit()) return FALSE;
  // OnInput gives the timer its period when the stylus goes down.
  tapTimer = MakeElement(new CETimer(this, CMD_TAP_WALK, 0, EF_NOTIFYPARENT, 0));
  if (!tapTimer || !rec) return FALSE;
  SetDisplayHook(1);
  return TRUE;
}

UINT CHero::OnCommand(UINT id, LPARAM) {
  if (id != CMD_TAP_WALK) return 0;
  CNubranePlayer* player = Player();
  CInputControl* control = player ? player->GetInputControl() : nullptr;
  // A timer left over from a stylus held through a death, a win or a
  // disabled control walks nobody.
  if (!alive || !control || !control->IsEnabled()) {
    StopTapTimer();
    return 0;
  }
  int c = 0, r = 0;
  ViewToCell(control->GetPosition(), &c, &r);
  // Holding the stylus means walking, so a flame or piece being approached is dropped.
  // WalkIfAllowed is used rather than WalkTo, which would stop this very timer and end the
  // re-targeting after one tick.
  targetObj = nullptr;
  targetCol = c;
  targetRow = r;
  WalkIfAllowed(c, r);
  return 0;
}

void CHero::OnDisplay() {
  if (!alive || !rec) return;
  // Follow: the view position and the world position, each packed x low,
  // y high.
  const POINT p = *CDrawObj::GetPosition();
  // ToWorld overwrites its argument, so it works on a copy and p keeps the view position for the
  // broadcast.
  POINT w = p;
  ToWorld(&w);
  Advise(MSG_SCROLL_FOLLOW, PackScrollPoint(p.x, p.y), static_cast<LPARAM>(PackScrollPoint(w.x, w.y)));

  // Contact: one flame at most per refresh.
  CNubranePlayer* player = Player();
  if (!player) return;
  const RECT bounds = *CDrawObj::GetBounds();
  CFlame* touching = nullptr;
  // Counts an unsigned index down: with 3 flames it visits 2, 1, 0, and with none the body never
  // runs. The same form is used for the other flame loops.
  for (UINT i = FlamesInPlay(); i-- > 0;) {
    CFlame* flame = FlameInPlay(i);
    if (!flame) continue;
    POINT mid{};
    flame->CDrawObj::GetBoundsMid(mid);
    // Contact means the middle of the flame lies inside the hero's bounds; overlapping edges alone
    // do not hurt.
    if (BoxHas(bounds, mid.x, mid.y)) {
      touching = flame;
      break;
    }
  }
  if (!touching) return;
  // The flame is removed after the search has ended, so the pool does not change under the loop,
  // and before CheckLevelEnd, which then runs with this flame already gone.
  touching->OnTileEvent(TILE_EV_REMOVE);
  PlayGameSound(kHurtSound);
  player->AddPropertyValue(PLAYERPROP_HEALTH, -1);
  if (player->GetPropertyValue(PLAYERPROP_HEALTH) != 0) {
    CheckLevelEnd();
    return;
  }
  // Cleared before the removal event, because ShowStanding and OnMove return early for a dead hero
  // and so cannot replace the death script. That script is started last for the same reason.
  alive = FALSE;
  StopTapTimer();
  OnTileEvent(TILE_EV_REMOVE);
  HeroScripts& s = Scripts();
  CAnimObj::Start(s.death.Script(), s.death.Count());
}

BOOL CHero::OnTileEvent(int event) {
  CNubranePlayer* player = Player();
  switch (event) {
    case TILE_EV_WATER:
    case TILE_EV_HEALTH: {
      if (!player) return FALSE;
      const int index = event == TILE_EV_WATER ? PLAYERPROP_WATER : PLAYERPROP_HEALTH;
      // A full property refuses the pickup before the sound plays; otherwise it is refilled
      // completely, however much was missing.
      if (player->GetPropertyValue(index) == player->GetPropertyMax(index)) return FALSE;
      player->ResetProperty(index);
      break;
    }
    case TILE_EV_AUTOSHOOT:
      if (gNubrane.controller) gNubrane.controller->StartAutoShoot();
      break;
    default:
      return CTileActor::OnTileEvent(event);
  }
  PlayGameSound(kPickupSound);
  return TRUE;
}

BOOL CHero::CanShareCell(CTileActor*) { return TRUE; }

BOOL CHero::OnPlaced(int, int, int dir) {
  if (!tapTimer) return FALSE;
  StopTapTimer();
  autoShoot = FALSE;
  // Must precede ShowStanding, which shows nothing while the hero is dead.
  alive = TRUE;
  if (CNubranePlayer* player = Player()) {
    player->ResetProperty(PLAYERPROP_HEALTH);
    player->ResetProperty(PLAYERPROP_WATER);
  }
  ShowStanding(dir);
  return TRUE;
}

BOOL CHero::IsKind(int kind) { return kind == ACTOR_KIND_HERO; }

// Stopping the timer first keeps a later tick from replacing the new destination with the cell
// under the stylus. WalkToCell and Approach do it for the same reason.
BOOL CHero::WalkTo(int col, int row) {
  StopTapTimer();
  return CTileActor::WalkTo(col, row);
}

BOOL CHero::WalkToCell(int cell) {
  StopTapTimer();
  return CTileActor::WalkToCell(cell);
}

BOOL CHero::Approach(CDrawObj* target) {
  StopTapTimer();
  return CTileActor::Approach(target);
}

BOOL CHero::CanApproach(CDrawObj*) {
  CNubranePlayer* player = Player();
  return player && player->GetPropertyValue(PLAYERPROP_WATER) > 0;
}

// With the automatic spray, the cell's tile acts first, so water picked up here already counts for
// CanApproach. Then the last flame in the pool that can be sprayed gets the jet. Only when none
// can does the hero resume its approach to targetObj or take the next step of its path.
BOOL CHero::OnArrive() {
  if (!alive) return FALSE;
  if (!autoShoot) return CTileActor::OnArrive();
  busy = FALSE;
  if (MAPCELL* cell = GetMapCellAt(GetCellIndex()); cell && cell->tile) cell->tile->OnEnter(this);
  for (UINT i = FlamesInPlay(); i-- > 0;) {
    CFlame* flame = FlameInPlay(i);
    if (flame && CanSprayAt(static_cast<CDrawObj*>(flame))) return TRUE;
  }
  if (targetObj) return Approach(targetObj);
  return Step();
}

void CHero::ShowStanding(int dir) {
  if (!alive) return;
  // Direction 0 is up already, so this changes only values outside 0 to 7, which would index past
  // the table.
  if (dir < 1 || dir > 7) dir = DIR_UP;
  CAnimObj::Start(Scripts().stand[dir].Script(), Scripts().stand[dir].Count());
}

void CHero::OnMove(int dir) {
  if (!alive || dir < 0 || dir > 7) return;
  CAnimObj::Start(Scripts().walk[dir].Script(), Scripts().walk[dir].Count());
}

void CHero::OnTargetReached(int dir) {
  // The jet is started first, so water is spent and the pose shown only when it really starts.
  if (!alive || !gNubrane.spray || !gNubrane.spray->Start(dir)) return;
  if (CNubranePlayer* player = Player()) player->AddPropertyValue(PLAYERPROP_WATER, -1);
  CAnimObj::Start(Scripts().spray[dir].Script(), Scripts().spray[dir].Count());
}

BOOL CHero::Step() { return CTileActor::Step(); }

BOOL CHero::OnActionDone() {
  CDrawObj* sprayed = sprayTarget;
  // Cleared before OnArrive, which may choose a new flame and set it again. It is null after a
  // spray that CanSprayAt did not begin.
  sprayTarget = nullptr;
  // With the automatic spray the hero looks for the next flame first.
  if (autoShoot && sprayed && sprayed != targetObj) return OnArrive();
  return CTileActor::OnActionDone();
}

BOOL CHero::IsNear(CDrawObj* target) {
  if (!target || !rec) return FALSE;
  POINT a = *CDrawObj::GetPosition();
  POINT b = *target->GetPosition();
  ToWorld(&a);
  ToWorld(&b);
  // The limit is inclusive and applies to each axis alone, so the area is a square. With a reach
  // of 100, an offset of (100, 100) is near and (101, 0) is not.
  return Abs(a.x - b.x) <= gNubrane.reach && Abs(a.y - b.y) <= gNubrane.reach;
}

void CHero::OnInput(UINT action, int x, int y) {
  // A release stops the timer even for a dead hero, so a stylus lifted after death leaves no timer
  // running.
  if (action == (INPUT_A | INPUT_RELEASED)) StopTapTimer();  // alive or not
  if (!alive) return;
  if (action == INPUT_A) {
    // The press itself moves nothing. A short tap acts on release; a longer hold walks at each
    // tick, and its release is then handled as a tap too.
    if (tapTimer) tapTimer->Set(kTapPeriod, TIMER_ENDLESS);
    return;
  }
  if (action != (INPUT_A | INPUT_RELEASED) || !pTileMap) return;

  // A flame under the tap: the one drawn last wins.
  CFlame* flame = nullptr;
  const POINT pt{x, y};
  for (UINT i = FlamesInPlay(); i-- > 0;) {
    CFlame* f = FlameInPlay(i);
    if (f && BoxHas(*f->CDrawObj::GetBounds(), x, y)) {
      flame = f;
      break;
    }
  }
  // Burning furniture under the tap: cabinets over desks, baskets over both.
  CFurniture* piece = BurningPieceAt(gNubrane.desks, x, y);
  if (CFurniture* f = BurningPieceAt(gNubrane.cabinets, x, y)) piece = f;
  if (CFurniture* f = BurningPieceAt(gNubrane.baskets, x, y)) piece = f;
  // Furniture wins over a roaming flame under the same point.
  if (piece) {
    Approach(piece->GetPieceDrawObj());
    return;
  }
  if (flame) {
    Approach(static_cast<CDrawObj*>(flame));
    return;
  }

  // A walk to the tapped cell.
  targetObj = nullptr;
  POINT w = pt;
  ToWorld(&w);
  int c = 0, r = 0;
  WorldToCell(w.x, w.y, &c, &r);
  targetCol = c;
  targetRow = r;
  if (MayEnter(c, r)) {
    if (FindPath(col, row, c, r)) Step();
    return;
  }

  // The cell refuses: the neighbour on the side of the tap, on each axis
  // (a tap in a cell's middle third on an axis keeps that axis).
  const int tw = pTileMap->tileWidth, th = pTileMap->tileHeight;
  const int left = c * tw + pTileMap->bounds.left;
  const int top = r * th + pTileMap->bounds.top;
  int nc = c, nr = r;
  // With tiles 60 wide and the map's left edge at 0, column 2 starts at 120: a tap below 140 picks
  // column 1, one above 160 picks column 3, and between them the column stays. The checks against
  // 0 and the last column keep the neighbour on the map.
  if (w.x < left + tw / 3 && c > 0)
    nc = c - 1;
  else if (w.x > left + (2 * tw) / 3 && c < pTileMap->width - 1)
    nc = c + 1;
  if (w.y < top + th / 3 && r > 0)
    nr = r - 1;
  else if (w.y > top + (2 * th) / 3 && r < pTileMap->height - 1)
    nr = r + 1;
  // A tap in the middle of a refusing cell, or toward the map's edge, leaves nowhere to go.
  if (nc == c && nr == r) return;
  WalkIfAllowed(nc, nr);
}

BOOL CHero::CanSprayAt(CDrawObj* target) {
  if (!target || !CanApproach(target) || !IsNear(target)) return FALSE;
  int tc = 0, tr = 0;
  ViewToCell(*target->GetPosition(), &tc, &tr);
  const int d = GetDirection(col, row, tc, tr, DIRMODE_EIGHT);
  BOOL allowed = FALSE;
  if (d <= DIR_LEFT)
    allowed = NeighbourAllows(d, TILE_QUERY_APPROACH);
  else if (d <= DIR_UPLEFT)
    allowed = Abs(tc - col) == Abs(tr - row) && NeighbourAllows(d, TILE_QUERY_APPROACH);
  if (!allowed) return FALSE;
  // Stored before the jet starts, so GetSprayTarget already answers with this target during Start.
  sprayTarget = target;
  OnTargetReached(d);
  facing = d;
  busy = TRUE;
  return TRUE;
}

void CHero::HeroMoveCallback(CAnimObj* obj, UINT, UINT) {
  CHero* hero = dynamic_cast<CHero*>(ViewElementFromAnimObj(obj));
  if (!hero || !pTileMap) return;
  int dc = 0, dr = 0;
  if (!GetDirectionOffset(hero->facing, &dc, &dr)) return;
  // The offset is one cell in the facing direction, scaled to pixels, which matches the single
  // step the walk script stands for.
  hero->CDrawObj::SetUpdatePos(dc * pTileMap->tileWidth, dr * pTileMap->tileHeight, 1);
}

void CHero::HeroDeathDone(CAnimObj*, UINT, UINT) {
  // The life is taken before the play ends, so whatever EndPlay sets off sees the reduced count.
  if (CNubranePlayer* player = Player()) player->AddPropertyValue(player->PLAYERPROP_LIVES, -1);
  if (CGameScene* scene = CGameScene::GetGameScene()) scene->EndPlay(FALSE);
}

void CHero::SprayContactCallback(CAnimObj* obj, UINT, UINT) {
  CSpray* spray = dynamic_cast<CSpray*>(ViewElementFromAnimObj(obj));
  if (!spray) return;
  // The message carries bare pointers, so a receiver must read both back as CDrawObj*. With
  // several base classes, a cast straight to the sprite's class could give a wrong address.
  spray->Advise(MSG_SPRAY_CONTACT, reinterpret_cast<WPARAM>(static_cast<CDrawObj*>(static_cast<CDrawDib*>(spray))),
                reinterpret_cast<LPARAM>(spray->GetTarget()));
}

BOOL CHero::MayEnter(int c, int r) {
  MAPCELL* cell = GetMapCell(c, r);
  // The cell index is row times width plus column: column 3 of row 2 on a map 20 wide is 43. A
  // missing cell or one without a tile counts as closed.
  return cell && cell->tile && cell->tile->CanEnter(this, TILE_QUERY_WALK, r * pTileMap->width + c, GetCellIndex(), 0);
}

// Leaves the tap timer running and does not touch targetObj or the target cell; callers set what
// they need first.
BOOL CHero::WalkIfAllowed(int c, int r) {
  if (!MayEnter(c, r) || !FindPath(col, row, c, r)) return FALSE;
  Step();
  return TRUE;
}

void CHero::StopTapTimer() {
  // The timer is null until OnInit has made it.
  if (tapTimer) tapTimer->Kill();
}
