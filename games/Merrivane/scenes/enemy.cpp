// The enemies' decisions, holes, deaths, respawns, contact and items.
#include "enemy.h"

#include <gamekit/game_sound.h>
#include <gamekit/script_array.h>

#include <cstdlib>

#include "collectible.h"
#include "merrivane_game.h"
#include "merrivane_level.h"
#include "merrivane_player.h"
#include "runner.h"
#include "spawn_point.h"

namespace {

CMerrivaneLevel* Board() { return gWorld.board; }

BOOL RunnerHidden() { return gWorld.runner && gWorld.runner->IsHidden(); }

int Difficulty() {
  CMerrivanePlayer* p = gWorld.player;
  return p ? p->GetPropertyValue(p->PLAYERPROP_DIFFICULTY) : 0;
}

// The neighbour of a cell in direction d (0 up, 1 right, 2 down, 3 left),
// -1 at the border or outside the grid.
int Neighbour(int cell, int d) {
  const MERRIVANECELL* c = Board() ? Board()->GetCell(cell) : nullptr;
  return c ? c->neighbour[d] : -1;
}

// Open as the enemies' rules count it: any of the empty flags, and no rope,
// ladder or open hole.
BOOL IsOpenCell(DWORD flags) {
  return (flags & CELL_EMPTY) && !(flags & (CELL_ROPE | CELL_LADDER | CELL_OPEN_HOLE)) ? TRUE : FALSE;
}

}  // namespace

CEnemy::CEnemy() : CActor(kImages) {}

CEnemy::~CEnemy() = default;

int CEnemy::GetIndex() const {
  for (int i = 0; i < kMaxEnemies; i++)
    if (gWorld.enemies[i] == this) return i;
  return -1;
}

// ---- placing ----

void CEnemy::PlaceAt(int newCell, int x, int y, QUEUEMSG** script, UINT count) {
  CActor::PlaceAt(newCell, x, y, script, count);
  // Its cell is marked from the start: no other enemy walks into it.
  if (Board()) Board()->ChangeFlags(newCell, CELL_ENEMY, TRUE);
  SetStepTime(UINT(GetStepTime(kStepBase)));
  runnerCell = -1;
  runnerX = runnerY = 0;
  if (CRunner* runner = gWorld.runner) {
    runner->SetAdvise(this);
    POINT p{};
    runnerCell = runner->GetWorldPosition(&p);
    runnerX = p.x;
    runnerY = p.y;
  }
}

void CEnemy::Remove() {
  // Its mark goes with it.
  if (alive && Board() && cell >= 0) Board()->ChangeFlags(cell, CELL_ENEMY, FALSE);
  CActor::Remove();
  runnerX = runnerY = 0;
  runnerCell = -1;
  item = nullptr;
  if (gWorld.runner) gWorld.runner->Unadvise(this);
}

// ---- decisions ----

void CEnemy::NextStep(UINT) { ChooseMove(); }

BOOL CEnemy::WantsToThrow(int n, int targetRow) {
  if (!item || RunnerHidden()) return FALSE;
  const int d = Difficulty();
  if (d < 1 || gWorld.levelInPack < kThrowFromLevel || n != 1 || targetRow != cell / kBoardCols) return FALSE;
  return rand() % 100 <= kThrowAtMost[d >= 2 ? 1 : 0];
}

void CEnemy::ChooseMove() {
  CMerrivaneLevel* board = Board();
  if (!alive || !board) return;
  stopped = FALSE;

  const int target = RunnerHidden() && home ? home->GetCell() : runnerCell;
  if (target < 0) {
    // Nothing to head for (the runner is off the board): wait and decide again.
    PlayAnimation(ActorAnim::Wait);
    return;
  }
  const int row = cell / kBoardCols, col = cell % kBoardCols;
  const int targetRow = target / kBoardCols, targetCol = target % kBoardCols;

  for (int& w : waypoints) w = -1;
  const int n = board->FindPath(col, row, targetCol, targetRow);
  if (n > 0 && !falling) {
    if (!board->GetPathCells(waypoints, kMaxWaypoints)) {
      // Too long a way: toward the route spot on the way. No spot, or the
      // spot on its own cell, leaves it to the side walk below.
      POINT centre{};
      const int spot = board->FindRouteSpot(cell, target);
      const int spotCell = spot >= 0 ? board->GetSpotCell(spot, &centre) : -1;
      if (spotCell >= 0 && spotCell != cell) {
        StepToward(spotCell);
        return;
      }
    } else {
      StepToward(waypoints[0]);
      if (WantsToThrow(n, targetRow)) ThrowItem(waypoints[0]);
      return;
    }
  }

  // No path, the target reached, falling, or no route spot to walk to.
  POINT p{};
  GetWorldPosition(&p);
  const BOOL left = targetCol < col || (targetCol == col && runnerX < p.x);
  int c;
  if (targetRow == row) {
    c = left ? ACTOR_CMD_LEFT : ACTOR_CMD_RIGHT;
  } else if (targetRow < row) {
    c = board->FindWayUp(cell);
    if (c == 0) climbing = FALSE;
  } else {
    c = board->FindWayDown(cell);
    if ((board->GetFlags(cell) & CELL_ROPE) && Neighbour(cell, 2) >= 0) c = left ? ACTOR_CMD_LEFT : ACTOR_CMD_RIGHT;
  }
  InputStep(c, 0, 0);
}

