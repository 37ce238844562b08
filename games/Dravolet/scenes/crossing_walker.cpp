#include "crossing_walker.h"

#include <gamekit/game_def.h>
#include <gamekit/object_pool.h>
#include <gamekit/tile_map.h>
#include <telbor/scene.h>
#include <telbor/search_path.h>
#include <telbor/title.h>

#include "dravolet_game.h"
#include "dravolet_level.h"
#include "dravolet_player.h"

namespace {

using script_records::Callback;
using script_records::Mirror;
using script_records::Move;
using script_records::Range;
using script_records::Speed;
using script_records::Visible;

// The shared walk moves: full up, right, down, left, then the half moves.
QUEUEMSG gWalkMoves[8];

QUEUEMSG ImageRange(UINT first, UINT last) {
  return Range(WORD(first >> 16), WORD(first & 0xFFFF), WORD(first & 0xFFFF), WORD(last & 0xFFFF));
}

const QUEUEMSG kFramesA[4] = {ImageRange(0x008200FB, 0x00820100), ImageRange(0x0087010D, 0x00870112),
                              ImageRange(0x00820101, 0x00820106), ImageRange(0x00820107, 0x0082010C)};
const QUEUEMSG kFramesB[4] = {ImageRange(0x00820114, 0x00820117), ImageRange(0x00870120, 0x00870123),
                              ImageRange(0x00820118, 0x0082011B), ImageRange(0x0082011C, 0x0082011F)};

CCrossingWalker* WalkerOf(CAnimObj* obj) { return dynamic_cast<CCrossingWalker*>(ViewElementFromAnimObj(obj)); }

int Difficulty() {
  CDravoletPlayer* p = gDravolet.player;
  const int d = p ? p->GetPropertyValue(p->PLAYERPROP_DIFFICULTY) : 0;
  return d < 0 ? 0 : d > 2 ? 2 : d;
}

// One part of a walk: the frames of direction f, the mirror on only for
// right, the shared move m.
void AddPart(CScriptRecords<8>& s, const QUEUEMSG* frames, int f, int m) {
  s.Add(Mirror(f == DIR_RIGHT, FALSE));
  s.Add(frames[f]);
  s.Add(gWalkMoves[m]);
}

}  // namespace

CCrossingWalker::CCrossingWalker(UINT s)
    : CTileActor(pScene ? pScene->GetRoot() : nullptr, s, kLevel, 0, EF_HIDDEN, TRUE, 1), set(s) {}

CCrossingWalker::~CCrossingWalker() = default;

BOOL CCrossingWalker::OnInit() {
  if (!CTileActor::OnInit() || !pScene) return FALSE;
  frameBase = pScene->GetIndexedResourceID(set, 0);
  return frameBase != kNoResource;
}

BOOL CCrossingWalker::OnPlaced(int, int, int) { return TRUE; }

BOOL CCrossingWalker::IsKind(int kind) { return kind == ACTOR_KIND_ENEMY; }

void CCrossingWalker::SetWalkMoves(int tw, int th) {
  const UINT step = UINT(th / 6 > 0 ? th / 6 : 1);
  const int dx[4] = {0, tw, 0, -tw}, dy[4] = {-th, 0, th, 0};
  for (int d = 0; d < 4; d++) {
    gWalkMoves[d] = Move(dx[d], dy[d], step, TRUE, TRUE);
    gWalkMoves[4 + d] = Move(dx[d] / 2, dy[d] / 2, step, TRUE, TRUE);
  }
}

const QUEUEMSG* CCrossingWalker::GetWalkMove(int i) { return i >= 0 && i < 8 ? &gWalkMoves[i] : nullptr; }

void CCrossingWalker::SetEntryFrames(UINT k0, UINT k1) { sideFrames = ImageRange(frameBase + k0, frameBase + k1); }

