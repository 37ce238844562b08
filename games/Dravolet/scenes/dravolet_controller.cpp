/*
 * Runs the course of a level: a vehicle brings a traveller, its time counts down, and the next one
 * follows until enough are delivered. BuildActors stores the tile size and fills the object pools;
 * CreateHud reads that tile width. StartLevel switches the map, lays out the vehicle's route and
 * calls SendNextTraveller, which either ends the level or gets the vehicle under way, at once or
 * after IntroScrollStep has wound the map back. The arrival script calls back into the traveller,
 * and ResumeLevel starts the clock or leaves that to OnPlayStarted.
 */
#include "dravolet_controller.h"

#include <gamekit/game_def.h>
#include <gamekit/game_scene_ex.h>
#include <gamekit/game_title.h>
#include <gamekit/level_code.h>
#include <gamekit/make_element.h>
#include <gamekit/number_display.h>
#include <gamekit/object_pool.h>
#include <gamekit/tile_map.h>
#include <telbor/element.h>
#include <telbor/input_control.h>
#include <telbor/scene.h>
#include <telbor/sprite.h>
#include <telbor/timer.h>
#include <telbor/title.h>

#include <cstdlib>

#include "crossing_walker.h"
#include "destination_marker.h"
#include "dravolet_game.h"
#include "dravolet_player.h"
#include "lane_object.h"
#include "traveller.h"

namespace dl = dravolet_level;

namespace {

using script_records::Callback;
using script_records::EndLoop;
using script_records::Frame;
using script_records::Frames;
using script_records::Loop;
using script_records::Mirror;
using script_records::Move;
using script_records::Notify;
using script_records::Offset;
using script_records::Range;
using script_records::Speed;
using script_records::Visible;
using script_records::Wait;

constexpr UINT kVehicleFrames = 2;  // 0x0082012D and 0x0082012E
// The lane traffic's sets, one round; the round is made 15 times, then two
// more of the last set.
constexpr UINT kLaneRound[6] = {0x008B013B, 0x008B013E, 0x008B0141, 0x008B0144, 0x008B0135, 0x008B0138};
constexpr UINT kLaneExtraSet = 0x008B0132;
constexpr int kLaneRounds = 15, kLaneExtras = 2, kWalkerRounds = 20;

// Both ends are included, so RandomIn(0, 3) gives 0, 1, 2 or 3; hi must not be below lo.
int RandomIn(int lo, int hi) { return lo + std::rand() % (hi - lo + 1); }

CGameSceneEx* GameScene() { return dynamic_cast<CGameSceneEx*>(CGameScene::GetGameScene()); }

POINT WindowSize() {
  POINT w = {240, 320};
  if (pTitle) pTitle->GetSize(w);
  return w;
}

// The centre of a cell in view coordinates, through the level's view.
POINT CellPoint(int col, int row) {
  POINT p;
  CellToWorld(col, row, &p);
  if (gDravolet.level) gDravolet.level->WorldToView(&p);
  return p;
}

QUEUEMSG VehicleRange() {
  return Range(WORD(kVehicleFirstFrame >> 16), WORD(kVehicleFirstFrame & 0xFFFF), WORD(kVehicleFirstFrame & 0xFFFF),
               WORD((kVehicleFirstFrame + kVehicleFrames - 1) & 0xFFFF));
}

template <class T>
void RemoveWalkers(TObjectPool<T>* pool) {
  if (!pool) return;
  // The test comes before the decrement, so the unsigned index runs from count - 1 down to 0 and
  // an empty pool is skipped.
  for (UINT i = pool->GetUsedCount(); i-- > 0;) {
    if (T* w = pool->GetUsed(i)) {
      // The qualified call runs CAnimObj's own Stop, past any override in the walker classes.
      w->CAnimObj::Stop(FALSE);
      w->OnTileEvent(TILE_EV_REMOVE);
      w->Show(FALSE);
    }
  }
  pool->ReleaseAll();
}

void HideAndRelease(TObjectPool<CLaneObject>* pool) {
  if (!pool) return;
  for (UINT i = 0; i < pool->GetUsedCount(); i++)
    if (CLaneObject* o = pool->GetUsed(i)) {
      o->CAnimObj::Stop(FALSE);
      o->Show(FALSE);
    }
  pool->ReleaseAll();
}

template <class T>
void StopScripts(TObjectPool<T>* pool) {
  if (!pool) return;
  // The objects stay visible and in their pool, so the scene stands still as it was until
  // ClearActors empties it.
  for (UINT i = 0; i < pool->GetUsedCount(); i++)
    if (T* o = pool->GetUsed(i)) o->CAnimObj::Stop(FALSE);
}

int PlayerLevel() {
  CDravoletPlayer* p = gDravolet.player;
  return p ? p->GetPropertyValue(p->PLAYERPROP_LEVEL) : 1;
}

int PlayerDifficulty() {
  CDravoletPlayer* p = gDravolet.player;
  return p ? p->GetPropertyValue(p->PLAYERPROP_DIFFICULTY) : 0;
}

}  // namespace

