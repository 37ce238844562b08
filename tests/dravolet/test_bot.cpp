// The shipped levels played on the real scene, headless, by three
// travellers: a bot that reads the three pools and waits at each kerb for a
// gap wins every level at difficulty 0 from each of ten start times of the
// virtual clock (0 to 9 ms, the generator seeded as the library seeds it at
// that tick count: ten games of their own; its winning time per level is
// printed); an idle one loses each level to the clock; a careless one that
// walks straight up its way, never waiting, is hit on the road before it
// gets home.
//
// The bot sees what a player sees: the traffic, the row walkers and the
// crossing walkers where they are drawn, and the level's cells. It foresees
// the lane objects along their rows (each row's objects run at their speed
// step and come round again at the near side, one path length back) and the
// crossing walkers by their last motion, with a margin that grows with the
// time ahead. It presses the arrow keys as a player would.
#include <gamekit/tile_map.h>
#include <telbor/sprite.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <queue>

#include "bot_cases.h"
#include "crossing_walker.h"
#include "destination_marker.h"
#include "dravolet_level.h"
#include "lane_object.h"
#include "scene_fixture.h"

namespace dravolet_scene_test {
namespace {

constexpr int kShippedLevels = 12;
constexpr DWORD kNever = 0xFFFFFFFF;

bool Has(const std::vector<UINT>& sounds, UINT id) { return std::find(sounds.begin(), sounds.end(), id) != sounds.end(); }

bool Walkable(int code) {
  return (code >= TILE_GROUND && code <= TILE_LANE_LAST) || (code >= TILE_WALKWAY_FIRST && code <= TILE_WALKWAY_COPY_LAST);
}

// The time of one step into a cell of this code.
DWORD StepMs(int code) { return 4 * (code == TILE_GROUND ? CTraveller::kGroundMs : CTraveller::kFastMs); }

RECT Shifted(RECT r, int dx, int dy) { return RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy}; }
RECT Grown(RECT r, int by) { return RECT{r.left - by, r.top - by, r.right + by, r.bottom + by}; }
RECT Union(const RECT& a, const RECT& b) {
  return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}
bool Overlap(const RECT& a, const RECT& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// What turns the drawn boxes into the level picture's terms: the level
// picture's own drawn corner (every sprite of the field scrolls with it).
POINT ViewOffset() {
  CEDrawSprite* bg = gDravolet.level ? gDravolet.level->GetBackground() : nullptr;
  if (!bg) return POINT{0, 0};
  const RECT* b = static_cast<CDrawObj*>(bg)->GetBounds();
  return POINT{-b->left, -b->top};
}

class Bot {
 public:
  // What the bot presses next: an arrow key, or 0 to wait.
  UINT Decide(DWORD now) {
    CTraveller* t = gDravolet.traveller;
    if (!t || !t->IsAlive() || t->IsBusy() || !pTileMap || !gDravolet.level) return 0;
    Look(now);
    const int c0 = t->GetCol(), r0 = t->GetRow();
    // A way across is chosen with room to spare, so that it still holds
    // at the next cells, looked at again there.
    slack = kSlackPx;
    late = kLateMs;
    const std::vector<int> route = Route(c0, r0);
    if (!route.empty()) {
      // Along the route to the first calm cell beyond the rows that move,
      // waiting where and as long as it takes for the gaps; on a calm row
      // also a cell or two along it first, then straight up, when that
      // gets across sooner.
      std::vector<std::vector<int>> chains(1);
      for (int cell : route) {
        chains[0].push_back(cell);
        if (Door(cell) || !Moving(cell / cols)) break;
      }
      if (!Moving(r0) && r0 > 1 && Moving(r0 - 1))
        for (int dc : {-1, 1, -2, 2}) AddStraight(&chains, c0, r0, dc, -1);
      int best = -1, bestSlot = INT_MAX, bestFirst = 0;
      for (size_t i = 0; i < chains.size(); i++) {
        int first = 0;
        const int slot = Search(chains[i], &first);
        if (slot >= 0 && slot < bestSlot) {
          best = int(i);
          bestSlot = slot;
          bestFirst = first;
        }
        // Caught on a row that moves with no way on: with no room to
        // spare, then along it and up, or back down, whichever gets off it
        // first.
        if (i + 1 == chains.size() && best < 0 && Moving(r0) && slack > 0) {
          slack = 0;
          late = 0;
          i = size_t(-1);
        } else if (i + 1 == chains.size() && best < 0 && Moving(r0) && chains.size() < 20) {
          for (int dir : {-1, 1})
            for (int dc : {0, -1, 1, -2, 2}) AddStraight(&chains, c0, r0, dc, dir);
        }
      }
      if (best >= 0) return bestFirst < 0 ? 0 : KeyTo(chains[size_t(best)][0]);
    }
    // Caught on the road: any way off it, in any direction, waiting where
    // it may.
    if (Moving(r0)) {
      slack = 0;
      late = 0;
      int cell = -1;
      if (Escape(&cell)) return cell < 0 ? 0 : KeyTo(cell);
    }
    // No way through in sight: wait here, or step aside, whichever is safe
    // (or safe the longest).
    struct Plan {
      std::vector<int> cells;  // cell indices walked into, in order
      DWORD hold;              // then stood on for this long
    };
    std::vector<Plan> plans;
    plans.push_back(Plan{{}, kWaitMs});
    const int sides[4][2] = {{-1, 0}, {1, 0}, {0, 1}, {0, -1}};
    for (const auto& s : sides) {
      const int c = c0 + s[0], r = r0 + s[1];
      if (c >= 0 && c < cols && r >= 1 && r < rows && Walkable(Code(c, r))) plans.push_back(Plan{{r * cols + c}, kWaitMs});
    }
    // The first safe plan in that order; else the one hit latest.
    size_t best = 0;
    DWORD latest = 0;
    for (size_t i = 0; i < plans.size(); i++) {
      const DWORD hit = FirstHit(plans[i].cells, plans[i].hold);
      if (hit == kNever) {
        best = i;
        break;
      }
      if (hit > latest) {
        latest = hit;
        best = i;
      }
    }
    const Plan& p = plans[best];
    return p.cells.empty() ? 0 : KeyTo(p.cells[0]);
  }

  // The careless traveller's key: the first step of the quickest way to
  // the door, looking at nothing that moves; 0 while it walks.
  UINT Blind(DWORD now) {
    CTraveller* t = gDravolet.traveller;
    if (!t || !t->IsAlive() || t->IsBusy() || !pTileMap || !gDravolet.level) return 0;
    Look(now);
    moving.assign(moving.size(), false);
    const std::vector<int> route = Route(t->GetCol(), t->GetRow());
    return route.empty() ? 0 : KeyTo(route[0]);
  }

  // The crossing walkers' positions, sampled between decisions for their motion.
  void Watch(DWORD now) {
    const POINT off = ViewOffset();
    if (TObjectPool<CCrossingWalker>* pool = gDravolet.crossingWalkers) {
      for (UINT i = 0; i < pool->GetUsedCount(); i++) {
        CCrossingWalker* w = pool->GetUsed(i);
        if (!w) continue;
        Track& k = tracks[w];
        const RECT b = Shifted(*static_cast<CDrawObj*>(w)->GetBounds(), off.x, off.y);
        if (k.t != 0 && now - k.t >= 40) {
          k.vx = double(b.left - k.box.left) / double(now - k.t);
          k.vy = double(b.top - k.box.top) / double(now - k.t);
        }
        if (k.t == 0 || now - k.t >= 40) {
          k.box = b;
          k.t = now;
        }
      }
    }
  }

 private:
  static constexpr DWORD kHoldMs = 300;   // stood on the calm cell a plan ends on
  static constexpr DWORD kWaitMs = 400;   // a wait looks this far ahead
  static constexpr DWORD kLatencyMs = 15; // from the key to the walk's start
  static constexpr DWORD kSampleMs = 20;
  static constexpr int kSlackPx = 4;
  static constexpr DWORD kWaitRoomMs = 300;
  static constexpr DWORD kLateMs = 25;
  static constexpr DWORD kSlotMs = 40;        // the waits of a search
  static constexpr DWORD kHorizonMs = 4000;   // how far ahead it searches
  static constexpr DWORD kWalkerAheadMs = 1200;

  struct Track {
    DWORD t = 0;
    RECT box{};
    double vx = 0, vy = 0;
  };
  struct Lane {
    RECT box;    // in world terms, now
    int pos;     // its position's x, world terms
    int row;
    int step;    // pixels per move step, signed
    int end;     // world x where the object comes round, one length back
    int length;
  };

  int Code(int c, int r) const { return tiles[r * cols + c]; }
  bool Door(int cell) const { return cell / cols == 0 && cell % cols == door; }
  bool Moving(int row) const { return row >= 0 && row < int(moving.size()) && moving[size_t(row)]; }

  // Reads the level and the pools.
  void Look(DWORD now) {
    this->now = now;
    cols = pTileMap->width;
    rows = pTileMap->height;
    int count = 0;
    const BYTE* codes = gDravolet.level->GetTiles(&count);
    tiles.assign(codes, codes + count);
    tw = pTileMap->tileWidth;
    th = pTileMap->tileHeight;
    door = -1;
    CTraveller* t = gDravolet.traveller;
    for (int c = 0; c < cols; c++) {
      MAPCELL* cell = GetMapCell(c, 0);
      if (cell && cell->tile && cell->tile == gDravolet.markers[t->GetIndex()]->GetTile()) door = c;
    }
    const POINT off = ViewOffset();
    self = Shifted(*static_cast<CDrawObj*>(t)->GetBounds(), off.x, off.y);
    self = Grown(self, -tw / 5 + 1);  // the contact test's box, and a pixel more
    live.clear();
    if (TObjectPool<CCrossingWalker>* pool = gDravolet.crossingWalkers) {
      for (UINT i = 0; i < pool->GetUsedCount(); i++) {
        CCrossingWalker* w = pool->GetUsed(i);
        const auto k = tracks.find(w);
        if (w && k != tracks.end() && static_cast<CDrawObj*>(w)->IsVisible()) live.push_back(&k->second);
      }
    }
    lanes.clear();
    moving.assign(size_t(rows), false);
    for (TObjectPool<CLaneObject>* pool : {gDravolet.laneTraffic, gDravolet.rowWalkers}) {
      if (!pool) continue;
      for (UINT i = 0; i < pool->GetUsedCount(); i++) {
        CLaneObject* o = pool->GetUsed(i);
        if (!o || o->GetRow() < 0 || o->GetRow() >= rows) continue;
        const int v = o->GetSpeedStep() >= 0 && o->GetSpeedStep() < kSpeedSteps ? gDravolet.speeds[o->GetSpeedStep()] : 0;
        const int end = int(o->GetEnd().x) + off.x;
        const int sign = o->GetDirection() == 1 ? -1 : 1;
        lanes.push_back(Lane{Shifted(*static_cast<CDrawObj*>(o)->GetBounds(), off.x, off.y),
                             static_cast<CDrawObj*>(o)->GetPosition()->x + off.x, o->GetRow(), sign * v, end,
                             o->GetLength()});
        moving[size_t(o->GetRow())] = true;
      }
    }
    // By the rows they are drawn on (an object placed while the view
    // scrolls may stand off its own row).
    byRow.assign(size_t(rows), {});
    for (const Lane& o : lanes)
      for (int r = std::max(0, int(o.box.top) / th); r <= std::min(rows - 1, int(o.box.bottom - 1) / th); r++)
        byRow[size_t(r)].push_back(o);
  }

  // The cheapest way to the door: steps cost their time, three times more
  // on rows that move, lengthwise there eight times.
  std::vector<int> Route(int c0, int r0) const {
    if (door < 0) return {};
    const int n = cols * rows, start = r0 * cols + c0, goal = door;
    std::vector<long> cost(size_t(n), LONG_MAX);
    std::vector<int> from(size_t(n), -1);
    using Item = std::pair<long, int>;
    std::priority_queue<Item, std::vector<Item>, std::greater<Item>> open;
    cost[size_t(start)] = 0;
    open.push({0, start});
    while (!open.empty()) {
      const auto [k, cell] = open.top();
      open.pop();
      if (k != cost[size_t(cell)] || cell == goal) continue;
      const int c = cell % cols, r = cell / cols;
      const int dc[4] = {0, 1, 0, -1}, dr[4] = {-1, 0, 1, 0};
      for (int d = 0; d < 4; d++) {
        const int nc = c + dc[d], nr = r + dr[d], next = nr * cols + nc;
        if (nc < 0 || nr < 0 || nc >= cols || nr >= rows) continue;
        if (next != goal && (nr == 0 || !Walkable(tiles[size_t(next)]))) continue;
        long step = long(StepMs(next == goal ? int(TILE_WALKWAY_FIRST) : int(tiles[size_t(next)])));
        if (Moving(nr)) step *= dr[d] == 0 ? 8 : 3;
        if (k + step < cost[size_t(next)]) {
          cost[size_t(next)] = k + step;
          from[size_t(next)] = cell;
          open.push({k + step, next});
        }
      }
    }
    std::vector<int> path;
    if (from[size_t(goal)] < 0) return path;
    for (int cell = goal; cell != start; cell = from[size_t(cell)]) path.push_back(cell);
    std::reverse(path.begin(), path.end());
    return path;
  }

  // The traveller's box on cell (c, r), in world terms.
  RECT SelfAt(int c, int r) const {
    CTraveller* t = gDravolet.traveller;
    return Shifted(self, (c - t->GetCol()) * tw, (r - t->GetRow()) * th);
  }

  // dc cells along row r0 from c0, then straight up (dir -1) or down (1)
  // to the first calm row, when every cell of it may be walked.
  void AddStraight(std::vector<std::vector<int>>* chains, int c0, int r0, int dc, int dir) const {
    std::vector<int> chain;
    const int c = c0 + dc;
    bool ok = c >= 0 && c < cols;
    for (int k = c0; ok && k != c;) {
      k += dc > 0 ? 1 : -1;
      ok = Walkable(Code(k, r0));
      chain.push_back(r0 * cols + k);
    }
    for (int r = r0 + dir; ok && r >= 1 && r < rows; r += dir) {
      ok = Walkable(Code(c, r));
      chain.push_back(r * cols + c);
      if (!Moving(r)) break;
    }
    if (ok && !chain.empty() && !Moving(chain.back() / cols)) chains->push_back(chain);
  }

  UINT KeyTo(int cell) const {
    CTraveller* t = gDravolet.traveller;
    const int c = cell % cols, r = cell / cols;
    return r < t->GetRow() ? VK_UP : r > t->GetRow() ? VK_DOWN : c < t->GetCol() ? VK_LEFT : VK_RIGHT;
  }

  struct Span {
    DWORD t0, t1;
    RECT box;
    int rowA, rowB;
  };
  Span Stand(int cell, DWORD t0, DWORD t1) const {
    return Span{t0, t1, SelfAt(cell % cols, cell / cols), cell / cols, cell / cols};
  }
  // A step from cell to cell starting at t0, in its four frames: in each
  // the traveller is between two of its positions. *t1: its end.
  std::vector<Span> Walk(int from, int to, DWORD t0, DWORD* t1) const {
    const DWORD d = StepMs(Door(to) ? int(TILE_WALKWAY_FIRST) : Code(to % cols, to / cols));
    *t1 = t0 + kLatencyMs + late + d;
    const RECT a = SelfAt(from % cols, from / cols), b = SelfAt(to % cols, to / cols);
    std::vector<Span> out;
    RECT prev = a;
    for (int k = 1; k <= 4; k++) {
      const RECT next = Shifted(a, (b.left - a.left) * k / 4, (b.top - a.top) * k / 4);
      out.push_back(Span{t0 + (k == 1 ? 0 : kLatencyMs + d * DWORD(k - 1) / 4), t0 + kLatencyMs + late + d * DWORD(k) / 4,
                         Union(prev, next), from / cols, to / cols});
      prev = next;
    }
    return out;
  }

  // The earliest way along chain (from the traveller's cell), each step
  // taken at once or after waits of kSlotMs where the traveller stands, that
  // touches nothing and ends on the door or stood on the chain's last cell
  // for kHoldMs: the slot it ends in, -1 when none is found within
  // kHorizonMs. *first: 0 to step now, -1 to wait.
  int Search(const std::vector<int>& chain, int* first) const {
    CTraveller* t = gDravolet.traveller;
    std::vector<int> cells = {t->GetRow() * cols + t->GetCol()};
    cells.insert(cells.end(), chain.begin(), chain.end());
    const int n = int(cells.size()), slots = int(kHorizonMs / kSlotMs);
    // from[i][s]: the slot the traveller came from to reach cell i at slot
    // s (-1: not reached); waited[i][s]: it came by a wait.
    std::vector<std::vector<int>> from(size_t(n), std::vector<int>(size_t(slots + 1), -1));
    std::vector<std::vector<bool>> waited(size_t(n), std::vector<bool>(size_t(slots + 1), false));
    from[0][0] = 0;
    for (int sl = 0; sl <= slots; sl++) {
      for (int i = 0; i < n; i++) {
        if (from[size_t(i)][size_t(sl)] < 0) continue;
        const DWORD at = DWORD(sl) * kSlotMs;
        const int cell = cells[size_t(i)];
        if (i == n - 1) {
          // Off the road the walkers are dodged when they come: only a way
          // chosen from a calm cell must leave room to stand at its end.
          if (!Door(cell) && !Moving(cells[0] / cols) && Hit(Stand(cell, at, at + kHoldMs))) continue;
          // Found: back to the first action.
          bool wait = false;
          for (int ci = i, cs = sl; ci > 0 || cs > 0;) {
            wait = waited[size_t(ci)][size_t(cs)];
            const int ps = from[size_t(ci)][size_t(cs)];
            if (!wait) ci--;
            cs = ps;
          }
          *first = wait ? -1 : 0;
          return sl;
        }
        // A wait on a row that moves only where the traffic leaves room
        // beyond it: a gap it relies on must not be a close shave.
        const DWORD room = Moving(cell / cols) ? kWaitRoomMs : 0;
        if (sl < slots && from[size_t(i)][size_t(sl + 1)] < 0 && !Hit(Stand(cell, at, at + kSlotMs + room))) {
          from[size_t(i)][size_t(sl + 1)] = sl;
          waited[size_t(i)][size_t(sl + 1)] = true;
        }
        DWORD t1 = 0;
        const std::vector<Span> w = Walk(cell, cells[size_t(i + 1)], at, &t1);
        const int s1 = int((t1 + kSlotMs - 1) / kSlotMs);
        if (s1 <= slots && from[size_t(i + 1)][size_t(s1)] < 0 && !Hit(w)) from[size_t(i + 1)][size_t(s1)] = sl;
      }
    }
    return -1;
  }

  // The earliest way from the traveller's cell to a calm cell within a
  // few rows, by steps in the four directions and waits: *first is the
  // cell of its first step, -1 when it starts with a wait. FALSE when none
  // is found within kHorizonMs.
  bool Escape(int* first) const {
    CTraveller* t = gDravolet.traveller;
    const int r0 = t->GetRow(), top = std::max(1, r0 - 5), bottom = std::min(rows - 1, r0 + 5);
    const int span = (bottom - top + 1) * cols, slots = int(kHorizonMs / kSlotMs);
    auto index = [&](int cell, int slot) { return size_t(slot) * size_t(span) + size_t(cell - top * cols); };
    // from: the state it was reached from (-1: not reached); the start is its own.
    std::vector<int> from(size_t(span) * size_t(slots + 1), -1);
    const int start = r0 * cols + t->GetCol();
    from[index(start, 0)] = int(index(start, 0));
    for (int sl = 0; sl <= slots; sl++) {
      for (int cell = top * cols; cell < (bottom + 1) * cols; cell++) {
        const size_t here = index(cell, sl);
        if (from[here] < 0) continue;
        const DWORD at = DWORD(sl) * kSlotMs;
        if (!Moving(cell / cols) || Door(cell)) {
          // Back to the first action.
          size_t k = here, prev = size_t(from[k]);
          while (prev != index(start, 0)) {
            k = prev;
            prev = size_t(from[k]);
          }
          const int c = int(k % size_t(span)) + top * cols;
          *first = c == start ? -1 : c;
          return true;
        }
        if (sl < slots && from[index(cell, sl + 1)] < 0 && !Hit(Stand(cell, at, at + kSlotMs)))
          from[index(cell, sl + 1)] = int(here);
        const int c = cell % cols, r = cell / cols;
        const int dc[4] = {0, 1, 0, -1}, dr[4] = {-1, 0, 1, 0};
        for (int d = 0; d < 4; d++) {
          const int nc = c + dc[d], nr = r + dr[d], next = nr * cols + nc;
          if (nc < 0 || nc >= cols || nr < top || nr > bottom || !(Walkable(Code(nc, nr)) || Door(next))) continue;
          DWORD t1 = 0;
          const std::vector<Span> w = Walk(cell, next, at, &t1);
          const int s1 = int((t1 + kSlotMs - 1) / kSlotMs);
          if (s1 <= slots && from[index(next, s1)] < 0 && !Hit(w)) from[index(next, s1)] = int(here);
        }
      }
    }
    return false;
  }

  bool Hit(const std::vector<Span>& spans) const { return CheckSpans(spans) != kNever; }
  bool Hit(const Span& span) const { return CheckSpan(span) != kNever; }

  // The first time ahead at which the traveller walking into cells, then
  // standing for hold, would touch something; kNever when nothing.
  DWORD FirstHit(const std::vector<int>& cells, DWORD hold) const {
    CTraveller* t = gDravolet.traveller;
    std::vector<Span> spans;
    int c = t->GetCol(), r = t->GetRow();
    DWORD at = 0;
    for (int cell : cells) {
      const int nc = cell % cols, nr = cell / cols;
      DWORD t1 = 0;
      const std::vector<Span> w = Walk(r * cols + c, cell, at, &t1);
      spans.insert(spans.end(), w.begin(), w.end());
      at = t1;
      c = nc;
      r = nr;
      if (Door(cell)) return CheckSpans(spans);
    }
    spans.push_back(Span{at, at + hold + kLatencyMs, SelfAt(c, r), r, r});
    return CheckSpans(spans);
  }

  DWORD CheckSpans(const std::vector<Span>& spans) const {
    for (const Span& s : spans)
      if (const DWORD dt = CheckSpan(s); dt != kNever) return dt;
    return kNever;
  }

  DWORD CheckSpan(const Span& s) const {
    static const std::vector<Lane> none;
    const std::vector<Lane>& a = s.rowA >= 0 && s.rowA < rows ? byRow[size_t(s.rowA)] : none;
    const std::vector<Lane>& b2 = s.rowB != s.rowA && s.rowB >= 0 && s.rowB < rows ? byRow[size_t(s.rowB)] : none;
    {
      for (DWORD dt = s.t0; dt <= s.t1; dt += kSampleMs) {
        for (const std::vector<Lane>* row : {&a, &b2})
          for (const Lane& o : *row) {
            // It moves a step each 83 ms, at a time of its own.
            const RECT b = LaneAt(o, dt);
            const int m = std::abs(o.step) + 1 + slack;
            if (Overlap(RECT{b.left - m, b.top, b.right + m, b.bottom}, s.box)) return dt;
          }
        // The walkers turn: a margin that grows with the time ahead; beyond
        // kWalkerAheadMs they are looked at again at a later decision.
        if (dt > kWalkerAheadMs) continue;
        for (const Track* k : live) {
          const double ahead = double(now - k->t + dt);
          const RECT b = Shifted(k->box, int(k->vx * ahead), int(k->vy * ahead));
          if (Overlap(Grown(b, 3 + slack + std::min(12, int(ahead * 0.015))), s.box)) return dt;
        }
      }
    }
    return kNever;
  }

  // Where lane object o is dt ahead: along its row at its speed; past its
  // end it comes round one length back.
  static RECT LaneAt(const Lane& o, DWORD dt) {
    const int dx = int(int64_t(o.step) * int64_t(dt) / int64_t(CLaneObject::kStepMs));
    RECT r = Shifted(o.box, dx, 0);
    const int pos = o.pos + dx;
    if (o.length > 0 && ((o.step < 0 && pos <= o.end) || (o.step > 0 && pos >= o.end)))
      r = Shifted(r, o.step < 0 ? o.length : -o.length, 0);
    return r;
  }

  DWORD now = 0;
  int slack = 0;   // pixels of room beyond the margins
  DWORD late = 0;  // ms a step may start late
  int cols = 0, rows = 0, tw = 20, th = 20, door = -1;
  std::vector<uint8_t> tiles;
  RECT self{};
  std::vector<Lane> lanes;
  std::vector<std::vector<Lane>> byRow;  // the lanes' objects by row
  std::vector<bool> moving;
  std::map<CCrossingWalker*, Track> tracks;
  std::vector<const Track*> live;  // the visible walkers' tracks
};

}  // namespace
}  // namespace dravolet_scene_test

