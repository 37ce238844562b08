/*
 * Runs a level from reset to win and mirrors its state in the head-up display, working on the
 * pieces, pools and map that the global gNubrane holds. CreateObjects has to fill the pools first;
 * StartLevel then resets, loads a map and places its occupants, and StartPlay and StopPlay switch
 * the level element and the arrows timer. CheckLevelEnd starts the end timer once the fires are
 * out. The gauges are driven by property announcements arriving in OnAdvise, while the arrows are
 * worked out afresh from the used lists in RefreshArrows.
 */
#include "nubrane_controller.h"

#include <gamekit/game_scene.h>
#include <gamekit/level_code.h>
#include <gamekit/make_element.h>
#include <gamekit/object_pool.h>
#include <gamekit/property.h>
#include <gamekit/script_records.h>
#include <gamekit/tile_map.h>
#include <telbor/element.h>
#include <telbor/input_control.h>
#include <telbor/scene.h>
#include <telbor/scene_window.h>
#include <telbor/sprite.h>
#include <telbor/timer.h>
#include <telbor/title.h>
#include <new>

#include "decoration.h"
#include "flame.h"
#include "furniture.h"
#include "hero.h"
#include "nubrane_game.h"
#include "nubrane_level.h"
#include "nubrane_player.h"
#include "nubrane_scene.h"
#include "pickups.h"
#include "spray.h"

namespace {

// ---- the automatic spray's icon: 25 s shown, 3 x 2 slow blinks, 2 x 3
// quick ones, hidden, then the end notification (about 30 s in all). ----
using script_records::EndLoop;
using script_records::Loop;
using script_records::Sync;
using script_records::Visible;
using script_records::Wait;
QUEUEMSG Frame(UINT id) { return script_records::Frame(id, 0); }
QUEUEMSG Notify(UINT code) { return script_records::Notify(code, 0, 0); }

// The record count, 4 + 8 + 8 + 2 = 22, has to agree with kAutoShootRecords. The waits add up to
// 25000 + 6 x (83 + 416) + 6 x (83 + 250) = 29992 ms, so a change to any wait or loop also moves
// the moment of the end notification.
CScriptRecords<CNubraneController::kAutoShootRecords> gAutoShootScript{
    Sync(1), Frame(CNubraneController::kAutoShootIcon), Visible(1), Wait(25000),
    // 3 x 2 slow blinks
    Loop(3), Loop(2), Visible(0), Wait(83), Visible(1), Wait(416), EndLoop(), EndLoop(),
    // 2 x 3 quick blinks
    Loop(2), Loop(3), Visible(0), Wait(83), Visible(1), Wait(250), EndLoop(), EndLoop(),
    Visible(0), Notify(HUD_EV_AUTOSHOOT_END),
};

// Without a scene the size stays 0 x 0, so the layout sums still work but the parts fall together.
SIZE DibSize(UINT id) {
  SIZE s = {0, 0};
  if (pScene) pScene->GetDibSize(id, s);
  return s;
}

// Fills pool with n new objects of class T made by make; FALSE when one fails.
template <class T, class Make>
BOOL Fill(TObjectPool<T>* pool, UINT n, Make make) {
  // Stops at the first piece that cannot be made or added; the pieces added before it stay in the
  // pool.
  if (!pool) return FALSE;
  for (UINT i = 0; i < n; i++) {
    T* object = MakeElement(make());
    if (!object || !pool->AddFree(object)) return FALSE;
  }
  return TRUE;
}

// The used piece i of a kind's pool (0 desks, 1 cabinets, 2 baskets).
CFurniture* UsedFurniture(UINT i, int kind) {
  // Goes through the typed pools, so each piece converts to CFurniture by its own class. The kind
  // numbers must stay the same as in FurniturePool, because the loops take the count from there
  // and the pieces from here.
  switch (kind) {
    case 0: return gNubrane.desks ? gNubrane.desks->GetUsed(i) : nullptr;
    case 1: return gNubrane.cabinets ? gNubrane.cabinets->GetUsed(i) : nullptr;
    default: return gNubrane.baskets ? gNubrane.baskets->GetUsed(i) : nullptr;
  }
}

CObjectPool* FurniturePool(int kind) {
  if (kind == 0) return gNubrane.desks;
  if (kind == 1) return gNubrane.cabinets;
  return gNubrane.baskets;
}

// Where a thing in view coordinates lies against the visible world: marks
// the arrows it lights.
void MarkOutside(const POINT* viewPos, const RECT& visible, BOOL lit[4]) {
  // Marks are only set, so one array gathers the result of many calls. A thing beyond a corner
  // lights two arrows: with a visible world of 0..240 by 0..320, the point (300, -10) lights up
  // and right. A point exactly on an edge lights none.
  if (!viewPos || !gNubrane.level) return;
  POINT p = *viewPos;
  gNubrane.level->ViewToWorld(&p);
  if (p.y < visible.top) lit[CNubraneController::ARROW_UP] = TRUE;
  if (p.x > visible.right) lit[CNubraneController::ARROW_RIGHT] = TRUE;
  if (p.y > visible.bottom) lit[CNubraneController::ARROW_DOWN] = TRUE;
  if (p.x < visible.left) lit[CNubraneController::ARROW_LEFT] = TRUE;
}

// Indexed by the ARROW_ values, so the order here must follow that enum.
const UINT kArrowOff[4] = {CNubraneController::kArrowUpOff, CNubraneController::kArrowRightOff,
                           CNubraneController::kArrowDownOff, CNubraneController::kArrowLeftOff};

}  // namespace