CDravoletController::CDravoletController() = default;

CDravoletController::~CDravoletController() = default;

void CDravoletController::OnAdvise(CServerConnector*, int, WPARAM, LPARAM) {}

// ---- the rules ----

int CDravoletController::DeliveriesNeeded(int level) {
  // Integer division makes the steps: level 10 gives 9 / 10 + 1 = 1, level 11 gives 2 and level 21
  // gives 3. The clamp below keeps later levels at 3 and odd level numbers at 1.
  const int n = (level - 1) / 10 + 1;
  return n < 1 ? 1 : n > 3 ? 3 : n;
}

int CDravoletController::TimeLimit(int rows, int difficulty) {
  const double factor = difficulty <= 0 ? 2.0 : difficulty == 1 ? 1.75 : 1.5;
  // The fraction is dropped: 41 rows at difficulty 1 give 71.75, so 71 seconds.
  return int(double(rows) * factor);
}

int CDravoletController::TimeBonus(UINT remainingMs, int seconds) {
  if (seconds <= 0) return 0;
  // The share of the time left in thousandths, rounded down to a multiple of 5. With 37400 ms left
  // of 80 seconds this is 37400000 / 80000 = 467, so 465 points. The product fits a UINT only
  // while less than about 4295 seconds remain.
  const UINT q = UINT(remainingMs * 1000u) / (UINT(seconds) * 1000u);
  return int(q - q % 5);
}

// ---- once ----

BOOL CDravoletController::CreateHud(CElement* root) {
  if (!pScene || !root) return FALSE;
  const POINT window = WindowSize();
  const GIVEUPFLAGDEF flag = {kGiveUpImage, 0, kDigitSet, 2, 1000, kHudLevel, CMD_GAME_MENU, gDravolet.map.tileWidth};
  BOOL ok = giveUp.Build(root, flag, int(window.x), int(window.y));
  // The vehicle and the timers are made only when missing, so a second call keeps the existing
  // ones.
  if (!gDravolet.vehicle)
    gDravolet.vehicle = MakeElement(new CESprite(root, kVehicleSet, 0, 0, kVehicleLevel, 0, EF_SCROLLABLE | EF_HIDDEN));
  ok = ok && gDravolet.vehicle;
  if (!limitTimer) limitTimer = MakeElement(new CETimer(root, CMD_LEVEL_TIMEOUT, 0, 0, 0));
  if (!ambientTimer) ambientTimer = MakeElement(new CETimer(root, CMD_AMBIENT_SOUND, 0, 0, 0));
  // EF_NOPAUSE because this timer drives the scroll back, during which SendNextTraveller has
  // paused the scene's elements.
  if (!introTimer) introTimer = MakeElement(new CETimer(root, CMD_INTRO_SCROLL, 0, EF_NOPAUSE, 0));
  return ok && limitTimer && ambientTimer && introTimer;
}

