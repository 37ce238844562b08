// The roaming flames: where they go, what they set alight and how they die.
#include "flame.h"

#include <gamekit/game_def.h>
#include <gamekit/object_pool.h>
#include <gamekit/script_array.h>
#include <gamekit/script_records.h>
#include <telbor/cursor.h>
#include <telbor/scene.h>
#include <telbor/search_path.h>
#include <telbor/title.h>

#include <new>

#include "nubrane_controller.h"
#include "nubrane_game.h"
#include "nubrane_player.h"
#include "pickups.h"
#include "spray.h"

namespace {

using namespace script_records;

constexpr UINT kStepMs = 250;   // one move step and one frame
constexpr UINT kFrameMs = 250;
constexpr UINT kDeathMs = 125;

// The shared records: the move script's (speed, range and move templates,
// the step's end), the birth (also the unbrowsed idle), the browsed idle and
// the death.
struct FlameScripts {
  CScriptRecords<CFlame::kMoveRecords> move{Speed(kStepMs, kFrameMs), Range(0x0082, 6, 6, 9),
                                            Move(0, 0, 1, TRUE, TRUE), Callback(ActorStepDone)};
  CScriptRecords<2> birth{Frames(CFlame::kNormalFirst, CFlame::kNormalLast, kFrameMs), Callback(ActorStepDone)};
  CScriptRecords<5> browsed{Frame(CFlame::kBrowsedFirst, kFrameMs), Frame(CFlame::kBrowsedFirst + 1, kFrameMs),
                            Frame(CFlame::kBrowsedFirst + 2, kFrameMs), Frame(CFlame::kBrowsedFirst + 3, kFrameMs),
                            Callback(ActorStepDone)};
  CScriptRecords<4> death{Sync(1), Notify(GC_LOOP_SOUND_AT, CFlame::kDeathSound, 1),
                          Frames(0x0082000B, 0x0082000D, kDeathMs), Visible(0)};
};

FlameScripts& Scripts() {
  static FlameScripts scripts;
  return scripts;
}

void CheckLevelEnd() {
  if (gNubrane.controller) gNubrane.controller->CheckLevelEnd();
}

// The cell (c, r) asked query by the flame; FALSE outside the map.
BOOL CellAnswers(CFlame* flame, int c, int r, int query, int fromCell) {
  MAPCELL* cell = GetMapCell(c, r);
  return cell && cell->tile && cell->tile->CanEnter(flame, query, r * pTileMap->width + c, fromCell, 0);
}

int ClampInto(int v, int count) { return v < 0 ? 0 : v >= count ? count - 1 : v; }

}  // namespace

QUEUEMSG** FlameBirthScript(UINT* count) {
  if (count) *count = Scripts().birth.Count();
  return Scripts().birth.Script();
}

QUEUEMSG** FlameBrowsedIdleScript(UINT* count) {
  if (count) *count = Scripts().browsed.Count();
  return Scripts().browsed.Script();
}

QUEUEMSG** FlameDeathScript(UINT* count) {
  if (count) *count = Scripts().death.Count();
  return Scripts().death.Script();
}

CFlame::CFlame()
    : CTileActor(pScene ? pScene->GetRoot() : nullptr, kSpriteSet, kLevel, 0, EF_PICKBOUNDS, FALSE, DIRMODE_EIGHT),
      heading(kNoHeading),
      alive(FALSE),
      browsed(FALSE),
      moveScript(nullptr),
      rangeRecord{},
      moveRecord{} {
  // The flame's own copy of the move script, its range and move records
  // replaced by this flame's.
  FlameScripts& s = Scripts();
  rangeRecord = s.move[1];
  moveRecord = s.move[2];
  auto* copy = new (std::nothrow) CScriptArray(kMoveRecords, reinterpret_cast<void**>(s.move.Script()), kMoveRecords);
  if (copy && copy->GetCount() == kMoveRecords && copy->RemoveRange(1, 2) && copy->Insert(&rangeRecord, 1) == 1 &&
      copy->Insert(&moveRecord, 2) == 2 && copy->GetCount() == kMoveRecords) {
    moveScript = copy;
  } else {
    delete copy;
  }
}

CFlame::~CFlame() {
  // The script must not run on after the records it points to are gone.
  CAnimObj::Stop();
  delete moveScript;
}

void CFlame::OnBrowse(BOOL over) {
  CViewElement::OnBrowse(over);
  if (!alive) return;
  browsed = over ? TRUE : FALSE;
  if (browsed)
    SetRange(kBrowsedFirst, kBrowsedLast & 0xFFFFu, kBrowsedFirst & 0xFFFFu);
  else
    SetRange(kNormalFirst, kNormalLast & 0xFFFFu, kNormalFirst & 0xFFFFu);
}