CNubraneController::CNubraneController()
    : healthBar(nullptr), healthMate(nullptr), healthPos{0, 0}, waterBar(nullptr), waterMate(nullptr),
      waterPos{0, 0}, barSize{0, 0}, gaugeClip{{0, 0, 0, 0}, {0, 0, 0, 0}}, gaugeFrames{nullptr, nullptr}, gaugeIcons{nullptr, nullptr},
      arrowBase(nullptr), arrows{nullptr, nullptr, nullptr, nullptr}, arrowLit{FALSE, FALSE, FALSE, FALSE},
      levelElement(nullptr), autoShootIcon(nullptr), arrowsTimer(nullptr), endTimer(nullptr), levelOver(FALSE),
      followed{nullptr, nullptr} {}

CNubraneController::~CNubraneController() {
  // The hero and the jet are elements: deleting them takes them out of the
  // scene's tree. The block forgets them first, so nothing reaches them
  // while they go.
  CHero* hero = gNubrane.hero;
  CSpray* spray = gNubrane.spray;
  gNubrane.hero = nullptr;
  gNubrane.spray = nullptr;
  // The tile map keeps its own pointer to the hero; it is cleared before the delete, and only if
  // it still names this hero.
  if (pTileMap && pTileMap->player == hero) pTileMap->player = nullptr;
  delete hero;
  delete spray;
  delete gNubrane.floorTile;
  delete gNubrane.deskSideTile;
  delete gNubrane.wallTile;
  gNubrane.floorTile = nullptr;
  gNubrane.deskSideTile = nullptr;
  gNubrane.wallTile = nullptr;
  // The timers and the HUD stay in the scene's tree, which deletes them.
}

// ---- creation ----

BOOL CNubraneController::CreateObjects() {
  if (!pScene || !pScene->GetRoot()) return FALSE;
  gNubrane.spray = MakeElement(new CSpray);
  if (!gNubrane.spray) return FALSE;
  gNubrane.hero = MakeElement(new CHero);
  if (!gNubrane.hero) return FALSE;
  gNubrane.floorTile = new (std::nothrow) CFloorTile;
  gNubrane.deskSideTile = new (std::nothrow) CDeskSideTile;
  gNubrane.wallTile = new (std::nothrow) CWallTile;
  if (!gNubrane.floorTile || !gNubrane.deskSideTile || !gNubrane.wallTile) return FALSE;
  // Has to exist before FillPools, which hands it to the furniture and pickups as their parent.
  levelElement = MakeElement(new CElement(pScene->GetRoot(), 0, 0));
  if (!levelElement) return FALSE;
  // Play has not started: the pieces are made under a disabled element.
  levelElement->Enable(FALSE);
  return FillPools();
}