BOOL CDravoletController::BuildActors() {
  if (!pScene || !pScene->GetRoot()) return FALSE;
  SIZE tile = {0, 0};
  // The first tile's image sets the tile size that the view box, the walk moves and the vehicle's
  // route are measured in, so nothing is built without it.
  pScene->GetDibSize(kFirstTileImage, tile);
  if (tile.cx <= 0 || tile.cy <= 0) return FALSE;
  const int tw = int(tile.cx), th = int(tile.cy);
  gDravolet.map.tileWidth = tw;
  gDravolet.map.tileHeight = th;

  const POINT window = WindowSize();
  // The origin is the window's centre, and the top edge lies one tile lower than the window's.
  // With a 240 x 320 window and tiles 20 high the box runs from -120 to 120 across and from -140
  // to 160 down.
  view.box = RECT{-window.x / 2, th - window.y / 2, window.x / 2, window.y / 2};
  view.edge = POINT{tw, th};
  view.stepX = 4;
  view.stepY = 4;
  if (gDravolet.level) gDravolet.level->SetViewBox(&view);

  for (int i = 0; i < kTravellers; i++) {
    gDravolet.travellers[i] = MakeElement(new CTraveller(i));
    if (!gDravolet.travellers[i]) return FALSE;
  }
  gDravolet.traveller = gDravolet.travellers[0];

  TObjectPool<CLaneObject>* lanes = gDravolet.laneTraffic;
  TObjectPool<CLaneObject>* rows = gDravolet.rowWalkers;
  TObjectPool<CCrossingWalker>* walkers = gDravolet.crossingWalkers;
  if (!lanes || !rows || !walkers) return FALSE;
  CCrossingWalker::SetWalkMoves(tw, th);
  auto addLane = [](TObjectPool<CLaneObject>* pool, UINT set, CLaneObject::Drive drive) {
    CLaneObject* o = MakeElement(new CLaneObject(pool, set, drive));
    return o && pool->AddFree(o);
  };
  // 15 rounds of 6 sets and the 2 extras below make 92 lane objects.
  for (int r = 0; r < kLaneRounds; r++)
    for (UINT set : kLaneRound)
      if (!addLane(lanes, set, CLaneObject::Drive::kTraffic)) return FALSE;
  for (int k = 0; k < kLaneExtras; k++)
    if (!addLane(lanes, kLaneExtraSet, CLaneObject::Drive::kTraffic)) return FALSE;
  for (int r = 0; r < kWalkerRounds; r++) {
    CCrossingWalker* a = MakeElement(new CCrossingWalkerA);
    if (!a || !walkers->AddFree(a)) return FALSE;
    CCrossingWalker* b = MakeElement(new CCrossingWalkerB);
    if (!b || !walkers->AddFree(b)) return FALSE;
  }
  for (int r = 0; r < kWalkerRounds; r++)
    for (UINT set : kRowWalkerSets)
      if (!addLane(rows, set, CLaneObject::Drive::kWalker)) return FALSE;
  return TRUE;
}

BOOL CDravoletController::IsInViewBox(int x, int y) const {
  return x >= view.box.left && x < view.box.right && y >= view.box.top && y < view.box.bottom;
}

// ---- a level ----

void CDravoletController::ClearActors() {
  for (CTraveller* t : gDravolet.travellers)
    if (t) t->Show(FALSE);
  HideAndRelease(gDravolet.laneTraffic);
  HideAndRelease(gDravolet.rowWalkers);
  RemoveWalkers(gDravolet.crossingWalkers);
}

void CDravoletController::StartLevel() {
  ClearActors();
  if (gDravolet.inputControl) gDravolet.inputControl->Reset();
  if (!pScene || !gDravolet.level || gDravolet.levelCount <= 0) return;
  const int index = LevelPackIndex(PlayerLevel(), UINT(gDravolet.levelCount));
  if (index < 0) return;
  const UINT resId = pScene->GetIndexedResourceID(kLevelGroup, WORD(index));
  if (!gDravolet.level->SwitchLevel(resId)) {
    // A level that passed the pack's check and still cannot be built: the
    // pack is reported as at the start, and the title ends.
    if (CGameSceneEx* scene = GameScene()) scene->ReportBadLevel(kLevelGroup, UINT(index) + 1);
    return;
  }
  const int cols = gDravolet.map.width, rows = gDravolet.map.height;
  const int tw = gDravolet.map.tileWidth, th = gDravolet.map.tileHeight;
  // The route runs from right to left along the last row: from one tile beyond the right edge to
  // the start column, later out past the left edge. It needs the new map's size and view, so it is
  // worked out after SwitchLevel and before the scripts that copy these points.
  vehicleStart = CellPoint(cols - 1, rows - 1);
  vehicleStart.x += tw;
  vehicleStop = CellPoint(dl::StartCol(cols), rows - 1);
  vehicleApproach = vehicleStop;
  // Measured in half tile heights, the step BuildVehicleScripts moves by, so the last stretch is
  // kApproachSteps steps long.
  vehicleApproach.x += kApproachSteps * (th / 2);
  vehicleLeave = CellPoint(0, rows - 1);
  vehicleLeave.x -= tw;
  BuildVehicleScripts();

  SendNextTraveller();

  // Depends only on the rows and the difficulty, so each traveller of the level gets the same
  // time.
  limit = TimeLimit(rows, PlayerDifficulty());
  if (CNumberDisplay* timeDisplay = giveUp.GetClock()) timeDisplay->SetValue(limit, 0);
}