namespace dravolet_scene_test {
namespace {

// The shipped pack (the game's own "Dravolet.LVL", beside the programs) at
// difficulty 0; each test starts the levels it plays as a turn would.
class DravoletBotTest : public DravoletSceneTest {
 protected:
  void SetUp() override {
    DravoletSceneTest::SetUp();
    // A fixed game: the traffic's generator seeded as the library seeds it
    // in a program (the seed, then that many numbers modulo 100 drawn).
    std::srand(seed);
    for (unsigned i = seed % 100; i > 0; i--) std::rand();
    ASSERT_TRUE(Open());
    ASSERT_TRUE(RunToPlay());
    ASSERT_EQ(gDravolet.levelCount, kShippedLevels);
    Current()->SetPropertyValue(Current()->PLAYERPROP_DIFFICULTY, 0);
  }

  unsigned seed = 1;

  // The level started anew, until its first traveller may be steered.
  bool StartLevel(int level) {
    Restart(level);
    return RunToTraveller();
  }

  // The lowest lane row above the start row with traffic on it, -1 when none.
  int FirstLane() const {
    int lowest = -1;
    for (UINT i = 0; i < gDravolet.laneTraffic->GetUsedCount(); i++) {
      const int r = gDravolet.laneTraffic->GetUsed(i)->GetRow();
      if (r < dravolet_level::StartRow(gDravolet.map.height) && r > lowest) lowest = r;
    }
    return lowest;
  }
};

// Each level is played until it is won, as a player would: a turn lost
// (hit or timed out) starts the same level again. The bot may lose a turn
// now and then (a car placed while the view scrolls can stand off the row
// its drive foresees), never two in one level.
// The title opened the given ms after the clock's start, the generator
// seeded as in a program started then (no "Random" stored: the tick count).
class DravoletBotFromTest : public DravoletBotTest, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    vt::headless::Advance(DWORD(GetParam()));
    seed = unsigned(GetParam());
    DravoletBotTest::SetUp();
  }
};