// The chain of && ends at the first pool that fails. Furniture and pickups hang under the level
// element and so are switched with it; decorations hang under the scene's root instead.
BOOL CNubraneController::FillPools() {
  CElement* root = pScene->GetRoot();
  CElement* pieces = levelElement;
  return Fill<CFlame>(gNubrane.flames, POOL_FLAMES, [] { return new CFlame; }) &&
         Fill<CDesk>(gNubrane.desks, POOL_DESKS, [pieces] { return new CDesk(pieces); }) &&
         Fill<CFileCabinet>(gNubrane.cabinets, POOL_CABINETS, [pieces] { return new CFileCabinet(pieces); }) &&
         Fill<CWasteBasket>(gNubrane.baskets, POOL_BASKETS, [pieces] { return new CWasteBasket(pieces); }) &&
         Fill<CDecoration>(gNubrane.decorations, POOL_DECORATIONS, [root] { return new CDecoration(root); }) &&
         Fill<CExtinguisher>(gNubrane.extinguishers, POOL_EXTINGUISHERS,
                             [pieces] { return new CExtinguisher(pieces); }) &&
         Fill<CMedikit>(gNubrane.medikits, POOL_MEDIKITS, [pieces] { return new CMedikit(pieces); }) &&
         Fill<CWaterCooler>(gNubrane.coolers, POOL_COOLERS, [pieces] { return new CWaterCooler(pieces); }) &&
         Fill<CAutoShoot>(gNubrane.autoShoots, POOL_AUTOSHOOTS, [pieces] { return new CAutoShoot(pieces); });
}

BOOL CNubraneController::BuildHud(CElement* parent) {
  if (!pScene || !parent) return FALSE;
  // The size used when there is no title to ask.
  POINT window = {240, 320};
  if (pTitle) pTitle->GetSize(window);
  const int W = window.x, H = window.y;
  // The unit of the layout: the floor sub-tile, half a cell (the map's
  // measures were taken with the game's objects).
  const int s = DibSize(kFloorSubTile).cx;
  if (gNubrane.level) gNubrane.level->ConfigureView(W, H);

  // The HUD is laid out in mirrored pairs around x = 0, water on the negative side and health on
  // the positive. With a frame 60 wide and an icon 20 wide, the gauges stand at -30 and 30 and
  // their icons at -80 and 80.
  const int y = H / 2 - gNubrane.tileHeight / 2;
  const int w = DibSize(kGaugeFrame).cx;
  const int inset = DibSize(kGaugeClipInset).cx;
  const int iconWidth = DibSize(kIconWidthImage).cx;
  waterPos = POINT{-w / 2, y};
  healthPos = POINT{w / 2, y};

  // A failed part clears ok but does not end the work, so the remaining parts are still built and
  // the caller gets FALSE at the end.
  BOOL ok = TRUE;
  const POINT pos[2] = {waterPos, healthPos};
  CESprite** bars[2] = {&waterBar, &healthBar};
  CESprite** mates[2] = {&waterMate, &healthMate};
  for (int g = 0; g < 2; g++) {
    gaugeFrames[g] = MakeElement(new CEDrawSprite(parent, kGaugeFrame, pos[g].x, pos[g].y, kHudLevel, 0, 0, kGaugeFrame));
    *bars[g] = MakeElement(new CESprite(parent, kGaugeBarSet, pos[g].x, pos[g].y, kHudLevel, 0, 0, 0));
    *mates[g] = MakeElement(new CESprite(parent, kGaugeMateSet, pos[g].x, pos[g].y, kHudLevel, 0, 0, 0));
    if (!gaugeFrames[g] || !*bars[g] || !*mates[g]) {
      ok = FALSE;
      continue;
    }
    CESprite* bar = *bars[g];
    RECT clip = *bar->GetBounds();
    // Measured before the inset is taken off, because ShowGauge slides the bar by its full width,
    // not by the clipped one.
    barSize = SIZE{clip.right - clip.left, clip.bottom - clip.top};
    clip.left += inset;
    bar->SetClipBox(&clip);
    gaugeClip[g] = clip;
  }
  gaugeIcons[0] = MakeElement(new CESprite(parent, kWaterIconSet, -(w + iconWidth), y, kHudLevel, 0, 0, 0));
  gaugeIcons[1] = MakeElement(new CESprite(parent, kHealthIconSet, w + iconWidth, y, kHudLevel, 0, 0, 0));
  ok = ok && gaugeIcons[0] && gaugeIcons[1];

  arrowBase = MakeElement(new CESprite(parent, kArrowSet, W / 2 - s, y, kHudLevel, 0, 0));
  if (arrowBase) {
    for (int a = 0; a < 4; a++) {
      arrows[a] = MakeElement(new CEDrawSprite(arrowBase, kArrowSet, W / 2 - s, y, kHudLevel, 0, 0, kArrowOff[a]));
      arrowLit[a] = FALSE;
      ok = ok && arrows[a];
    }
  } else {
    ok = FALSE;
  }
  // Starts hidden; the script's Visible(1) record brings it up.
  autoShootIcon = MakeElement(new CESprite(parent, kAutoShootSet, -(W / 2 - s), y, kHudLevel, 0, EF_HIDDEN));
  ok = ok && autoShootIcon;

  // Created with period 0; StartPlay gives it its real period.
  if (!arrowsTimer) arrowsTimer = MakeElement(new CETimer(parent, CMD_ARROWS_TICK, 0, 0, 0));
  ok = ok && arrowsTimer;

  // Both players' gauges from now on; only the current one's show.
  if (CGameScene* scene = CGameScene::GetGameScene()) {
    for (int i = 0; i < 2; i++) Follow(static_cast<CNubranePlayer*>(scene->GetPlayer(i)), TRUE);
  }
  return ok;
}

