#include "merrivane_bot.h"

#include <gx.h>
#include <vt/headless.h>

#include <algorithm>
#include <cstdlib>
#include <queue>
#include <cstdio>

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
// Below this many cells of its own the runner makes for a hide spot.
constexpr int kRoomToEvade = 15;
// A guard that died is taken to come back this long after (a little less
// than it waits, seen in play).
constexpr DWORD kRespawnGuessMs = 7000;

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

std::vector<Edge> Moves(CMerrivaneLevel* board, int cell, bool digs, bool traps) {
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
    if (IsTrap(board, to) && !traps) continue;
    out.push_back(Edge{DirectionAction(d), to, 1 + fallen / 2, n});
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
    out.push_back(Edge{d == kRight ? Action::DigRight : Action::DigLeft, to, 3 + fallen / 2, here->neighbour[d]});
  }
  return out;
}

std::string Picture(CMerrivaneLevel* board, int runnerCell) {
  std::string out;
  for (int i = 0; i < kBoardCells; i++) {
    const DWORD f = board->GetFlags(i);
    char ch = '.';
    if (i == runnerCell) ch = 'R';
    else if (f & CELL_ENEMY) ch = (f & CELL_OPEN_HOLE) ? 'g' : 'G';
    else if (f & CELL_ITEM) ch = '$';
    else if (f & CELL_OPEN_HOLE) ch = 'o';
    else if (f & CELL_BRICK) ch = '=';
    else if (f & CELL_HIDE_SPOT) ch = 'h';
    else if (f & CELL_LADDER) ch = 'H';
    else if (f & CELL_ROPE) ch = '-';
    else if (f == 0) ch = '#';
    out += ch;
    if (i % kBoardCols == kBoardCols - 1) out += '\n';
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
      if (enemy[size_t(e.via)] * ratio <= d + (e.steps > 2 ? 3 : 1) + margin) continue;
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
  // One seen to die comes back only after its wait, counted from then.
  int delay = 1;
  if (vanishedAt) {
    const DWORD gone = vt::headless::Now() - vanishedAt;
    const double stepMs = GetStepTime(CEnemy::kStepBase);
    if (gone < kRespawnGuessMs && stepMs > 0) delay += int((kRespawnGuessMs - gone) / stepMs);
  }
  if (onBoard < board->GetEnemiesPlaced())
    for (int i = 0; i < kBoardCells; i++)
      if (board->GetFlags(i) & CELL_SPAWN_POINT) sources.push_back({i, delay});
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
    std::vector<Edge> moves = Moves(board, cell, false, true);
    // An enemy climbs out of a hole to the cell above and aside.
    if (board->GetFlags(cell) & CELL_OPEN_HOLE) {
      const int above = Neighbour(board, cell, kUp);
      if (above >= 0) {
        moves.push_back(Edge{Action::Up, above, 1, above});
        for (int side : {kRight, kLeft}) {
          const int s = Neighbour(board, above, side);
          if (s >= 0) moves.push_back(Edge{Action::Up, s, 2, s});
        }
      }
    }
    for (const Edge& e : moves) {
      const int nd = d + e.steps;
      if (nd < dist[size_t(e.to)]) {
        dist[size_t(e.to)] = nd;
        q.push({nd, e.to});
      }
      if (d + 1 < dist[size_t(e.via)]) {
        dist[size_t(e.via)] = d + 1;
        q.push({d + 1, e.via});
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

// How many cells the runner, come to cell at step start, still reaches
// before any chaser.
int SafeRoom(CMerrivaneLevel* board, int cell, int start, const std::vector<int>& enemy) {
  std::vector<int> dist;
  std::vector<Action> first;
  SafeSearch(board, cell, start, enemy, 0.0, false, &dist, &first, nullptr, nullptr);
  int n = 0;
  for (int d : dist) n += d < kFar ? 1 : 0;
  return n;
}

Action Bot::Evade(CMerrivaneLevel* board, int cell, const std::vector<int>& enemy, int* room) const {
  // Away from the chasers: of the moves after which enough cells stay the
  // runner's own, the one that keeps the longest lead; when none leaves
  // enough (a dead end shrinks as a chaser comes in), the most room.
  // Standing is no choice while a move keeps ahead: a chaser comes on.
  const double ratio = EnemyRatio(gWorld.runner);
  Action best = Action::None;
  int bestRoom = -1;
  double bestLead = -1e9;
  bool bestOpen = false;
  for (const Edge& e : Moves(board, cell, false)) {
    if (enemy[size_t(e.to)] * ratio <= e.steps + 0.5) continue;
    if (enemy[size_t(e.via)] * ratio <= 2.5) continue;
    const int r = SafeRoom(board, e.to, e.steps, enemy);
    const double lead = std::min(enemy[size_t(e.to)] * ratio, 1000.0) - e.steps;
    const bool open = r >= kRoomToEvade;
    const bool better = open != bestOpen ? open
                        : open           ? lead > bestLead || (lead == bestLead && r > bestRoom)
                                         : r > bestRoom || (r == bestRoom && lead > bestLead);
    if (best == Action::None || better) {
      bestRoom = r;
      bestLead = lead;
      bestOpen = open;
      best = e.action;
    }
  }
  if (best == Action::None) bestRoom = SafeRoom(board, cell, 1, enemy);
  if (room) *room = bestRoom;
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
      note = "to " + std::to_string(goal) + " margin " + std::to_string(margin) + " move " + std::to_string(int(a));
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
  // Keeping away while there is room to; else to a hide spot.
  int room = 0;
  const Action away = Evade(board, cell, enemy, &room);
  if (room < kRoomToEvade) {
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
  }
  note = "evade at " + std::to_string(cell) + " room " + std::to_string(room) + " move " + std::to_string(int(away));
  Hold(away);
}

void Bot::Tick() {
  CMerrivaneLevel* board = gWorld.board;
  CRunner* runner = gWorld.runner;
  if (!board || !board->IsRunning() || !runner || !runner->IsAlive()) {
    Release();
    return;
  }
  // When a chaser on the board is gone (it died), the time.
  int onBoard = 0;
  for (int i = 0; i < kBoardCells; i++) onBoard += (board->GetFlags(i) & CELL_ENEMY) ? 1 : 0;
  if (onBoard < seenOnBoard) vanishedAt = vt::headless::Now();
  if (onBoard >= board->GetEnemiesPlaced()) vanishedAt = 0;
  seenOnBoard = onBoard;
  if (getenv("MERRBOT_TICKS") && vt::headless::Now() % 50 == 0) {
    POINT at = {};
    const int c = runner->GetWorldPosition(&at);
    std::fprintf(stderr, "  tick %lu cell %d:%d pos %d,%d hidden %d fall %d anim %d held %u\n", (unsigned long)vt::headless::Now(), c / kBoardCols, c % kBoardCols, int(at.x), int(at.y), runner->IsHidden(), runner->IsFalling(), runner->GetAnimation(), held);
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
  if (getenv("MERRBOT_TRACE")) {
    std::string es;
    for (int i = 0; i < kBoardCells; i++)
      if (board->GetFlags(i) & CELL_ENEMY) es += " " + std::to_string(i / kBoardCols) + ":" + std::to_string(i % kBoardCols);
    std::fprintf(stderr, "%6lu at %d:%d %s | G%s\n", (unsigned long)(now), cell / kBoardCols, cell % kBoardCols, note.c_str(), es.c_str());
    for (CEnemy* e : gWorld.enemies)
      if (e) {
        POINT p = {};
        const int c = e->GetWorldPosition(&p);
        std::fprintf(stderr, "   e%d alive %d cell %d:%d pos %d,%d anim %d st %d fall %d\n", e->GetIndex(), e->IsAlive(), c / kBoardCols, c % kBoardCols, int(p.x), int(p.y), e->GetAnimation(), e->IsStopped(), e->IsFalling());
      }
    if (getenv("MERRBOT_PIC")) std::fprintf(stderr, "%s", Picture(board, cell).c_str());
  }
}

}  // namespace merrivane_bot