TEST_P(DravoletBotFromTest, ABotThatWaitsAtTheKerbsForGapsWinsEveryShippedLevel) {
  std::printf("the title opened %d ms after the clock's start\n", GetParam());
  for (int level = 1; level <= kShippedLevels; level++) {
    ASSERT_TRUE(StartLevel(level)) << "level " << level;
    int lost = 0;
    DWORD took = 0;
    for (bool won = false; !won && lost < 3;) {
      TakeSounds();
      const DWORD t0 = vt::headless::Now();
      Bot bot;
      while (Scene()->IsPlaying() && vt::headless::Now() - t0 < 10u * 60u * 1000u) {
        const DWORD now = vt::headless::Now();
        bot.Watch(now);
        if (const UINT key = bot.Decide(now)) {
          vt::headless::KeyPress(key);
          RunUntil([this] { return !Traveller()->IsAlive() || Traveller()->IsBusy(); }, 200, 1);
        } else {
          Run(10, 5);
        }
      }
      took = vt::headless::Now() - t0;
      const std::vector<UINT> sounds = TakeSounds();
      won = !Has(sounds, kDeathSound) && !Has(sounds, kTimeOutSound);
      if (!won) {
        lost++;
        Current()->SetPropertyValue(Current()->PLAYERPROP_LIVES, 5);
        ASSERT_TRUE(RunToTraveller()) << "level " << level;  // the same level again
        ASSERT_EQ(Current()->GetPropertyValue(Current()->PLAYERPROP_LEVEL), level);
      }
    }
    std::printf("level %2d (%2d rows, %d deliveries): won in %5.1f s, the limit %d s a traveller; %d turns lost\n",
                level, gDravolet.map.height, CDravoletController::DeliveriesNeeded(level), took / 1000.0,
                Controller()->GetLimit(), lost);
    EXPECT_LE(lost, 1) << "level " << level;
    ASSERT_TRUE(RunToPlay()) << "level " << level;
    EXPECT_EQ(Current()->GetPropertyValue(Current()->PLAYERPROP_LEVEL), level + 1);
  }
}