void CDravoletController::BuildVehicleScripts() {
  // At least 1, so that the moves still advance with very low tiles.
  const UINT step = UINT(gDravolet.map.tileHeight / 2 > 0 ? gDravolet.map.tileHeight / 2 : 1);
  // The 13 records below fill this script exactly, as the 5 further down fill the leaving one;
  // another record needs a larger size in the header.
  CScriptRecords<13>& a = vehicleArrive;
  a.Clear();
  a.Add(Mirror(TRUE, FALSE));
  a.Add(Offset(vehicleStart.x, vehicleStart.y));
  a.Add(Wait(kVehicleWaitMs));
  a.Add(Frame(kVehicleFirstFrame, 0));
  a.Add(Speed(kVehicleMs, kVehicleMs));
  a.Add(VehicleRange());
  a.Add(Move(vehicleApproach.x, vehicleApproach.y, step, FALSE, TRUE));
  a.Add(Notify(GC_LOOP_SOUND_AT, kVehicleSound, 1));
  a.Add(Move(vehicleStop.x, vehicleStop.y, step, FALSE, TRUE));
  // Placed before the loop, so the traveller is started once and not on every round of the idling
  // frames.
  a.Add(Callback(CTraveller::TravellerStartCallback));
  a.Add(Loop(0));
  a.Add(Frames(kVehicleFirstFrame, (kVehicleFirstFrame + kVehicleFrames - 1) & 0xFFFF, kVehicleMs));
  a.Add(EndLoop());

  CScriptRecords<5>& l = vehicleLeaveScript;
  l.Clear();
  l.Add(Mirror(TRUE, FALSE));
  l.Add(Speed(kVehicleMs, kVehicleMs));
  l.Add(VehicleRange());
  l.Add(Move(vehicleLeave.x, vehicleLeave.y, step, FALSE, TRUE));
  l.Add(Visible(0));
}

void CDravoletController::KillTimers() {
  // Also drops a start that is still waiting, or OnPlayStarted would start a clock for a turn that
  // is over.
  limitPending = FALSE;
  if (limitTimer) limitTimer->Kill();
  if (ambientTimer) ambientTimer->Kill();
  if (introTimer) introTimer->Kill();
}

