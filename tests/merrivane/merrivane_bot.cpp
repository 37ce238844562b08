#include "merrivane_bot.h"

#include <gx.h>
#include <vt/headless.h>

#include <algorithm>
#include <cstdlib>
#include <queue>

#include "enemy.h"
#include "merrivane_game.h"
#include "merrivane_level.h"
#include "runner.h"

namespace merrivane_bot {

namespace {

constexpr int kFar = 1 << 20;
constexpr int kUp = 0, kRight = 1, kDown = 2, kLeft = 3;
// Re-decides at the same centre after this long (a move that did not start).
constexpr DWORD kRetryMs = 150;
// How far along its floor a chaser is looked for, in cells.
constexpr int kTrapReach = 5;

Action DirectionAction(int d) {
  switch (d) {
    case kUp: return Action::Up;
    case kRight: return Action::Right;
    case kDown: return Action::Down;
    default: return Action::Left;
  }
}

POINT Centre(CMerrivaneLevel* board, int cell) {
  POINT c = {};
  board->GetCellCentre(cell, &c);
  return c;
}

int Neighbour(CMerrivaneLevel* board, int cell, int d) {
  const MERRIVANECELL* c = board->GetCell(cell);
  return c ? c->neighbour[d] : -1;
}

// The cell a run of (dx, dy) from the centre of cell ends in.
int CellAfter(int cell, POINT run) {
  const int th = gWorld.tileHeight > 0 ? gWorld.tileHeight : 1;
  const int tw = gWorld.tileWidth > 0 ? gWorld.tileWidth : 1;
  return cell + (run.y / th) * kBoardCols + run.x / tw;
}

// Where a figure that came into cell rests: it falls while it can.
int Settle(CMerrivaneLevel* board, int cell, int* fallen) {
  if (!board->CanFall(cell)) return cell;
  const POINT c = Centre(board, cell);
  POINT toCentre = {}, run = {};
  board->GetFallRun(c.x, c.y, cell, &toCentre, &run, FALSE);
  const int to = CellAfter(cell, run);
  if (fallen) *fallen += std::abs(to - cell) / kBoardCols;
  return to;
}

// A resting place that kills or traps: a brick (a hole closed on the way
// down) or an open hole the runner cannot fall out of.
bool IsTrap(CMerrivaneLevel* board, int cell) {
  const DWORD f = board->GetFlags(cell);
  return (f & CELL_BRICK) || (f & CELL_OPEN_HOLE) || f == 0;
}

double EnemyRatio(CRunner* runner) {
  const double enemyMs = GetStepTime(CEnemy::kStepBase);
  const double runnerMs = runner && runner->GetStepMs() ? runner->GetStepMs() : 72.0;
  return enemyMs / runnerMs;
}

}  // namespace

std::vector<Edge> Moves(CMerrivaneLevel* board, int cell, bool digs) {
  std::vector<Edge> out;
  const MERRIVANECELL* here = board->GetCell(cell);
  if (!here) return out;
  const POINT c = Centre(board, cell);
  for (int d = kUp; d <= kLeft; d++) {
    POINT delta = {};
    DWORD target = 0;
    const int n = here->neighbour[d];
    if (n < 0 || !board->CanMove(c.x, c.y, cell, d, &delta, &target, TRUE)) continue;
    int fallen = 0, to = n;
    if (d == kDown && !(target & CELL_LADDER)) {
      POINT toCentre = {}, run = {};
      board->GetDropRun(c.x, c.y, cell, &toCentre, &run);
      to = CellAfter(cell, run);
      fallen = std::abs(to - cell) / kBoardCols;
      if (to == cell) continue;
    }
    to = Settle(board, to, &fallen);
    if (IsTrap(board, to)) continue;
    out.push_back(Edge{DirectionAction(d), to, 1 + fallen / 2});
  }
  if (!digs) return out;
  for (int d : {kRight, kLeft}) {
    int hole = -1;
    if (!board->CanDig(cell, d, &hole)) continue;
    // Into the side cell, down through the hole and on while the cells
    // below let a figure fall in.
    int to = hole, fallen = 1;
    for (;;) {
      const int below = Neighbour(board, to, kDown);
      const DWORD b = board->GetFlags(below);
      if (below < 0 || !(b & CELL_FALL_IN) || (b & CELL_ENEMY)) break;
      if (to != hole && !(board->GetFlags(to) & CELL_NO_SUPPORT)) break;
      to = below;
      fallen++;
    }
    if (to == hole || IsTrap(board, to)) continue;
    out.push_back(Edge{d == kRight ? Action::DigRight : Action::DigLeft, to, 3 + fallen / 2});
  }
  return out;
}

// The cells the runner reaches from cell, starting at step start, before
// any chaser can: their steps, and the first action toward each.
void SafeSearch(CMerrivaneLevel* board, int cell, int start, const std::vector<int>& enemy, double margin, bool digs,
                std::vector<int>* dist, std::vector<Action>* first, const std::vector<bool>* stopAt, int* found) {
  const double ratio = EnemyRatio(gWorld.runner);
  dist->assign(size_t(kBoardCells), kFar);
  first->assign(size_t(kBoardCells), Action::None);
  using Item = std::pair<int, int>;
  std::priority_queue<Item, std::vector<Item>, std::greater<Item>> q;
  (*dist)[size_t(cell)] = start;
  q.push({start, cell});
  if (found) *found = -1;
  while (!q.empty()) {
    auto [d, c] = q.top();
    q.pop();
    if (d > (*dist)[size_t(c)]) continue;
    if (stopAt && (*stopAt)[size_t(c)] && c != cell) {
      if (found) *found = c;
      return;
    }
    for (const Edge& e : Moves(board, c, digs)) {
      const int nd = d + e.steps;
      if (enemy[size_t(e.to)] * ratio <= nd + margin) continue;
      if (nd < (*dist)[size_t(e.to)]) {
        (*dist)[size_t(e.to)] = nd;
        (*first)[size_t(e.to)] = c == cell ? e.action : (*first)[size_t(c)];
        q.push({nd, e.to});
      }
    }
  }
}

// Whether the runner, come to cell at step start, still gets away: enough
// cells stay its own first.
bool Escapes(CMerrivaneLevel* board, int cell, int start, const std::vector<int>& enemy) {
  std::vector<int> dist;
  std::vector<Action> first;
  SafeSearch(board, cell, start, enemy, 1.0, false, &dist, &first, nullptr, nullptr);
  int n = 0;
  for (int d : dist) n += d < kFar ? 1 : 0;
  return n >= 10;
}

std::vector<int> Bot::EnemyDistances(CMerrivaneLevel* board) const {
  std::vector<int> dist(size_t(kBoardCells), kFar);
  // A chaser in a hole gets out only after its time there.
  std::vector<std::pair<int, int>> sources;
  int onBoard = 0;
  for (int i = 0; i < kBoardCells; i++) {
    const DWORD f = board->GetFlags(i);
    if (!(f & CELL_ENEMY)) continue;
    sources.push_back({i, (f & CELL_OPEN_HOLE) ? 3 : 0});
    onBoard++;
  }
  // While a chaser is still to come (at the start, after one died), it may
  // come out of any gate.
  if (onBoard < board->GetEnemiesPlaced())
    for (int i = 0; i < kBoardCells; i++)
      if (board->GetFlags(i) & CELL_SPAWN_POINT) sources.push_back({i, 1});
  // A small Dijkstra: steps are 1, delays of holes a few more.
  using Item = std::pair<int, int>;
  std::priority_queue<Item, std::vector<Item>, std::greater<Item>> q;
  for (auto [cell, delay] : sources) {
    dist[size_t(cell)] = delay;
    q.push({delay, cell});
  }
  while (!q.empty()) {
    auto [d, cell] = q.top();
    q.pop();
    if (d > dist[size_t(cell)]) continue;
    std::vector<Edge> moves = Moves(board, cell, false);
    // An enemy climbs out of a hole to the cell above and aside.
    if (board->GetFlags(cell) & CELL_OPEN_HOLE) {
      const int above = Neighbour(board, cell, kUp);
      if (above >= 0) {
        moves.push_back(Edge{Action::Up, above, 1});
        for (int side : {kRight, kLeft}) {
          const int s = Neighbour(board, above, side);
          if (s >= 0) moves.push_back(Edge{Action::Up, s, 2});
        }
      }
    }
    for (const Edge& e : moves) {
      const int nd = d + e.steps;
      if (nd < dist[size_t(e.to)]) {
        dist[size_t(e.to)] = nd;
        q.push({nd, e.to});
      }
    }
  }
  return dist;
}

Action Bot::PlanTo(CMerrivaneLevel* board, int cell, const std::vector<int>& enemy, const std::vector<bool>& target,
                   double margin, int* goal) const {
  // The nearest target the runner also gets away from.
  std::vector<bool> left = target;
  for (int tries = 0; tries < 8; tries++) {
    std::vector<int> dist;
    std::vector<Action> first;
    int found = -1;
    SafeSearch(board, cell, 0, enemy, margin, true, &dist, &first, &left, &found);
    if (found < 0) return Action::None;
    if (Escapes(board, found, dist[size_t(found)], enemy)) {
      if (goal) *goal = found;
      return first[size_t(found)];
    }
    left[size_t(found)] = false;
  }
  return Action::None;
}

bool Bot::TrapChaser(CMerrivaneLevel* board, int cell, const std::vector<int>& enemy) {
  for (int side : {kRight, kLeft}) {
    int hole = -1;
    if (!board->CanDig(cell, side, &hole)) continue;
    // The first chaser along the floor on that side, coming this way.
    int c = cell;
    for (int k = 1; k <= kTrapReach; k++) {
      c = Neighbour(board, c, side);
      if (c < 0) break;
      const DWORD f = board->GetFlags(c);
      if (f & CELL_ENEMY) {
        if (k >= 2 && !(f & CELL_OPEN_HOLE) && enemy[size_t(cell)] <= k + 1) {
          Hold(side == kRight ? Action::DigRight : Action::DigLeft);
          note = "trap " + std::to_string(cell) + " side " + std::to_string(side);
          return true;
        }
        break;
      }
      if (!(f & CELL_EMPTY) || board->CanFall(c)) break;
    }
  }
  return false;
}

Action Bot::Evade(CMerrivaneLevel* board, int cell, const std::vector<int>& enemy) const {
  // Toward the cell the runner keeps the longest lead at.
  const double ratio = EnemyRatio(gWorld.runner);
  std::vector<int> dist;
  std::vector<Action> first;
  SafeSearch(board, cell, 0, enemy, 0.0, false, &dist, &first, nullptr, nullptr);
  Action best = Action::None;
  double bestLead = enemy[size_t(cell)] * ratio;
  for (int c = 0; c < kBoardCells; c++) {
    if (dist[size_t(c)] >= kFar || c == cell) continue;
    const double lead = std::min(enemy[size_t(c)] * ratio, 1000.0) - dist[size_t(c)] * 0.25;
    if (lead > bestLead) {
      bestLead = lead;
      best = first[size_t(c)];
    }
  }
  return best;
}

void Bot::Release() {
  if (held) vt::headless::KeyUp(held);
  held = 0;
  heldAction = Action::None;
}

void Bot::Hold(Action a) {
  UINT vk = 0;
  switch (a) {
    case Action::Up: vk = VK_UP; break;
    case Action::Right: vk = VK_RIGHT; break;
    case Action::Down: vk = VK_DOWN; break;
    case Action::Left: vk = VK_LEFT; break;
    case Action::DigLeft:
    case Action::DigRight:
      Release();
      vt::headless::KeyPress(a == Action::DigLeft ? VK_GX_A : VK_GX_B);
      digs++;
      return;
    case Action::Hide:
      Release();
      vt::headless::KeyPress(VK_UP);
      hides++;
      return;
    case Action::None:
      Release();
      return;
  }
  if (held == vk) return;
  Release();
  vt::headless::KeyDown(vk);
  held = vk;
  heldAction = a;
}

void Bot::Decide(int cell) {
  CMerrivaneLevel* board = gWorld.board;
  const std::vector<int> enemy = EnemyDistances(board);
  if (TrapChaser(board, cell, enemy)) return;

  std::vector<bool> target(size_t(kBoardCells), false);
  bool any = false;
  if (board->GetItemsLeft() > 0) {
    for (int i = 0; i < kBoardCells; i++)
      if (board->GetFlags(i) & CELL_ITEM) target[size_t(i)] = any = true;
  } else {
    for (int i = 0; i < kBoardCols; i++)
      if (board->GetFlags(i) & CELL_EXIT) target[size_t(i)] = any = true;
  }
  int goal = -1;
  for (double margin : {1.5, 0.0}) {
    if (!any) break;
    const Action a = PlanTo(board, cell, enemy, target, margin, &goal);
    if (a != Action::None) {
      note = "to " + std::to_string(goal) + " margin " + std::to_string(margin);
      Hold(a);
      return;
    }
  }
  // No safe way: hide here, or go to a hide spot, or keep away.
  if (board->CanHide(cell)) {
    note = "hide " + std::to_string(cell);
    Hold(Action::Hide);
    return;
  }
  std::vector<bool> spots(size_t(kBoardCells), false);
  bool anySpot = false;
  for (int i = 0; i < kBoardCells; i++)
    if (board->GetFlags(i) & CELL_HIDE_SPOT) spots[size_t(i)] = anySpot = true;
  if (anySpot) {
    const Action a = PlanTo(board, cell, enemy, spots, 0.0, &goal);
    if (a != Action::None) {
      note = "to hide " + std::to_string(goal);
      Hold(a);
      return;
    }
  }
  note = "evade at " + std::to_string(cell);
  Hold(Evade(board, cell, enemy));
}

void Bot::Tick() {
  CMerrivaneLevel* board = gWorld.board;
  CRunner* runner = gWorld.runner;
  if (!board || !board->IsRunning() || !runner || !runner->IsAlive()) {
    Release();
    return;
  }
  if (runner->IsHidden() || runner->IsFalling()) return;
  POINT at = {};
  const int cell = runner->GetWorldPosition(&at);
  if (cell < 0) return;
  const POINT c = Centre(board, cell);
  if (std::abs(at.x - c.x) > 1 || std::abs(at.y - c.y) > 1) return;
  const DWORD now = vt::headless::Now();
  if (cell == decidedAt && now - decidedTime < kRetryMs) return;
  decidedAt = cell;
  decidedTime = now;
  Decide(cell);
}

}  // namespace merrivane_bot