INSTANTIATE_TEST_SUITE_P(StartOffsets, DravoletBotFromTest, ::testing::Range(0, vttest::kBotStartOffsets),
                         [](const ::testing::TestParamInfo<int>& i) { return "From" + std::to_string(i.param) + "ms"; });

TEST_F(DravoletBotTest, AnIdleTravellerLosesEveryLevelToTheClock) {
  for (int level = 1; level <= kShippedLevels; level++) {
    ASSERT_TRUE(StartLevel(level)) << "level " << level;
    TakeSounds();
    const int lives = Lives();
    const DWORD t0 = vt::headless::Now(), limit = DWORD(Controller()->GetLimit()) * 1000u;
    ASSERT_TRUE(RunUntil([this] { return !Scene()->IsPlaying(); }, limit + 10000, 20)) << "level " << level;
    const DWORD took = vt::headless::Now() - t0;
    const std::vector<UINT> sounds = TakeSounds();
    EXPECT_TRUE(Has(sounds, kTimeOutSound)) << "level " << level;
    EXPECT_FALSE(Has(sounds, kDeathSound)) << "level " << level;
    EXPECT_EQ(Lives(), lives - 1) << "level " << level;
    EXPECT_GE(took + 100, limit) << "level " << level;
    EXPECT_LE(took, limit + 3000) << "level " << level;
    Current()->SetPropertyValue(Current()->PLAYERPROP_LIVES, 5);
    ASSERT_TRUE(RunToTraveller()) << "level " << level;  // the next turn
  }
}