// ---- the cell under the figure ----

void CEnemy::BackToCentre() {
  POINT at = CellCentre(cell);
  if (Board()) Board()->WorldToView(&at);
  CDrawObj::SetPosition(at.x, at.y, 0);
}

BOOL CEnemy::SetCell(int newCell) {
  if (newCell == cell) return FALSE;
  CMerrivaneLevel* board = Board();
  if (!board) return CActor::SetCell(newCell);
  const DWORD flags = board->GetFlags(newCell);
  if ((flags & CELL_BRICK) && !(flags & CELL_OPEN_HOLE)) {
    // The hole it fell toward closed on the way: it would be inside the
    // brick. It dies in the hole's cell, the item left above it as from a
    // hole that closed on it (not above the cell it fell from, in the air).
    DropItem(newCell);
    Die();
    return TRUE;
  }
  // No enemy enters a cell that holds one, falling or not (a fall whose run
  // was free when it began ends on the one that came below meanwhile).
  if (flags & CELL_ENEMY) {
    if (!blocked) {
      BackToCentre();
      if (falling)
        OnLanded();
      else
        PlayAnimation(ActorAnim::Wait);
    }
    blocked = TRUE;
    return TRUE;
  }
  if (item && rand() % 100 < kDropBelow) {
    const DWORD leaving = board->GetFlags(cell);
    const DWORD below = board->GetFlags(Neighbour(cell, 2));
    if (IsOpenCell(leaving) && (!(below & CELL_FALL_IN) || (below & CELL_OPEN_HOLE))) {
      CCollectible* dropped = item;
      item = nullptr;
      dropped->PlaceAtCell(cell);
      LetGoOfItem();
    }
  }
  board->ChangeFlags(cell, CELL_ENEMY, FALSE);
  board->ChangeFlags(newCell, CELL_ENEMY, TRUE);
  return CActor::SetCell(newCell);
}

// ---- falls and holes ----

void CEnemy::OnLanded() {
  CActor::OnLanded();
  CMerrivaneLevel* board = Board();
  if (!board) return;
  const DWORD flags = board->GetFlags(cell);
  if (flags & CELL_OPEN_HOLE) {
    stopped = TRUE;
    board->ChangeFlags(cell, CELL_ENEMY, TRUE);
    PlayGameSound(kInHoleSound);
    AddScore(kPointsEnemyInHole);
    PlayAnimation(ActorAnim::InHole);
    DropItem();
  } else if (flags & CELL_BRICK) {
    DropItem();
    Die();
  } else if (board->CanFall(cell)) {
    OnDisplay();
  } else {
    ChooseMove();
  }
}

void CEnemy::OnHoleTimer(BOOL climbedOut) {
  if (climbedOut) {
    stopped = FALSE;
    return;
  }
  CMerrivaneLevel* board = Board();
  const int above = Neighbour(cell, 0);
  if (!board || above < 0 || (board->GetFlags(above) & (CELL_BRICK | CELL_OPEN_HOLE))) return;

  // The side toward the first waypoint of the way from the cell above, else
  // toward the runner's column.
  int sideCol = runnerCell >= 0 ? runnerCell % kBoardCols : cell % kBoardCols;
  if (runnerCell >= 0) {
    const int n = board->FindPath(above % kBoardCols, above / kBoardCols, runnerCell % kBoardCols,
                                  runnerCell / kBoardCols);
    for (int& w : waypoints) w = -1;
    if (n > 0 && board->GetPathCells(waypoints, kMaxWaypoints)) sideCol = waypoints[0] % kBoardCols;
  }
  const BOOL left = sideCol < cell % kBoardCols;
  const int side = Neighbour(above, left ? 3 : 1);
  const DWORD sideFlags = board->GetFlags(side);
  // No sideways step into a brick, an open hole, a solid block or off the board.
  const BOOL blockedSide = side < 0 || sideFlags == 0 || (sideFlags & (CELL_BRICK | CELL_OPEN_HOLE));
  SetFacing(!left);
  SetMove(records.walk, blockedSide ? 0 : (left ? -gWorld.tileWidth : gWorld.tileWidth), 0);
  SetMove(records.climb, 0, -gWorld.tileHeight);
  PlayAnimation(ActorAnim::ClimbOut);
}