// Used at the start of a level and for each change of traveller; the delivered count decides
// which. It pays the time bonus, then ends the level, or clears the vehicle's row and places the
// next traveller at the start cell.
void CDravoletController::SendNextTraveller() {
  CDravoletPlayer* player = gDravolet.player;
  const int delivered = player ? player->GetPropertyValue(PLAYERPROP_DELIVERED) : 0;
  if (gDravolet.timerParent) gDravolet.timerParent->Pause(TRUE);
  const int needed = DeliveriesNeeded(PlayerLevel());
  // The bonus only for a delivery made while the time ran: a turn that
  // starts with deliveries kept has no time left to count (and, in a loaded
  // game, no limit yet).
  if (delivered > 0 && player && limitTimer && limitTimer->IsRunning())
    player->AddPropertyValue(player->PLAYERPROP_SCORE, TimeBonus(limitTimer->GetTimeRemaining(), limit));
  if (delivered >= needed) {
    // Reset before the play ends, so the next level counts its deliveries from 0.
    if (player) player->ResetProperty(PLAYERPROP_DELIVERED);
    if (CGameSceneEx* scene = GameScene()) scene->EndPlay(TRUE);
    return;
  }
  // Not earlier: the bonus above still reads the limit timer.
  KillTimers();
  if (CNumberDisplay* timeDisplay = giveUp.GetClock()) timeDisplay->Stop();
  RemoveWalkers(gDravolet.crossingWalkers);
  if (TObjectPool<CLaneObject>* lanes = gDravolet.laneTraffic) {
    // From the last to the first, because Release takes entries out of the used list during the
    // loop.
    for (UINT i = lanes->GetUsedCount(); i-- > 0;) {
      CLaneObject* o = lanes->GetUsed(i);
      if (o && o->GetRow() == gDravolet.map.height - 1) {
        o->CAnimObj::Stop(FALSE);
        lanes->Release(o);
        o->Show(FALSE);
      }
    }
  }
  // The next traveller: the one of the delivered-th visible marker.
  int seen = 0;
  // With markers 0 and 2 visible and one delivery made, marker 0 is passed over and traveller 2 is
  // chosen. This relies on the marker of a finished delivery staying visible.
  for (int i = 0; i < kTravellers; i++) {
    CDestinationMarker* m = gDravolet.markers[i];
    if (!m || !m->IsVisible()) continue;
    if (seen++ == delivered) {
      if (gDravolet.travellers[i]) gDravolet.traveller = gDravolet.travellers[i];
      break;
    }
  }
  const int cols = gDravolet.map.width, rows = gDravolet.map.height;
  if (gDravolet.traveller) gDravolet.traveller->PlaceAt(dl::StartCol(cols), dl::StartRow(rows), DIR_DOWN);

  // Running is still set when the traveller changes in mid-play, and the map is then wound back
  // step by step. After StopLevel it is clear, and a level begun with deliveries kept jumps
  // straight to the start.
  if (delivered > 0 && running && gDravolet.level) {
    POINT scroll;
    gDravolet.level->GetScrollPos(&scroll);
    const int tw = gDravolet.map.tileWidth, th = gDravolet.map.tileHeight;
    gDravolet.scrollCols = tw > 0 ? -(scroll.x / tw) : 0;
    // With 40 rows, a window 320 high and tiles of 20 this is 40 - 16 + 1 = 25 steps down.
    gDravolet.scrollRows = th > 0 ? rows - WindowSize().y / th + 1 : 0;
    if (gDravolet.scrollCols != 0 || gDravolet.scrollRows > 0) {
      if (pScene) pScene->PauseElements(TRUE);
      const int c = gDravolet.scrollCols < 0 ? -gDravolet.scrollCols : gDravolet.scrollCols;
      // The longer of the two ways plus one tick: 3 columns and 25 rows take 26, the last of which
      // finds nothing left to scroll and starts the vehicle.
      const int n = (c > gDravolet.scrollRows ? c : gDravolet.scrollRows) + 1;
      if (introTimer) introTimer->Set(kScrollBackMs, UINT(n));
      return;
    }
  } else if (delivered > 0) {
    ScrollToStart();
  }
  StartVehicle();
}

void CDravoletController::ScrollToStart() {
  if (!gDravolet.level) return;
  POINT start;
  CellToWorld(dl::StartCol(gDravolet.map.width), dl::StartRow(gDravolet.map.height), &start);
  gDravolet.level->ScrollTo(start.x, start.y);
}

void CDravoletController::StartVehicle() {
  if (CESprite* v = gDravolet.vehicle) {
    // Shown again because the leaving script ends by hiding it.
    v->Show(TRUE);
    v->CAnimObj::Start(vehicleArrive.Script(), vehicleArrive.Count());
  }
  running = TRUE;
}

void CDravoletController::StartVehicleLeave() {
  if (CESprite* v = gDravolet.vehicle) v->CAnimObj::Start(vehicleLeaveScript.Script(), vehicleLeaveScript.Count());
}