// At the hardest difficulty, from level 3 on (the roads of levels 1 and 2 are
// sparse at every difficulty: one who never waits may get through them).
TEST_F(DravoletBotTest, ACarelessTravellerWalkingStraightUpIsHitOnTheRoad) {
  Current()->SetPropertyValue(Current()->PLAYERPROP_DIFFICULTY, 2);
  for (int level = 3; level <= kShippedLevels; level++) {
    ASSERT_TRUE(StartLevel(level)) << "level " << level;
    TakeSounds();
    const int lives = Lives(), lane = FirstLane();
    ASSERT_GE(lane, 0) << "level " << level;
    // Up its way whenever it stands, looking at nothing.
    Bot careless;
    RunUntil(
        [&] {
          if (const UINT key = careless.Blind(vt::headless::Now())) vt::headless::KeyPress(key);
          return !Traveller()->IsAlive();
        },
        60000, 5);
    const int row = Traveller()->GetRow(), code = gDravolet.level->GetTiles(nullptr)[row * gDravolet.map.width];
    ASSERT_TRUE(RunUntil([this] { return !Scene()->IsPlaying(); }, 10000)) << "level " << level;
    const std::vector<UINT> sounds = TakeSounds();
    std::printf("level %2d: hit on row %2d, %s; its first lane row %d\n", level, row,
                dravolet_level::IsLaneCode(code) ? "a lane" : "a walker row", lane);
    // Hit (neither timed out nor home), on a row where something runs.
    EXPECT_TRUE(Has(sounds, kDeathSound)) << "level " << level;
    EXPECT_FALSE(Has(sounds, kTimeOutSound)) << "level " << level;
    EXPECT_EQ(Lives(), lives - 1) << "level " << level;
    EXPECT_GT(row, 0) << "level " << level;
    EXPECT_LE(row, lane) << "level " << level;
    Current()->SetPropertyValue(Current()->PLAYERPROP_LIVES, 5);
    ASSERT_TRUE(RunToTraveller()) << "level " << level;  // the next turn
  }
}

}  // namespace
}  // namespace dravolet_scene_test