// ---- death and respawn ----

void CEnemy::Die() {
  // Its mark goes with it: a cell keeps the enemy flag only while an enemy
  // is in it (one that fell into a closed hole would leave it on the brick).
  if (alive && Board() && cell >= 0) Board()->ChangeFlags(cell, CELL_ENEMY, FALSE);
  alive = FALSE;
  Remove();
  CAnimObj::Stop(TRUE);
  PlayGameSound(kDieSound);
  AddScore(kPointsEnemyDies);
  PlayAnimation(ActorAnim::Dead);
}

void CEnemy::Respawn() {
  CMerrivaneLevel* board = Board();
  const int me = GetIndex();
  if (!board || me < 0) return;
  int startCell = -1;
  POINT at{};
  const int i = board->PickSpawnPoint(&startCell, &at);
  CSpawnPoint* gate = i >= 0 && i < kMaxSpawnPoints ? gWorld.spawnPoints[i] : nullptr;
  if (!gate) return;
  const SCRIPTREF respawn = CSpawnPoint::RespawnScript();
  gate->Place(startCell, at.x, at.y, CELL_SPAWN_POINT, respawn.script, respawn.count);
  CScriptArray* wait = GetScript(ActorAnim::Wait);
  gate->SetRequest(me, startCell, at.x, at.y, wait ? wait->GetScript() : nullptr, wait ? wait->GetCount() : 0);
}

// ---- every drawn frame, and the messages ----

void CEnemy::OnDisplay() {
  CActor::OnDisplay();
  CMerrivaneLevel* board = Board();
  if (!alive || !board || !board->IsRunning()) return;
  POINT p{};
  GetWorldPosition(&p);
  if (runnerCell == cell && !RunnerHidden()) {
    if (std::abs(runnerX - p.x) < gWorld.tileWidth / 2 && std::abs(runnerY - p.y) < gWorld.tileHeight / 2 &&
        gWorld.runner)
      gWorld.runner->Die();
    return;
  }
  if ((board->GetFlags(cell) & CELL_ITEM) && rand() % 100 < kAskBelow && !item)
    Advise(MSG_ENEMY_WANTS_ITEM, WPARAM(cell), PackWorldPoint(p.x, p.y));
}

void CEnemy::NoteRunner(int runnerCellNow, LPARAM packed) {
  const POINT p = UnpackWorldPoint(packed);
  runnerCell = runnerCellNow;
  runnerX = p.x;
  runnerY = p.y;
}

void CEnemy::OnAdvise(CServerConnector*, int msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case MSG_HOLE_CLOSING:
      if (alive && int(wParam) == cell) {
        DropItem();
        Die();
      }
      break;
    case MSG_SCROLL_FOLLOW: {
      NoteRunner(int(wParam), lParam);
      if (!alive || runnerCell != cell || RunnerHidden()) break;
      POINT p{};
      GetWorldPosition(&p);
      const int reach = gWorld.contactDistance;
      if (std::abs(runnerX - p.x) < reach && std::abs(runnerY - p.y) < reach && gWorld.runner) gWorld.runner->Die();
      break;
    }
    case MSG_RUNNER_EXIT:
    case MSG_RUNNER_DIED:
      NoteRunner(int(wParam), lParam);
      CAnimObj::Stop();
      break;
    default:
      break;
  }
}

// ---- items ----

BOOL CEnemy::TakeItem(CCollectible* taken) {
  if (Board()) Board()->SetBlink(TRUE);
  if (item || !taken) return FALSE;
  item = taken;
  return TRUE;
}

void CEnemy::LetGoOfItem() {
  if (Board()) Board()->SetBlink(FALSE);
  if (alive) DrawObjShow(TRUE);
}

void CEnemy::DropItem(int at) {
  if (!item) return;
  CCollectible* dropped = item;
  item = nullptr;
  if (at < 0) at = cell;
  const int above = Neighbour(at, 0);
  dropped->PlaceAtCell(above >= 0 ? above : at);
  LetGoOfItem();
}

void CEnemy::ThrowItem(int target) {
  if (!item) return;
  CCollectible* thrown = item;
  item = nullptr;
  thrown->ThrowTo(target, cell);
  LetGoOfItem();
  PlayGameSound(kThrowSound);
  PlayAnimation(ActorAnim::Throw);
}