// Subscribes this controller to the player's health and water, or ends the subscription. A null
// player, an index other than 0 or 1, or a missing property is passed over without an error.
void CNubraneController::Follow(CNubranePlayer* player, BOOL on) {
  if (!player) return;
  const int i = player->GetIndex();
  if (i < 0 || i > 1) return;
  for (int prop : {PLAYERPROP_HEALTH, PLAYERPROP_WATER}) {
    CProperty* p = player->GetProperty(prop);
    if (!p) continue;
    if (on)
      p->SetAdvise(this);
    else
      p->Unadvise(this);
  }
  followed[i] = on ? player : nullptr;
}

// ---- a level ----

void CNubraneController::StartLevel() {
  // Comes before loading so that the last level's pieces are back in their pools when the new map
  // is built.
  ResetLevel();
  if (gNubrane.player) {
    if (CInputControl* control = gNubrane.player->GetInputControl()) control->Reset();
  }
  levelOver = FALSE;

  const int count = gNubrane.levelCount;
  if (count <= 0 || !gNubrane.player || !gNubrane.level || !pScene) return;  // no maps: nothing placed
  const int n = gNubrane.player->GetPropertyValue(gNubrane.player->PLAYERPROP_LEVEL);
  // Levels past the last map start over: with 10 maps, level 10 gives index 9 and level 11 gives
  // index 0.
  const int index = LevelPackIndex(n, UINT(count));
  const UINT resId = pScene->GetIndexedResourceID(kLevelGroup, WORD(index));
  if (!gNubrane.level->LoadLevel(resId)) {
    // A level that passed the pack's check and still cannot be built (its
    // message is shown): the pack is reported as at the start, and the
    // title ends.
    if (gNubrane.scene) gNubrane.scene->ReportBadLevel(kLevelGroup, UINT(index) + 1);
    return;
  }
  PlaceOccupants();
}

void CNubraneController::PlaceOccupants() {
  const TILEMAP& map = gNubrane.map;
  if (!map.cells) return;
  for (int cell = 0; cell < map.width * map.height; cell++) {
    CTileActor* occupant = map.cells[cell].occupant;
    if (!occupant) continue;
    // Undoes the row-major index: on a map 10 cells wide, cell 23 is column 3, row 2.
    const int col = cell % map.width, row = cell / map.width;
    if (occupant == gNubrane.hero) {
      POINT centre;
      CellToWorld(col, row, &centre);
      gNubrane.level->ScrollTo(centre.x, centre.y);
    }
    occupant->PlaceAt(col, row, DIR_DOWN);
  }
}