// One tick moves at most one tile each way. From a scroll x of 60 with tiles of 20, scrollCols
// starts at -3 and x goes to 40, 20 and 0.
void CDravoletController::IntroScrollStep() {
  const int tw = gDravolet.map.tileWidth, th = gDravolet.map.tileHeight;
  int dx = 0, dy = 0;
  if (gDravolet.scrollCols < 0) {
    dx = tw;
    gDravolet.scrollCols++;
  } else if (gDravolet.scrollCols > 0) {
    dx = -tw;
    gDravolet.scrollCols--;
  }
  if (gDravolet.scrollRows > 0) {
    dy = -th;
    gDravolet.scrollRows--;
  }
  if (dx != 0 || dy != 0) {
    if (gDravolet.level) {
      POINT scroll;
      gDravolet.level->GetScrollPos(&scroll);
      gDravolet.level->ScrollTo(scroll.x - dx, scroll.y - dy);
    }
    return;
  }
  // Both counters are used up: the elements run again, and ScrollToStart sets the exact position,
  // which whole tiles may have missed.
  if (pScene) pScene->PauseElements(FALSE);
  ScrollToStart();
  StartVehicle();
}

void CDravoletController::ResumeLevel() {
  if (gDravolet.timerParent) gDravolet.timerParent->Pause(FALSE);
  if (ambientTimer) ambientTimer->Set(kAmbientMs, TIMER_ENDLESS);
  // The traveller may step out behind the level panel: its time runs from
  // the moment play starts, when the board shows.
  CGameSceneEx* scene = GameScene();
  if (scene && !scene->IsPlaying()) {
    // The display shows the full limit but stands still until OnPlayStarted.
    limitPending = TRUE;
    if (CNumberDisplay* timeDisplay = giveUp.GetClock()) {
      timeDisplay->Stop();
      timeDisplay->SetValue(limit, 0);
    }
    return;
  }
  StartLimit();
}

void CDravoletController::OnPlayStarted() {
  // Does nothing unless a start is waiting, so a further call cannot give the traveller its time
  // anew.
  if (limitPending) StartLimit();
}

void CDravoletController::StartLimit() {
  limitPending = FALSE;
  if (CNumberDisplay* timeDisplay = giveUp.GetClock()) {
    timeDisplay->Stop();
    timeDisplay->SetValue(limit, 0);
    timeDisplay->CountTo(0, 0);
  }
  // The display only shows the seconds; this timer, firing once with CMD_LEVEL_TIMEOUT, is what
  // marks the end, so both must start together from the same limit.
  if (limitTimer) limitTimer->Set(UINT(limit) * 1000u, 1);
}

void CDravoletController::StopLevel() {
  running = FALSE;
  if (gDravolet.timerParent) gDravolet.timerParent->DeleteChildren();
  KillTimers();
  if (CNumberDisplay* timeDisplay = giveUp.GetClock()) timeDisplay->Stop();
  StopScripts(gDravolet.laneTraffic);
  StopScripts(gDravolet.crossingWalkers);
  StopScripts(gDravolet.rowWalkers);
}

void CDravoletController::PostLifeLost() {
  // Once the traveller is no longer alive, further calls post nothing.
  if (gDravolet.traveller && gDravolet.traveller->IsAlive() && pScene) pScene->Post(MSG_LIFE_LOST, 0, 0);
}

void CDravoletController::PlayAmbientSound() {
  CTraveller* t = gDravolet.traveller;
  CGameScene* scene = CGameScene::GetGameScene();
  if (!t || !gDravolet.level || !scene) return;
  int count = 0;
  const BYTE* tiles = gDravolet.level->GetTiles(&count);
  const int cell = t->GetCellIndex();
  if (!tiles || cell < 0 || cell >= count) return;
  const int code = tiles[cell];
  // 0 stands for no sound, which is what cells that are neither ground, walkway nor lane keep.
  UINT sound = 0;
  if (code == TILE_GROUND || (code >= TILE_WALKWAY_FIRST && code <= TILE_WALKWAY_COPY_LAST))
    sound = kGroundSounds[RandomIn(0, 3)];
  else if (dl::IsLaneCode(code))
    sound = kLaneSounds[RandomIn(0, 2)];
  if (sound) scene->PlaySound(sound, FALSE, 0, 100, FALSE, FALSE, nullptr);
}
