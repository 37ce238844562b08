#include "merrivane_bot.h"

#include <gx.h>
#include <vt/headless.h>

#include <algorithm>
#include <cstdlib>
#include <queue>
#include <unordered_set>

#include "enemy.h"
#include "hide_spot.h"
#include "hole.h"
#include "merrivane_game.h"
#include "merrivane_level.h"
#include "runner.h"

namespace merrivane_bot {

namespace {

constexpr int kFar = 1 << 20;
constexpr int kUp = 0, kRight = 1, kDown = 2, kLeft = 3;
// Re-decides at the same centre after this long (a move that did not start).
constexpr DWORD kRetryMs = 150;
// How far along its floor a chaser is looked for, in cells (one farther
// off is left to the look ahead, and so is one closer than kTrapNearest:
// the hole would not be open before it comes).
constexpr int kTrapReach = 4;
constexpr int kTrapNearest = 3;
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

// A free hide spot of the kind that never turns the runner away (the two
// kinds look different).
bool IsPlainHideSpot(CMerrivaneLevel* board, int cell) {
  if (!(board->GetFlags(cell) & CELL_HIDE_SPOT) || !board->CanHide(cell)) return false;
  const int i = board->FindHideSpot(cell);
  return i >= 0 && i < kMaxHideSpots && gWorld.hideSpots[i] && !gWorld.hideSpots[i]->IsRefusing();
}

// A cell the runner stands in only on a guard's head (the guard walking in
// the open below it): it falls on as soon as the guard walks off, onto it.
bool RestsOnGuard(CMerrivaneLevel* board, int cell) {
  const int below = Neighbour(board, cell, kDown);
  if (below < 0 || !(board->GetFlags(cell) & CELL_NO_SUPPORT)) return false;
  const DWORD b = board->GetFlags(below);
  return (b & CELL_ENEMY) && (b & CELL_FALL_IN) && !(b & CELL_OPEN_HOLE);
}

// Whether a move passes (from the cell it steps into down to where it comes
// to rest) a cell of holes.
bool FallsThrough(CMerrivaneLevel* board, const Edge& e, const std::vector<bool>& holes) {
  for (int k = e.via; k >= 0 && k <= e.to; k = Neighbour(board, k, kDown))
    if (holes[size_t(k)]) return true;
  return false;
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
    if (n < 0 || !board->CanMove(c.x, c.y, cell, d, &delta, &target, traps ? TRUE : FALSE)) continue;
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
    // The runner never falls past a guard (its column below the step).
    if (!traps && to != n) {
      bool past = false;
      for (int c = n; c >= 0 && c <= to; c = Neighbour(board, c, kDown)) past = past || (board->GetFlags(c) & CELL_ENEMY);
      if (past) continue;
    }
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

// ---- the chase looked ahead ----
//
// The guards as the bot expects them to move: each, one cell at a time at
// its own pace, to the waypoint the board's route search gives it toward
// the cell the runner is in, and once more along any shortest way there (a
// guard in a hole first sits its time out, one still to come steps out of a
// gate later). The runner's moves are tried some steps ahead against that; a
// way is as good as the time it stays untouched, then the distance it
// keeps, and a free hide spot reached is as good as outlasting the look.

namespace {

constexpr int kLookSteps = 10;
// How long the runner, come to a gem, must be expected to stay untouched
// from there for the gem to be taken (longer than the look at a move: a gem
// at a dead end is worth nothing when the guards close its way out).
constexpr int kEscapeSteps = 12;
// A guard in a hole, in runner steps (three seconds there and climbing out).
constexpr double kPitSteps = 11.0;
// A dig keeps the runner standing this long, in runner steps.
constexpr double kDigSteps = 1.5;
constexpr int kLookNodes = 40000;
constexpr unsigned char kNoWay = 255;

struct Chaser {
  int cell;
  double next;    // the runner-step time of its next move
  int aim = -1;   // the move under way heads for this cell, -1 none
  bool shortest = false;  // along any shortest way, not the route search
};

struct ChaseModel {
  CMerrivaneLevel* board = nullptr;
  double ratio = 1.0;
  std::vector<std::vector<Edge>> runner;  // the runner's moves by cell
  std::vector<std::vector<int>> chaser;   // a guard's next cells by cell
  // Steps from a cell to a target cell for a guard: way[target][from].
  std::vector<std::vector<unsigned char>> way;
  std::vector<bool> hide;  // free hide spots
  std::vector<bool> pit;   // open holes
  int nodes = 0;
  // Aim's answers by guard cell and runner cell, kUnknown until asked.
  static constexpr int kUnknown = -2;
  std::vector<int> aims;
  // A hole the runner is taken to dig: a guard coming into digTop falls
  // into digHole; the runner keeps off digTop.
  int digTop = -1;
  int digHole = -1;
  // The runner is taken to stay in the cell it leaves this much longer
  // than half a step (a guard's timing is known only so well).
  double blur = 0.0;

  void Build(CMerrivaneLevel* b) {
    board = b;
    ratio = EnemyRatio(gWorld.runner);
    runner.assign(size_t(kBoardCells), {});
    chaser.assign(size_t(kBoardCells), {});
    hide.assign(size_t(kBoardCells), false);
    pit.assign(size_t(kBoardCells), false);
    aims.assign(size_t(kBoardCells) * size_t(kBoardCells), kUnknown);
    std::vector<std::vector<int>> back(static_cast<size_t>(kBoardCells));
    for (int c = 0; c < kBoardCells; c++) {
      runner[size_t(c)] = Moves(b, c, false);
      std::vector<int>& next = chaser[size_t(c)];
      for (const Edge& e : Moves(b, c, false, true)) {
        next.push_back(e.via);
        if (e.to != e.via) next.push_back(e.to);
      }
      if (b->GetFlags(c) & CELL_OPEN_HOLE) {
        const int above = Neighbour(b, c, kUp);
        if (above >= 0) next.push_back(above);
      }
      for (int n : next) back[size_t(n)].push_back(c);
      hide[size_t(c)] = IsPlainHideSpot(b, c);
      pit[size_t(c)] = (b->GetFlags(c) & CELL_OPEN_HOLE) && !(b->GetFlags(c) & CELL_ENEMY);
    }
    way.assign(size_t(kBoardCells), std::vector<unsigned char>(size_t(kBoardCells), kNoWay));
    std::vector<int> queue(static_cast<size_t>(kBoardCells));
    for (int t = 0; t < kBoardCells; t++) {
      std::vector<unsigned char>& d = way[size_t(t)];
      size_t head = 0, tail = 0;
      d[size_t(t)] = 0;
      queue[tail++] = t;
      while (head < tail) {
        const int c = queue[head++];
        for (int p : back[size_t(c)])
          if (d[size_t(p)] == kNoWay) {
            d[size_t(p)] = (unsigned char)std::min(254, d[size_t(c)] + 1);
            queue[tail++] = p;
          }
      }
    }
  }

  // The cell a guard at cell heads for when it decides with the runner at
  // target, as the guard decides it: the first waypoint of the board's path
  // search, the route spot when the way is too long, else a step toward the
  // target's side (the way up or down); itself when it stays.
  int Aim(int cell, int target) {
    int& a = aims[size_t(cell) * size_t(kBoardCells) + size_t(target)];
    if (a == kUnknown) a = GuardAim(cell, target);
    return a;
  }
  int GuardAim(int cell, int target) const {
    if (cell == target) return cell;
    const int row = cell / kBoardCols, col = cell % kBoardCols;
    const int targetRow = target / kBoardCols, targetCol = target % kBoardCols;
    int waypoints[CEnemy::kMaxWaypoints];
    const int n = board->FindPath(col, row, targetCol, targetRow);
    if (n > 0) {
      if (board->GetPathCells(waypoints, CEnemy::kMaxWaypoints)) return waypoints[0];
      POINT centre = {};
      const int spot = board->FindRouteSpot(cell, target);
      const int spotCell = spot >= 0 ? board->GetSpotCell(spot, &centre) : -1;
      if (spotCell >= 0 && spotCell != cell) return spotCell;
    }
    int command;
    const bool left = targetCol < col;
    if (targetRow == row) {
      command = left ? ACTOR_CMD_LEFT : ACTOR_CMD_RIGHT;
    } else if (targetRow < row) {
      command = board->FindWayUp(cell);
    } else {
      command = board->FindWayDown(cell);
      if ((board->GetFlags(cell) & CELL_ROPE) && Neighbour(board, cell, kDown) >= 0)
        command = left ? ACTOR_CMD_LEFT : ACTOR_CMD_RIGHT;
    }
    int d = -1;
    if (command & ACTOR_CMD_UP) d = kUp;
    else if (command & ACTOR_CMD_DOWN) d = kDown;
    else if (command & ACTOR_CMD_RIGHT) d = kRight;
    else if (command & ACTOR_CMD_LEFT) d = kLeft;
    if (d < 0) return cell;
    const POINT c = Centre(board, cell);
    POINT delta = {};
    DWORD flags = 0;
    const int next = Neighbour(board, cell, d);
    if (next < 0 || !board->CanMove(c.x, c.y, cell, d, &delta, &flags, TRUE)) return cell;
    return next;
  }

  // The cell a guard in cell comes to next on its way to aim: down while it
  // falls (into an open hole at most), else along the row or column.
  int NextCell(int cell, int aim) const {
    if (!pit[size_t(cell)] && board->CanFall(cell)) return Neighbour(board, cell, kDown);
    if (aim == cell || aim < 0) return cell;
    const int row = cell / kBoardCols, col = cell % kBoardCols;
    const int aimRow = aim / kBoardCols, aimCol = aim % kBoardCols;
    int d;
    if (aimRow != row) d = aimRow < row ? kUp : kDown;
    else d = aimCol < col ? kLeft : kRight;
    const int n = Neighbour(board, cell, d);
    return n < 0 ? cell : n;
  }

  // The guards moved on until time `until`; whether one touched the
  // runner, who left from `from` at time `since` for `target`. Each guard
  // decides where to head as the game's guards do (Aim) when its last
  // stretch is walked, with the runner where it is then.
  // With via, the runner passes the cells from via down to target (a fall).
  bool Advance(std::vector<Chaser>* guards, int from, int target, double since, double until, int via = -1) {
    const double leaves = since + 0.5 + blur;
    auto onFall = [&](int c) {
      return via >= 0 && via != target && c % kBoardCols == via % kBoardCols && c >= via && c <= target;
    };
    for (Chaser& g : *guards) {
      if (g.shortest) {
        if (AdvanceShortest(&g, from, target, until, leaves, onFall)) return true;
        continue;
      }
      while (g.next <= until) {
        const int runnerAt = g.next < leaves ? from : target;
        if (g.cell == runnerAt || onFall(g.cell)) return true;
        if (pit[size_t(g.cell)] || g.cell == digHole) {
          // Out of the hole at its time: up, and on from there.
          const int above = Neighbour(board, g.cell, kUp);
          if (above < 0) {
            g.next = until + 1.0;
            break;
          }
          g.cell = above;
          g.aim = -1;
          g.next += ratio;
          if (g.cell == runnerAt || onFall(g.cell)) return true;
          continue;
        }
        if (g.aim < 0 || g.aim == g.cell) g.aim = Aim(g.cell, runnerAt);
        const int n = NextCell(g.cell, g.aim);
        if (n == g.cell) {
          // Standing: it decides again a little later.
          g.aim = -1;
          g.next += ratio;
          continue;
        }
        const bool falls = !pit[size_t(g.cell)] && board->CanFall(g.cell);
        g.cell = n;
        if (g.cell == target || (g.cell == from && g.next < leaves) || onFall(g.cell)) return true;
        g.next += falls ? ratio * 0.5 : ratio;
        if (g.cell == digTop) g.cell = digHole;
        if (g.cell == digHole || pit[size_t(g.cell)]) {
          g.aim = -1;
          g.next += kPitSteps;
        }
      }
      if (g.cell == target || onFall(g.cell)) return true;
    }
    return false;
  }

  // A guard taken to come along any shortest way (the bound of what a
  // guard could do, beside what the guards' own route search makes it do).
  template <typename OnFall>
  bool AdvanceShortest(Chaser* chaser1, int from, int target, double until, double leaves, const OnFall& onFall) const {
    Chaser& g = *chaser1;
    while (g.next <= until) {
      // The move under way keeps to where the runner was when it began,
      // along any way as short as the one the bot would take.
      const std::vector<unsigned char>& d = way[size_t(g.aim >= 0 ? g.aim : target)];
      if (g.aim >= 0)
        for (int n : chaser[size_t(g.cell)])
          if (d[size_t(n)] < d[size_t(g.cell)] && (n == target || onFall(n) || (n == from && g.next < leaves)))
            return true;
      g.aim = -1;
      int best = g.cell;
      for (int n : chaser[size_t(g.cell)])
        if (d[size_t(n)] < d[size_t(best)]) best = n;
      if (best == g.cell) {
        g.next = until + 1.0;
        break;
      }
      g.cell = best;
      if (g.cell == target || (g.cell == from && g.next < leaves) || onFall(g.cell)) return true;
      g.next += ratio;
      if (g.cell == digTop) g.cell = digHole;
      if (g.cell == digHole || pit[size_t(g.cell)]) g.next += kPitSteps;
    }
    return g.cell == target || onFall(g.cell);
  }

  int Nearest(const std::vector<Chaser>& guards, int cell) const {
    int n = kNoWay;
    for (const Chaser& g : guards) n = std::min(n, int(way[size_t(cell)][size_t(g.cell)]));
    return n;
  }

  // The best score of the runner at cell at time t, looking on to time
  // end: the time untouched x 100, at the end the lead kept (or a hide
  // spot reached).
  double Search(int cell, int previous, double t, double end, const std::vector<Chaser>& guards) {
    if (t >= end || nodes >= kLookNodes) return end * 100.0 + std::min(Nearest(guards, cell) * ratio, 30.0);
    if (hide[size_t(cell)]) return end * 100.0 + 40.0;
    nodes++;
    double best = -1;
    for (const Edge& e : runner[size_t(cell)]) {
      if (e.to == previous || e.to == digTop || e.via == digTop) continue;
      std::vector<Chaser> next = guards;
      const double arrive = t + e.steps;
      double score;
      if (Advance(&next, cell, e.to, t, arrive, e.via))
        score = arrive * 100.0;
      else
        score = Search(e.to, cell, arrive, end, next);
      best = std::max(best, score);
    }
    if (best < 0) {
      // No way on but back: standing, looked at one step later.
      std::vector<Chaser> next = guards;
      if (Advance(&next, cell, cell, t, t + 1)) return (t + 1) * 100.0;
      return Search(cell, -1, t + 1, end, next);
    }
    return best;
  }
};

// The guards as the board shows them: half a move done each, to be safe;
// one in a hole sits a while first; while some are still to come (at the
// start, or one that died), one may step out of any gate after a delay.
std::vector<Chaser> Guards(CMerrivaneLevel* board, double ratio, DWORD vanishedAt, int runnerCell) {
  std::vector<Chaser> guards;
  int onBoard = 0;
  for (int i = 0; i < kBoardCells; i++) {
    const DWORD f = board->GetFlags(i);
    if (!(f & CELL_ENEMY)) continue;
    onBoard++;
    // The stretch it walks now: the first waypoint of its last decision.
    int aim = -1;
    for (CEnemy* e : gWorld.enemies) {
      if (!e || !e->IsAlive() || e->GetCell() != i || e->IsFalling()) continue;
      const int w = e->GetWaypoints()[0];
      if (w >= 0 && w != i && (w / kBoardCols == i / kBoardCols || w % kBoardCols == i % kBoardCols)) aim = w;
    }
    guards.push_back(Chaser{i, (f & CELL_OPEN_HOLE) ? 6.0 : ratio * 0.5, (f & CELL_OPEN_HOLE) ? -1 : aim});
    // And the same guard along any shortest way: the route search's answer
    // changes with a cell's difference in where the runner is, and a guess
    // a cell late is a runner cornered.
    guards.push_back(Chaser{i, (f & CELL_OPEN_HOLE) ? 6.0 : ratio * 0.5, (f & CELL_OPEN_HOLE) ? -1 : runnerCell, true});
  }
  if (onBoard < board->GetEnemiesPlaced()) {
    double delay = 1.0;
    if (vanishedAt) {
      const DWORD gone = vt::headless::Now() - vanishedAt;
      const double cellMs = gWorld.runner && gWorld.runner->GetStepMs() ? gWorld.runner->GetStepMs() * 4.0 : 290.0;
      if (gone < kRespawnGuessMs) delay += (kRespawnGuessMs - gone) / cellMs;
    }
    for (int i = 0; i < kBoardCells; i++)
      if (board->GetFlags(i) & CELL_SPAWN_POINT) guards.push_back(Chaser{i, delay, -1});
  }
  return guards;
}

}  // namespace


// The cells the runner reaches from cell, starting at step start, before
// any chaser can: their steps, and the first action toward each.
// With from, the cell each is come to from.
void SafeSearch(CMerrivaneLevel* board, int cell, int start, const std::vector<int>& enemy, double margin, bool digs,
                std::vector<int>* dist, std::vector<Action>* first, const std::vector<bool>* stopAt, int* found,
                std::vector<int>* from = nullptr, std::vector<int>* viaOf = nullptr) {
  const double ratio = EnemyRatio(gWorld.runner);
  dist->assign(size_t(kBoardCells), kFar);
  first->assign(size_t(kBoardCells), Action::None);
  if (from) from->assign(size_t(kBoardCells), -1);
  if (viaOf) viaOf->assign(size_t(kBoardCells), -1);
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
        if (from) (*from)[size_t(e.to)] = c;
        if (viaOf) (*viaOf)[size_t(e.to)] = e.via;
        q.push({nd, e.to});
      }
      // A target passed in a fall (a gem in mid-air) is reached too.
      if (stopAt && e.via != e.to)
        for (int k = e.via; k >= 0 && k < e.to; k = Neighbour(board, k, kDown)) {
          if (!(*stopAt)[size_t(k)] || nd >= (*dist)[size_t(k)]) continue;
          (*dist)[size_t(k)] = nd;
          (*first)[size_t(k)] = c == cell ? e.action : (*first)[size_t(c)];
          if (from) (*from)[size_t(k)] = c;
          if (viaOf) (*viaOf)[size_t(k)] = e.via;
          q.push({nd, k});
        }
    }
  }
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

bool Bot::TrapChaser(CMerrivaneLevel* board, int cell, const std::vector<int>& enemy, Action* dig) {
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
        if (k >= kTrapNearest && !(f & CELL_OPEN_HOLE) && enemy[size_t(cell)] <= k + 1) {
          *dig = side == kRight ? Action::DigRight : Action::DigLeft;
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

namespace {

// The first action of a way to the nearest target that the guards, as the
// chase expects them, neither cut nor leave the runner cornered at its end;
// None when none of the nearest few is.
// Without escape the runner need not get away from the target (a hide
// spot).
Action PlanTo(CMerrivaneLevel* board, ChaseModel* chase, const std::vector<Chaser>& guards, int cell,
              const std::vector<int>& enemy, const std::vector<bool>& target, double margin, int* goal,
              bool escape = true) {
  std::vector<bool> left = target;
  for (int tries = 0; tries < 8; tries++) {
    std::vector<int> dist, from, viaOf;
    std::vector<Action> first;
    int found = -1;
    SafeSearch(board, cell, 0, enemy, margin, true, &dist, &first, &left, &found, &from, &viaOf);
    if (found < 0) return Action::None;
    left[size_t(found)] = false;
    // The way walked with the guards coming on.
    std::vector<int> way;
    for (int c = found; c != cell && c >= 0; c = from[size_t(c)]) way.push_back(c);
    std::reverse(way.begin(), way.end());
    std::vector<Chaser> coming = guards;
    int at = cell;
    bool caught = false;
    for (int c : way) {
      if (chase->Advance(&coming, at, c, dist[size_t(at)] == kFar ? 0 : dist[size_t(at)], dist[size_t(c)],
                         viaOf[size_t(c)])) {
        caught = true;
        break;
      }
      at = c;
    }
    if (caught) continue;
    // The exit ends the level: nothing to get away from there.
    const bool exit = (board->GetFlags(found) & CELL_EXIT) != 0 || !escape;
    chase->nodes = 0;
    const double t = dist[size_t(found)];
    const int before = way.size() > 1 ? way[way.size() - 2] : cell;
    if (!exit && chase->Search(found, before, t, t + kEscapeSteps, coming) < (t + kEscapeSteps) * 100.0) continue;
    if (goal) *goal = found;
    return first[size_t(found)];
  }
  return Action::None;
}

// The move (or standing) the guards are expected to let alone longest,
// on a tie the one with the most cells left the runner's own; *score: the
// steps untouched x 100 and the lead kept.
Action Flee(CMerrivaneLevel* board, ChaseModel* chase, const std::vector<Chaser>& guards, int cell,
            const std::vector<int>& enemy, double* score) {
  Action best = Action::None;
  double bestScore = -1;
  int bestRoom = -1;
  auto consider = [&](Action a, double sc, int to, int steps) {
    const int room = SafeRoom(board, to, steps, enemy);
    if (sc > bestScore + 0.01 || (sc > bestScore - 0.01 && room > bestRoom)) {
      bestScore = sc;
      bestRoom = room;
      best = a;
    }
  };
  for (const Edge& e : chase->runner[size_t(cell)]) {
    std::vector<Chaser> next = guards;
    chase->nodes = 0;
    const double sc = chase->Advance(&next, cell, e.to, 0, e.steps, e.via) ? e.steps * 100.0
                                                                    : chase->Search(e.to, cell, e.steps, kLookSteps, next);
    consider(e.action, sc, e.to, e.steps);
  }
  std::vector<Chaser> next = guards;
  chase->nodes = 0;
  const double stand = chase->Advance(&next, cell, cell, 0, 1) ? 100.0 : chase->Search(cell, -1, 1, kLookSteps, next);
  consider(Action::None, stand - 1.0, cell, 1);
  // A hole dug beside, for a guard coming that way.
  for (int side : {kRight, kLeft}) {
    int hole = -1;
    if (!board->CanDig(cell, side, &hole)) continue;
    chase->digTop = Neighbour(board, cell, side);
    chase->digHole = hole;
    std::vector<Chaser> after = guards;
    chase->nodes = 0;
    const double sc = chase->Advance(&after, cell, cell, 0, kDigSteps)
                          ? kDigSteps * 100.0
                          : chase->Search(cell, -1, kDigSteps, kLookSteps, after);
    chase->digTop = chase->digHole = -1;
    consider(side == kRight ? Action::DigRight : Action::DigLeft, sc - 2.0, cell, 2);
  }
  if (score) *score = bestScore;
  return best;
}

// ---- the check: the runner's moves looked ahead ----
//
// The runner's sequences of moves from where it stands, tried in the order
// of the time they take: every move is walked with the guards stepping on as
// the chase expects them (each to the waypoint of the board's route search
// for where the runner is then, and the same guard along a shortest way as
// the bound the plans use too), and a sequence a guard touches ends there.
// A sequence that outlasts the look is as good as the target it took (the
// sooner the better, and only when it stayed untouched kEscapeSteps on from
// it), else as the steps it came nearer a target, then as the slack it
// leaves: how long the guards, walking on, take to come to its end cell.
// One that leaves less than kPlanSlackSteps there counts below every one
// that leaves that much. A hole dug beside for a guard coming along the
// floor, a hole dug to drop through and standing are moves too. The plans
// below choose as before; their choice gives way to the best sequence only
// when the look expects a guard on it within kCheckSoonSteps.

constexpr double kPlanSteps = 10.0;
constexpr double kPlanSlackSteps = 4.0;
// The plans' choice is looked ahead with the runner taken to stay this much
// longer in each cell it leaves, and given up when a guard is expected to
// touch it within this many steps.
constexpr double kCheckBlur = 0.3;
constexpr double kCheckSoonSteps = 3.0;
// A hole open longer than this when the bot decides may refill before the
// runner has fallen through it (they refill kOpenMs after they open).
constexpr DWORD kHoleSafeMs = CHole::kOpenMs - 2000;
constexpr int kPlanStates = 8000;
// The scores' ranks: caught, a thin slack at the end, a sound sequence.
constexpr double kThinRank = 1e6;
constexpr double kSoundRank = 2e6;
// What a sequence's worth loses for each step it ends farther from the
// targets, and how much of that a sound one may lose (a step, with the
// time the look took).
constexpr double kStepWorth = 1000.0;
constexpr double kGroundGiven = 2.0 * kStepWorth;

struct PlanMove {
  Action action;
  int to;
  double steps;
  int via;
  int digTop = -1;  // a hole dug beside: the cell a guard falls from
  int digHole = -1;
};

struct PlanResult {
  Action action = Action::None;
  double score = -1;
  int end = -1;
  // Outlasting the look with the slack, and ending at most a step farther
  // from the targets (a sequence that loses ground scores below its rank).
  bool sound() const { return score >= kSoundRank - kGroundGiven; }
  // Outlasting the look, and ending no farther from the targets.
  bool survives() const { return score >= kThinRank; }
};

// The best of the options, and the best with a given first action.
PlanResult Best(const std::vector<PlanResult>& options) {
  PlanResult r;
  for (const PlanResult& o : options)
    if (o.score > r.score) r = o;
  return r;
}
PlanResult With(const std::vector<PlanResult>& options, Action a) {
  PlanResult r;
  for (const PlanResult& o : options)
    if (o.action == a && o.score > r.score) r = o;
  return r;
}

class LookAhead {
 public:
  // closing: the holes that may refill before the runner is through them.
  LookAhead(CMerrivaneLevel* b, ChaseModel* c, const std::vector<bool>& t, const std::vector<bool>& closing)
      : board(b), chase(c), target(t), closing(closing) {
    exitTarget = false;
    for (int i = 0; i < kBoardCells; i++)
      if (target[size_t(i)] && (board->GetFlags(i) & CELL_EXIT)) exitTarget = true;
    Distances();
  }

  std::vector<PlanResult> Options(int cell, const std::vector<Chaser>& guards) {
    std::vector<PlanMove> moves;
    for (const Edge& e : Moves(board, cell, true))
      if (!Deadly(e)) moves.push_back(PlanMove{e.action, e.to, double(e.steps), e.via});
    moves.push_back(PlanMove{Action::None, cell, 1.0, cell});
    for (int side : {kRight, kLeft}) {
      int hole = -1;
      if (!board->CanDig(cell, side, &hole)) continue;
      moves.push_back(PlanMove{side == kRight ? Action::DigRight : Action::DigLeft, cell, kDigSteps, cell,
                               Neighbour(board, cell, side), hole});
    }
    best.assign(moves.size(), -1.0);
    ends.assign(moves.size(), -1);
    seen.clear();
    states = 0;
    const int start = togo[size_t(cell)];
    using Item = std::pair<double, size_t>;
    std::priority_queue<Item, std::vector<Item>, std::greater<Item>> queue;
    pool.clear();
    for (size_t i = 0; i < moves.size(); i++) {
      const PlanMove& m = moves[i];
      Use(m);
      std::vector<Chaser> next = guards;
      if (chase->Advance(&next, cell, m.to, 0, m.steps, m.via)) {
        Score(i, m.steps * 100.0, m.to);
      } else {
        State s{m.to, cell, m.steps, std::move(next), i, -1.0};
        if (Takes(m.to, m.via)) s.taken = m.steps;
        if (s.taken >= 0 && exitTarget) Score(i, kSoundRank * 2 - m.steps, m.to);
        else {
          pool.push_back(std::move(s));
          queue.push({m.steps, pool.size() - 1});
        }
      }
    }
    while (!queue.empty()) {
      const size_t at = queue.top().second;
      queue.pop();
      const State s = pool[at];
      const PlanMove& root = moves[s.first];
      Use(root);
      const double end = s.taken >= 0 ? s.taken + kEscapeSteps : kPlanSteps;
      if (s.t >= end || states >= kPlanStates) {
        Score(s.first, Leaf(s, start, end), s.cell);
        continue;
      }
      states++;
      auto step = [&](int to, int via, double steps) {
        std::vector<Chaser> next = s.guards;
        const double arrive = s.t + steps;
        if (chase->Advance(&next, s.cell, to, s.t, arrive, via)) {
          Score(s.first, arrive * 100.0, to);
          return;
        }
        State n{to, s.cell, arrive, std::move(next), s.first, s.taken};
        if (n.taken < 0 && Takes(to, via)) {
          n.taken = arrive;
          if (exitTarget) {
            Score(s.first, kSoundRank * 2 - arrive, to);
            return;
          }
        }
        const long long key = (static_cast<long long>(s.first) * kBoardCells + to) * 1000 + (long long)(arrive * 2) +
                              (n.taken >= 0 ? 500 : 0);
        if (!seen.insert(key).second) return;
        pool.push_back(std::move(n));
        queue.push({arrive, pool.size() - 1});
      };
      for (const Edge& e : chase->runner[size_t(s.cell)]) {
        if (e.to == s.previous || e.to == root.digTop || e.via == root.digTop) continue;
        step(e.to, e.via, e.steps);
      }
      // Standing a step, to let a guard pass or because no way is left.
      step(s.cell, s.cell, 1.0);
    }
    Use(PlanMove{});
    std::vector<PlanResult> out;
    for (size_t i = 0; i < moves.size(); i++) out.push_back(PlanResult{moves[i].action, best[i], ends[i]});
    return out;
  }

 private:
  struct State {
    int cell;
    int previous;
    double t;
    std::vector<Chaser> guards;
    size_t first;
    double taken;  // when a target was taken, -1 not yet
  };

  // The runner's steps from every cell to the nearest target, the guards
  // left out.
  void Distances() {
    togo.assign(size_t(kBoardCells), kFar);
    std::vector<std::vector<std::pair<int, int>>> back(static_cast<size_t>(kBoardCells));
    using Item = std::pair<int, int>;
    std::priority_queue<Item, std::vector<Item>, std::greater<Item>> queue;
    for (int c = 0; c < kBoardCells; c++) {
      if (target[size_t(c)]) {
        togo[size_t(c)] = 0;
        queue.push({0, c});
      }
      for (const Edge& e : chase->runner[size_t(c)]) {
        back[size_t(e.to)].push_back({c, e.steps});
        if (Takes(e.to, e.via) && !target[size_t(e.to)]) {
          // A target passed in the fall: reached on the way.
          if (e.steps < togo[size_t(c)]) {
            togo[size_t(c)] = e.steps;
            queue.push({e.steps, c});
          }
        }
      }
    }
    while (!queue.empty()) {
      auto [d, c] = queue.top();
      queue.pop();
      if (d > togo[size_t(c)]) continue;
      for (auto [p, steps] : back[size_t(c)])
        if (d + steps < togo[size_t(p)]) {
          togo[size_t(p)] = d + steps;
          queue.push({d + steps, p});
        }
    }
  }

  // A first move that ends on a guard's head (it walks off, the runner
  // falls onto it) or falls through a hole that may refill meanwhile.
  bool Deadly(const Edge& e) const { return RestsOnGuard(board, e.to) || FallsThrough(board, e, closing); }

  // Whether a move that comes to to (falling from via) takes a target.
  bool Takes(int to, int via) const {
    if (target[size_t(to)]) return true;
    if (via < 0 || via == to) return false;
    for (int k = via; k >= 0 && k < to; k = Neighbour(board, k, kDown))
      if (target[size_t(k)]) return true;
    return false;
  }

  // The chase's hole for the sequences after a dig beside.
  void Use(const PlanMove& m) {
    chase->digTop = m.digTop;
    chase->digHole = m.digHole;
  }

  // A sequence that outlasted the look: its rank by the slack it leaves,
  // then the target taken or the steps come nearer one, then the slack.
  double Leaf(const State& s, int start, double end) {
    std::vector<Chaser> next = s.guards;
    double slack = 0;
    while (slack < kPlanSlackSteps && !chase->Advance(&next, s.cell, s.cell, end + slack, end + slack + 1)) slack += 1;
    const int left = togo[size_t(s.cell)];
    double worth;
    if (s.taken >= 0) worth = 100000.0 - s.taken * 1000.0;
    else worth = left >= kFar ? -50000.0 : (start - left) * kStepWorth - s.t * 10.0;
    return (slack >= kPlanSlackSteps ? kSoundRank : kThinRank) + worth + slack;
  }

  void Score(size_t first, double score, int end) {
    if (score > best[first]) {
      best[first] = score;
      ends[first] = end;
    }
  }

  CMerrivaneLevel* board;
  ChaseModel* chase;
  const std::vector<bool>& target;
  const std::vector<bool>& closing;
  bool exitTarget = false;
  std::vector<int> togo;
  std::vector<double> best;
  std::vector<int> ends;
  std::vector<State> pool;
  std::unordered_set<long long> seen;
  int states = 0;
};

// The plans as they choose, before the look ahead checks the choice: the
// nearest target by a way that leaves the widest margin, a bolder way, a
// hide spot, else the move the guards let alone longest.
Action Choose(CMerrivaneLevel* board, ChaseModel* chasep, const std::vector<Chaser>& guards, int cell,
              const std::vector<int>& enemy, const std::vector<bool>& target, bool any, std::string* notep) {
  std::string& note = *notep;
  ChaseModel& chase = *chasep;
  int goal = -1;
  for (double margin : {2.0, 1.5, 0.0}) {
    if (!any) break;
    const Action a = PlanTo(board, &chase, guards, cell, enemy, target, margin, &goal);
    if (a != Action::None) {
      note = "to " + std::to_string(goal) + " margin " + std::to_string(margin) + " move " + std::to_string(int(a));
      return a;
    }
  }
  // Still none: a way the guards do not cut, even if the runner may be
  // cornered at its end (better than standing until the clock runs out).
  if (any) {
    const Action a = PlanTo(board, &chase, guards, cell, enemy, target, 0.0, &goal, false);
    if (a != Action::None) {
      note = "bold to " + std::to_string(goal) + " move " + std::to_string(int(a));
      return a;
    }
  }
  // No way to a target: hiding, where the guards go home meanwhile, on any
  // free spot the runner stands in (one that may refuse too: better than
  // being chased on with no way to a gem).
  double score = 0;
  const Action away = Flee(board, &chase, guards, cell, enemy, &score);
  if (board->CanHide(cell)) {
    note = "hide " + std::to_string(cell);
    return Action::Hide;
  }
  std::vector<bool> spots(size_t(kBoardCells), false);
  bool anySpot = false;
  for (int i = 0; i < kBoardCells; i++)
    if (IsPlainHideSpot(board, i)) spots[size_t(i)] = anySpot = true;
  if (anySpot) {
    const Action a = PlanTo(board, &chase, guards, cell, enemy, spots, 0.0, &goal, false);
    if (a != Action::None) {
      note = "to hide " + std::to_string(goal) + " move " + std::to_string(int(a));
      return a;
    }
  }
  note = "away from " + std::to_string(cell) + " score " + std::to_string(int(score)) + " move " +
         std::to_string(int(away));
  return away;
}

}  // namespace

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
  ChaseModel chase;
  chase.Build(board);
  const std::vector<Chaser> guards = Guards(board, chase.ratio, vanishedAt, cell);
  std::vector<bool> target(size_t(kBoardCells), false);
  bool any = false;
  if (board->GetItemsLeft() > 0) {
    for (int i = 0; i < kBoardCells; i++)
      if (board->GetFlags(i) & CELL_ITEM) target[size_t(i)] = any = true;
  } else {
    for (int i = 0; i < kBoardCols; i++)
      if (board->GetFlags(i) & CELL_EXIT) target[size_t(i)] = any = true;
  }
  Action a = Action::None;
  if (!TrapChaser(board, cell, enemy, &a)) a = Choose(board, &chase, guards, cell, enemy, target, any, &note);
  if (a == Action::Hide) {
    Hold(a);
    return;
  }
  // The choice looked ahead once more, the runner taken to stay a little
  // longer in every cell it leaves: a first move a guard is expected to
  // touch soon gives way to the best sequence that outlasts the look.
  std::vector<bool> closing(size_t(kBoardCells), false);
  for (int i = 0; i < kBoardCells && size_t(i) < holeOpened.size(); i++)
    closing[size_t(i)] = holeOpened[size_t(i)] && vt::headless::Now() - holeOpened[size_t(i)] > kHoleSafeMs;
  chase.blur = kCheckBlur;
  LookAhead plan(board, &chase, target, closing);
  const std::vector<PlanResult> options = plan.Options(cell, guards);
  chase.blur = 0.0;
  const PlanResult mine = With(options, a);
  const PlanResult best = Best(options);
  // A fall through a hole that may refill on the runner is no way at all:
  // any sequence that outlasts kCheckSoonSteps is better.
  bool doomed = false;
  for (const Edge& e : Moves(board, cell, true)) doomed = doomed || (e.action == a && FallsThrough(board, e, closing));
  if (doomed && best.score > kCheckSoonSteps * 100.0 && best.action != a) {
    note = "not through the hole by " + std::to_string(int(a)) + " (" + note + ") plan to " + std::to_string(best.end) +
           " move " + std::to_string(int(best.action));
    a = best.action;
  } else if (!mine.survives() && mine.score <= kCheckSoonSteps * 100.0 && best.sound() && best.action != a) {
    note = "instead of " + std::to_string(int(a)) + " (" + note + ") plan to " + std::to_string(best.end) + " move " +
           std::to_string(int(best.action));
    a = best.action;
  }
  Hold(a);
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
  // When each open hole was first seen open.
  holeOpened.resize(size_t(kBoardCells), 0);
  for (int i = 0; i < kBoardCells; i++) {
    const bool open = (board->GetFlags(i) & CELL_OPEN_HOLE) != 0;
    if (!open) holeOpened[size_t(i)] = 0;
    else if (!holeOpened[size_t(i)]) holeOpened[size_t(i)] = vt::headless::Now();
  }
  if (onBoard >= board->GetEnemiesPlaced()) vanishedAt = 0;
  seenOnBoard = onBoard;
  if (runner->IsHidden() || runner->IsFalling()) return;
  POINT at = {};
  const int cell = runner->GetWorldPosition(&at);
  if (cell < 0) return;
  const POINT c = Centre(board, cell);
  if (std::abs(at.x - c.x) > 1 || std::abs(at.y - c.y) > 1) return;
  const DWORD now = vt::headless::Now();
  if (cell == decidedAt && now - decidedTime < kRetryMs) return;
  // Still here after a decision: the key is let go and pressed again (a
  // key held while the runner came out of a hide spot is not taken).
  if (cell == decidedAt) Release();
  decidedAt = cell;
  decidedTime = now;
  Decide(cell);

}

}  // namespace merrivane_bot