void CNubraneController::ResetLevel() {
  // An end timer left from the last level would otherwise report the new one as cleared.
  KillEndTimer();
  gNubrane.burning = 0;
  // Each piece gives itself back to its pool on TILE_EV_REMOVE: the used
  // lists are walked from the last to the first.
  if (TObjectPool<CFlame>* flames = gNubrane.flames) {
    // A piece that gives itself back leaves the used list, and going downward keeps the entries
    // still to visit in place. The test comes before the decrement, so an empty list ends at once
    // even though i is unsigned.
    for (UINT i = flames->GetUsedCount(); i-- > 0;) {
      if (CFlame* flame = flames->GetUsed(i)) flame->OnTileEvent(TILE_EV_REMOVE);
    }
    flames->ReleaseAll();
  }
  // Generic because the four pickup pools hold different classes; a null pool is skipped.
  auto removePickups = [](auto* pool) {
    if (!pool) return;
    for (UINT i = pool->GetUsedCount(); i-- > 0;) {
      if (auto* p = pool->GetUsed(i)) p->OnEvent(TILE_EV_REMOVE);
    }
    pool->ReleaseAll();
  };
  removePickups(gNubrane.extinguishers);
  removePickups(gNubrane.medikits);
  removePickups(gNubrane.coolers);
  removePickups(gNubrane.autoShoots);
  for (int kind = 0; kind < 3; kind++) {
    CObjectPool* pool = FurniturePool(kind);
    if (!pool) continue;
    for (UINT i = pool->GetUsedCount(); i-- > 0;) {
      if (CFurniture* f = UsedFurniture(i, kind)) {
        f->OnEvent(TILE_EV_REMOVE);
        f->Show(FALSE);
      }
    }
    pool->ReleaseAll();
  }
  // Decorations get no remove event; they are only hidden and released.
  if (TObjectPool<CDecoration>* pool = gNubrane.decorations) {
    for (UINT i = pool->GetUsedCount(); i-- > 0;) {
      if (CDecoration* d = pool->GetUsed(i)) d->Show(FALSE);
    }
    pool->ReleaseAll();
  }
  const BOOL off[4] = {FALSE, FALSE, FALSE, FALSE};
  SetArrows(off);
  // The icon's script stops with it: left running it would show the icon in
  // the next level and end a later automatic spray early.
  if (autoShootIcon) {
    autoShootIcon->CAnimObj::Stop(TRUE);
    autoShootIcon->Show(FALSE);
  }
}

void CNubraneController::StartPlay() {
  if (levelElement) {
    // Disabling is counted, so one call may not be enough: a count of 2 needs two Enable(TRUE)
    // calls. The guard keeps the loop finite should the count not fall.
    for (int guard = 0; guard < 1000 && levelElement->GetDisableCount() > 0; guard++) levelElement->Enable(TRUE);
  }
  if (arrowsTimer) arrowsTimer->Set(kArrowsPeriod, TIMER_ENDLESS);
  RefreshArrows();
}

void CNubraneController::StopPlay() {
  // Disables only an enabled element, so a second StopPlay does not add to the count.
  if (levelElement && levelElement->GetDisableCount() <= 0) levelElement->Enable(FALSE);
  if (arrowsTimer) arrowsTimer->Kill();
  KillEndTimer();
  if (TObjectPool<CFlame>* flames = gNubrane.flames) {
    for (UINT i = flames->GetUsedCount(); i-- > 0;) {
      if (CFlame* flame = flames->GetUsed(i)) flame->OnTileEvent(TILE_EV_REMOVE);
    }
  }
  // The pieces are neither hidden nor released here, unlike in ResetLevel, so the furniture stays
  // in its used lists.
  if (!levelOver) {
    for (int kind = 0; kind < 3; kind++) {
      CObjectPool* pool = FurniturePool(kind);
      if (!pool) continue;
      for (UINT i = pool->GetUsedCount(); i-- > 0;) {
        if (CFurniture* f = UsedFurniture(i, kind)) f->OnEvent(TILE_EV_REMOVE);
      }
    }
  }
  if (gNubrane.hero) gNubrane.hero->CAnimObj::Stop(FALSE);
  RefreshArrows();
}

void CNubraneController::KillEndTimer() {
  // The field is cleared before the delete, so nothing that runs meanwhile can reach a dying
  // timer. With no timer the delete does nothing.
  CETimer* timer = endTimer;
  endTimer = nullptr;
  delete timer;
}

void CNubraneController::StartAutoShoot() {
  if (gNubrane.hero) gNubrane.hero->SetAutoShoot(TRUE);
  if (!autoShootIcon || !pScene) return;
  pScene->QStart(autoShootIcon, gAutoShootScript.Script(), gAutoShootScript.Count());
}

void CNubraneController::CheckLevelEnd() {
  if (levelOver || !levelElement) return;  // one end timer per level
  // A flame counts until it has left the used list, so the call made for the last flame must come
  // after its release.
  if (gNubrane.flames && gNubrane.flames->GetUsedCount() > 0) return;
  for (int kind = 0; kind < 3; kind++) {
    CObjectPool* pool = FurniturePool(kind);
    if (!pool) continue;
    for (UINT i = 0; i < pool->GetUsedCount(); i++) {
      if (CFurniture* f = UsedFurniture(i, kind); f && f->IsBurning()) return;
    }
  }
  // Set before the timer is made, so further calls return at the top and cannot start the delay
  // again.
  levelOver = TRUE;
  KillEndTimer();
  endTimer = MakeElement(new CETimer(levelElement, CMD_LEVEL_CLEARED, kEndDelay, 0, 1));
}