void CFlame::OnAdvise(CServerConnector*, int msg, WPARAM wParam, LPARAM) {
  if (msg != int(MSG_SPRAY_CONTACT) || !alive) return;
  CDrawObj* jet = reinterpret_cast<CDrawObj*>(wParam);
  if (!jet || !CDrawObj::IsContacting(jet)) return;
  if (CNubranePlayer* player = gNubrane.player) player->AddPropertyValue(player->PLAYERPROP_SCORE, kFlamePoints);
  OnTileEvent(TILE_EV_REMOVE);
  CheckLevelEnd();
}

BOOL CFlame::OnTileEvent(int event) {
  if (event == TILE_EV_REMOVE && alive) {
    alive = FALSE;
    UINT n = 0;
    QUEUEMSG** script = FlameDeathScript(&n);
    CAnimObj::Start(script, n);
    if (gNubrane.spray) gNubrane.spray->Unadvise(this);
    if (gNubrane.flames) gNubrane.flames->Release(this);
  }
  return CTileActor::OnTileEvent(event);
}

BOOL CFlame::CanShareCell(CTileActor* other) { return other && other->IsKind(ACTOR_KIND_HERO); }

BOOL CFlame::OnPlaced(int, int, int) {
  if (!moveScript) return FALSE;
  heading = kNoHeading;
  alive = TRUE;
  browsed = FALSE;
  if (gNubrane.spray) gNubrane.spray->SetAdvise(this);
  UINT n = 0;
  QUEUEMSG** script = FlameBirthScript(&n);
  CAnimObj::Start(script, n);
  return TRUE;
}

BOOL CFlame::IsKind(int kind) { return kind == ACTOR_KIND_ENEMY; }

BOOL CFlame::OnArrive() {
  // A sprite moved under the pointer.
  if (pScene && pScene->GetCursorHandler()) pScene->GetCursorHandler()->Refresh();
  // Unburnt furniture here catches light; other cells ignore it.
  if (MAPCELL* cell = GetMapCellAt(GetCellIndex()); cell && cell->tile) cell->tile->OnEvent(TILE_EV_IGNITE);
  if (!alive) return FALSE;
  // A spilled cooler's water puts the flame out (no points).
  if (TObjectPool<CWaterCooler>* coolers = gNubrane.coolers) {
    for (UINT i = coolers->GetUsedCount(); i-- > 0;) {
      CWaterCooler* cooler = coolers->GetUsed(i);
      CESprite* water = cooler ? cooler->GetWaterSprite() : nullptr;
      if (!water || !CDrawObj::IsContacting(water)) continue;
      if (!cooler->UseOnce()) continue;
      OnTileEvent(TILE_EV_REMOVE);
      CheckLevelEnd();
      return TRUE;
    }
  }
  return CTileActor::OnArrive();
}

void CFlame::OnMove(int dir) {
  int dc = 0, dr = 0;
  if (!moveScript || !pTileMap || !GetDirectionOffset(dir, &dc, &dr)) return;
  const int th = pTileMap->tileHeight;
  moveRecord = Move(dc * pTileMap->tileWidth, dr * th, UINT(th / 8 > 0 ? th / 8 : 1), TRUE, TRUE);
  rangeRecord = browsed ? Range(0x0088, 14, 14, 17) : Range(0x0082, 6, 6, 9);
  CAnimObj::Start(moveScript->GetScript(), moveScript->GetCount());
}

void CFlame::LookAlong(int dir, int* best) {
  int dc = 0, dr = 0;
  if (!GetDirectionOffset(dir, &dc, &dr)) return;
  const int here = GetCellIndex();
  for (int k = 0, c = col + dc, r = row + dr; IsCellInMap(c, r) && k < *best; k++, c += dc, r += dr) {
    MAPCELL* cell = GetMapCell(c, r);
    const BOOL target = CellAnswers(this, c, r, TILE_QUERY_KIND, 0) ||
                        (cell->occupant && cell->occupant->IsKind(ACTOR_KIND_HERO));
    if (target) {
      *best = k;
      heading = dir;
      // Nothing further along this line can be nearer.
      return;
    }
    if (!CellAnswers(this, c, r, TILE_QUERY_WALK, here)) return;
  }
}

BOOL CFlame::Step() {
  if (busy || !alive || !pTileMap) return FALSE;
  int best = 999;
  LookAlong(DIR_UP, &best);
  LookAlong(DIR_DOWN, &best);
  LookAlong(DIR_RIGHT, &best);
  LookAlong(DIR_LEFT, &best);
  for (int t = 0; t < kTries; t++) {
    if (heading == kNoHeading || heading < 0 || heading > 7) heading = Random(0, 7);
    int dc = 0, dr = 0;
    GetDirectionOffset(heading, &dc, &dr);
    // At an edge the coordinate stays: the target may be the flame's own cell.
    targetCol = ClampInto(col + dc, pTileMap->width);
    targetRow = ClampInto(row + dr, pTileMap->height);
    if (CTileActor::Step()) return TRUE;
    heading = kNoHeading;
  }
  UINT n = 0;
  QUEUEMSG** idle = browsed ? FlameBrowsedIdleScript(&n) : FlameBirthScript(&n);
  CAnimObj::Start(idle, n);
  return FALSE;
}