void CCrossingWalker::Launch(int col0, int row0, int col1, int row1) {
  if (!pTileMap) return;
  const int tw = pTileMap->tileWidth, th = pTileMap->tileHeight, cols = pTileMap->width;
  POINT p0, p1;
  CellToWorld(col0, row0, &p0);
  if (gDravolet.level) gDravolet.level->WorldToView(&p0);
  CellToWorld(col1, row1, &p1);
  const int half = (cols / 2) * tw;
  entrySide = Random(0, 1);
  const POINT in = entrySide == 1 ? POINT{p0.x - tw / 4, p0.y + th / 4} : POINT{p0.x + tw / 4, p0.y - th / 4};
  const int d = Difficulty();
  const int size = d == 0 ? th / 10 : d == 1 ? th / 8 : th / 6;
  const UINT step = UINT(size > 0 ? size : 1);
  exitSide = Random(0, 1);
  entry.Clear();
  entry.Add(Mirror(entrySide == 1, FALSE));
  entry.Add(sideFrames);
  entry.Add(Speed(kStepMs, kStepMs));
  entry.Add(Move(in.x, in.y, step, FALSE, TRUE));
  entry.Add(Callback(WalkerEntryDone));
  exit.Clear();
  exit.Add(Mirror(exitSide == 1, FALSE));
  exit.Add(sideFrames);
  exit.Add(Speed(kStepMs, kStepMs));
  exitTarget = POINT{exitSide == 1 ? half : -half, p1.y + (exitSide == 1 ? th / 4 : -th / 4)};
  exitStep = step;
  exit.Add(Move(exitTarget.x, exitTarget.y, step, FALSE, TRUE));
  exit.Add(Visible(0));
  exit.Add(Callback(WalkerExitDone));

  SetCell(col0, row0);
  busy = FALSE;
  previous = entrySide == 1 ? DIR_RIGHT : DIR_LEFT;
  CDrawObj::SetPosition(entrySide == 1 ? -half : half, in.y, 0);
  if (!FindPath(col0, row0, col1, row1)) return;
  // One cell on along the walker row, when it lies in that row; else the
  // walker leaves from the path's last cell.
  const int beyond = col1 + (exitSide == 1 ? 1 : -1);
  if (beyond >= 0 && beyond < cols && pathLength < kPathSize) pathCells[pathLength++] = row1 * cols + beyond;
  Show(TRUE);
  CAnimObj::Start(entry.Script(), entry.Count());
}

BOOL CCrossingWalker::Step() {
  if (CTileActor::Step()) return TRUE;
  if (busy) return FALSE;  // a walk still runs
  // The end of the path: out to the side, the target now in view terms.
  POINT target = exitTarget;
  if (gDravolet.level) gDravolet.level->WorldToView(&target);
  exit[3] = Move(target.x, target.y, exitStep, FALSE, TRUE);
  CAnimObj::Start(exit.Script(), exit.Count());
  return FALSE;
}

void CCrossingWalker::StartWalk(int d, const QUEUEMSG* frames) {
  const int p = previous;
  previous = d;
  if (d < 0 || d > 3) return;
  walk.Clear();
  walk.Add(Speed(kStepMs, kStepMs));
  // (d, p): a turn first takes the half move of the previous direction.
  if (d == p) {
    AddPart(walk, frames, d, d);
  } else if (p == (d + 2) % 4) {
    return;  // a reversal has no walk
  } else if (p == (d + 1) % 4) {
    // p is clockwise after d: up after right, right after down, ...
    // full d after the half move of p; left after up is a half up then left.
    AddPart(walk, frames, p, 4 + p);
    AddPart(walk, frames, d, d);
  } else {
    // p is d's anticlockwise neighbour: the half move of d alone.
    AddPart(walk, frames, d, 4 + d);
  }
  walk.Add(Callback(ActorStepDone));
  CAnimObj::Start(walk.Script(), walk.Count());
}

void CCrossingWalkerA::OnMove(int dir) { StartWalk(dir, kFramesA); }

void CCrossingWalkerA::Launch(int col0, int row0, int col1, int row1) {
  SetEntryFrames(12, 17);
  CCrossingWalker::Launch(col0, row0, col1, row1);
}

void CCrossingWalkerB::OnMove(int dir) { StartWalk(dir, kFramesB); }

void CCrossingWalkerB::Launch(int col0, int row0, int col1, int row1) {
  SetEntryFrames(8, 11);
  CCrossingWalker::Launch(col0, row0, col1, row1);
}

void WalkerEntryDone(CAnimObj* obj, UINT, UINT) {
  if (CCrossingWalker* w = WalkerOf(obj)) w->Step();
}

void WalkerExitDone(CAnimObj* obj, UINT, UINT) {
  CCrossingWalker* w = WalkerOf(obj);
  if (w && gDravolet.crossingWalkers) gDravolet.crossingWalkers->Release(w);
}