void CNubraneController::RefreshArrows() {
  // Starts from all off, so an arrow goes dark once nothing lies beyond its edge; with no level
  // map, all four go dark.
  BOOL lit[4] = {FALSE, FALSE, FALSE, FALSE};
  if (gNubrane.level) {
    RECT visible;
    gNubrane.level->GetVisibleRect(&visible);
    if (TObjectPool<CFlame>* flames = gNubrane.flames) {
      for (UINT i = 0; i < flames->GetUsedCount(); i++) {
        // The casts name the way to the CDrawObj base through CDrawDib.
        if (CFlame* flame = flames->GetUsed(i))
          MarkOutside(static_cast<CDrawObj*>(static_cast<CDrawDib*>(flame))->GetPosition(), visible, lit);
      }
    }
    for (int kind = 0; kind < 3; kind++) {
      CObjectPool* pool = FurniturePool(kind);
      if (!pool) continue;
      for (UINT i = 0; i < pool->GetUsedCount(); i++) {
        CFurniture* f = UsedFurniture(i, kind);
        if (f && f->IsBurning()) MarkOutside(f->GetPieceDrawObj()->GetPosition(), visible, lit);
      }
    }
  }
  SetArrows(lit);
}

// The state is kept even for an arrow that was not built. A lit arrow shows the off image's id
// plus 1, for example 0x00870215 for right.
void CNubraneController::SetArrows(const BOOL lit[4]) {
  for (int a = 0; a < 4; a++) {
    arrowLit[a] = lit[a];
    if (arrows[a]) arrows[a]->Animate(kArrowOff[a] + (lit[a] ? 1 : 0), nullptr);
  }
}

int CNubraneController::GetBonus() const { return kLevelBonus; }

// ---- the gauges ----

int CNubraneController::GaugeFrame(int value, int max, BOOL* warn) {
  // Compares by multiplying in 64 bits, which avoids both rounding and overflow. With a maximum of
  // 7, a value of 4 gives frame 0, 3 and 2 give frame 1, and 1 gives frame 2 with the warning, as
  // 100 < 140.
  const long long v = value, m = max;
  if (warn) *warn = 100 * v < 20 * m;
  if (100 * v >= 50 * m) return 0;
  if (100 * v >= 25 * m) return 1;
  return 2;
}

void CNubraneController::OnAdvise(CServerConnector* from, int msg, WPARAM wParam, LPARAM lParam) {
  if (msg != -1 || !gNubrane.player) return;
  CProperty* property = reinterpret_cast<CProperty*>(lParam);
  // Both pointers are compared as CServerConnector, since a base may lie at another address than
  // the whole object. A property of the other player matches neither test below and changes
  // nothing.
  if (!property || static_cast<CServerConnector*>(property) != from) return;
  if (property == gNubrane.player->GetProperty(PLAYERPROP_WATER))
    ShowGauge(0, static_cast<int>(wParam), property->GetMax());
  else if (property == gNubrane.player->GetProperty(PLAYERPROP_HEALTH))
    ShowGauge(1, static_cast<int>(wParam), property->GetMax());
}

void CNubraneController::ShowGauge(int which, int value, int max) {
  CESprite* bar = which ? healthBar : waterBar;
  CESprite* mate = which ? healthMate : waterMate;
  const POINT pos = which ? healthPos : waterPos;
  if (!bar || !mate) return;
  // The filled part, exactly: value / max of the bar's width.
  const long long filled = max > 0 ? (static_cast<long long>(barSize.cx) * (value < 0 ? 0 : value)) / max : 0;
  bar->SetPosition(pos.x + static_cast<int>(filled) - barSize.cx, pos.y, 0);
  BOOL warn = FALSE;
  const int frame = GaugeFrame(value, max, &warn);
  bar->Animate(UINT(frame), nullptr);
  mate->Animate(UINT(frame), nullptr);
  // Sounds at each announcement below the limit, not just when the value first crosses it.
  if (warn) {
    if (CGameScene* scene = CGameScene::GetGameScene())
      scene->PlaySound(kWarningSound, FALSE, 0, 100, FALSE, FALSE, nullptr);
  }
}
