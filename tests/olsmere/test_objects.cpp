// The level objects with workers on the clock: G catches a worker walking
// into its strip and kills it at its done event, A turns to its victim and
// lets others pass while busy, B springs once a level, C kills whoever
// stands in its rectangles at its done event, E gives its points once; a
// cell marked twice answers the first kind; objects at the grid's edges
// mark no cell of another row.
#include <vt/headless.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <tuple>
#include <vector>

#include "olsmere_controller.h"
#include "piece_fixture.h"

namespace olsmere_piece_test {
namespace {

namespace ol = olsmere_level;

struct Spot {
  int col, row;
  char code;
};

std::vector<std::string> With(std::initializer_list<Spot> tiles) {
  std::vector<std::string> rows = Quiet();
  for (const Spot& t : tiles) rows[size_t(t.row)][size_t(t.col)] = t.code;
  return rows;
}

size_t CountOf(const std::vector<UINT>& sounds, UINT id) { return size_t(std::count(sounds.begin(), sounds.end(), id)); }

class ObjectBase : public PieceTest {
 protected:
  // The rows played on the case's tiles.
  void PlayRows(const std::vector<std::string>& rows) { Play(rows, tile); }
  int tile = 20;

  // Caught: still out but no longer walking.
  static bool Caught(CWorker* w) { return w->IsSpawned() && !w->IsActive(); }
  static bool Dead(CWorker* w) { return !w->IsSpawned(); }
  int X(CWorker* w) const { return Where(w).x; }
  // Runs until the worker is caught; its x then (INT_MIN when it was not).
  int CaughtAt(CWorker* w, DWORD maxMs = 6000) {
    int x = Where(w).x;
    const bool caught = RunUntil(
        [&] {
          if (Caught(w)) return true;
          x = Where(w).x;
          return false;
        },
        maxMs, 1);
    return caught ? x : -100000;
  }
  std::vector<UINT> heard;
  // The sounds of the game's file heard so far in the test.
  const std::vector<UINT>& Heard() {
    for (UINT id : GameSounds()) heard.push_back(id);
    return heard;
  }
};

// Each case on 20- and 40-pixel tiles.
class ObjectTest : public ObjectBase, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    ObjectBase::SetUp();
    tile = GetParam();
  }
};

INSTANTIATE_TEST_SUITE_P(Tiles, ObjectTest, ::testing::Values(20, 40),
                         [](const ::testing::TestParamInfo<int>& i) { return "Tile" + std::to_string(i.param); });

// ---- G ----

TEST_P(ObjectTest, GCatchesAWorkerWalkingIntoItsStripAndKillsItAtItsDoneEvent) {
  PlayRows(With({{10, 13, 'G'}}));
  CLevelObject* g = gOlsmere.objectsG[0];
  ASSERT_TRUE(g->IsActive());
  EXPECT_EQ(Level()->GetObjectCount(ol::KIND_OBJECT_G), 1);
  const int c = Centre(Cell(10, 13)).x;
  CWorker* w = Release(Cell(6, 13), 0, CWorker::kRight);
  const int lost = Controller()->GetLost();
  const int at = CaughtAt(w);
  // The first point of the strip the walk reaches: 26 to 34 pixels left of
  // the centre (halved below 40-pixel tiles).
  const int half = Tile() < 40 ? 2 : 1;
  EXPECT_GE(at, c - 34 / half);
  EXPECT_LT(at, c - 26 / half);
  EXPECT_LT(at - Step(), c - 34 / half) << "caught at the first step into it";
  EXPECT_EQ(g->GetWorker(), w);
  EXPECT_TRUE(g->IsEngaged());
  EXPECT_TRUE(w->IsOutOfPlay());
  EXPECT_TRUE(w->IsBusy());
  const DWORD caught = vt::headless::Now();
  // Held until the done event, three pictures on.
  ASSERT_TRUE(RunUntil([&] { return Dead(w); }, 2000, 1));
  EXPECT_EQ(CountOf(Heard(), kSoundHazardG), 1u);
  EXPECT_GE(vt::headless::Now() - caught, 2 * 41u);
  EXPECT_LE(vt::headless::Now() - caught, 4 * 83u);
  EXPECT_EQ(Controller()->GetLost(), lost + 1) << "lost, to be released again";
  // Then free again.
  ASSERT_TRUE(RunUntil([&] { return g->IsFree(); }, 2000, 1));
  EXPECT_EQ(g->GetWorker(), nullptr);
  EXPECT_TRUE(g->IsActive());
}

TEST_P(ObjectTest, AWorkerFromTheRightTurnsAtGAndIsNotCaught) {
  PlayRows(With({{10, 13, 'G'}}));
  CLevelObject* g = gOlsmere.objectsG[0];
  const int c = Centre(Cell(10, 13)).x;
  // G has no strip on its right, and its machine is a wall there.
  EXPECT_EQ(Flags(Cell(11, 13)) & CELL_OBJECT_G, 0u);
  EXPECT_NE(Flags(Cell(9, 13)) & CELL_OBJECT_G, 0u);
  CWorker* w = Release(Cell(12, 13), 0, CWorker::kLeft);
  ASSERT_TRUE(RunUntil([&] { return w->GetDirection() == CWorker::kRight || Caught(w); }, 5000, 1));
  EXPECT_TRUE(w->IsActive());
  EXPECT_GE(X(w), c + Tile() / 2) << "turned at the object's right side";
  ASSERT_TRUE(Ticks(20));
  EXPECT_TRUE(w->IsActive());
  EXPECT_FALSE(g->IsEngaged());
}

// Each kind's hot rectangles {x - l, y + t, x - r, y + b} and, for the
// kinds that mark two cells, its mirror {x + r, y + t, x + l, y + b} around
// the object's centre (x, y), with the kind's values halved below 40-pixel
// tiles: every edge of each is tried a pixel inside and a pixel outside
// (inside: left <= x < right, top <= y < bottom), at the middle of the
// other axis. A point outside one rectangle may lie in the other.
TEST_P(ObjectTest, TheHotRectanglesOfEachKindFromBothSidesOfEveryEdge) {
  PlayRows(With({{4, 13, 'G'}, {8, 13, 'A'}, {12, 13, 'B'}, {16, 12, 'C'}, {14, 11, 'E'}}));
  const int h = Tile() < 40 ? 2 : 1;
  const struct {
    const char* kind;
    CLevelObject* object;
    int l, t, r, b;
    bool mirrored;  // a second rectangle on the right
  } kinds[] = {
      {"G", gOlsmere.objectsG[0], 34, 16, 26, 22, false}, {"A", gOlsmere.objectsA[0], 34, 16, 0, 22, true},
      {"B", gOlsmere.objectsB[0], 34, 16, 0, 22, true},   {"C", gOlsmere.objectsC[0], 34, 56, 0, 62, true},
      {"E", gOlsmere.objectsE[0], 16, 14, -16, 20, false},
  };
  for (const auto& k : kinds) {
    ASSERT_NE(k.object, nullptr) << k.kind;
    const POINT c = k.object->GetCentre();
    const int l = k.l / h, t = k.t / h, r = k.r / h, b = k.b / h;
    std::vector<RECT> rects = {RECT{c.x - l, c.y + t, c.x - r, c.y + b}};
    if (k.mirrored) rects.push_back(RECT{c.x + r, c.y + t, c.x + l, c.y + b});
    auto inAny = [&](int x, int y) {
      for (const RECT& q : rects)
        if (q.left <= x && x < q.right && q.top <= y && y < q.bottom) return true;
      return false;
    };
    for (const RECT& q : rects) {
      const int midX = (q.left + q.right) / 2, midY = (q.top + q.bottom) / 2;
      const POINT tries[] = {{q.left, midY},      {q.left - 1, midY}, {q.right - 1, midY}, {q.right, midY},
                             {midX, q.top},       {midX, q.top - 1},  {midX, q.bottom - 1}, {midX, q.bottom}};
      for (size_t i = 0; i < 8; i++) {
        const POINT p = tries[i];
        // The even tries lie inside this rectangle.
        if (i % 2 == 0) {
          ASSERT_TRUE(inAny(p.x, p.y));
        }
        EXPECT_EQ(k.object->HitTest(p.x, p.y) != FALSE, inAny(p.x, p.y))
            << k.kind << " at " << p.x - c.x << ", " << p.y - c.y << " from its centre";
      }
    }
  }
  // While engaged nothing hits.
  CLevelObject* a = gOlsmere.objectsA[0];
  const POINT c = a->GetCentre();
  a->Engage(nullptr, nullptr, 0);
  EXPECT_FALSE(a->HitTest(c.x - 20 / h, c.y + 16 / h));
  EXPECT_FALSE(a->IsFree());
}

// ---- A ----

TEST_P(ObjectTest, AKillsTheFirstLetsTheNextPassWhileBusyAndFacesEachWorker) {
  PlayRows(With({{10, 13, 'A'}}));
  CLevelObject* a = gOlsmere.objectsA[0];
  const int c = Centre(Cell(10, 13)).x;
  const int h = Tile() < 40 ? 2 : 1;
  // The first from the left; the second already near the far end of the
  // zone on the right, walking out of it.
  CWorker* first = Release(Cell(8, 13), 0, CWorker::kRight);
  const int firstAt = CaughtAt(first);
  EXPECT_GE(firstAt, c - 34 / h);
  EXPECT_LT(firstAt - Step(), c - 34 / h);
  EXPECT_TRUE(Mirrored(a)) << "faces a worker on its left";
  CWorker* second = Release(Cell(10, 13), 30 / h, CWorker::kRight);
  const int secondFrom = X(second);
  ASSERT_TRUE(Ticks(4));
  EXPECT_TRUE(second->IsActive()) << "A is busy: the second walks on";
  EXPECT_GT(X(second), secondFrom);
  EXPECT_GE(X(second), c + 34 / h);
  // The first dies by A's death script: its sound, then the worker's end.
  ASSERT_TRUE(RunUntil([&] { return Dead(first); }, 3000, 1));
  EXPECT_EQ(CountOf(Heard(), kSoundHazardADeath), 1u);
  EXPECT_TRUE(second->IsActive());
  ASSERT_TRUE(RunUntil([&] { return a->IsFree(); }, 2000, 1));
  // A worker from the right: A turns to it.
  CWorker* third = Release(Cell(12, 13), 0, CWorker::kLeft);
  ASSERT_GT(CaughtAt(third), c);
  EXPECT_FALSE(Mirrored(a)) << "faces a worker on its right";
  EXPECT_EQ(a->GetWorker(), third);
  ASSERT_TRUE(RunUntil([&] { return Dead(third); }, 3000, 1));
}

// ---- B ----

TEST_P(ObjectTest, BSpringsOnceALevelAndThenLetsEveryonePass) {
  PlayRows(With({{10, 13, 'B'}}));
  CLevelObject* b = gOlsmere.objectsB[0];
  EXPECT_EQ(static_cast<CDrawObj*>(static_cast<CDrawDib*>(b))->GetLevel(), CHazard12::kDrawLevel);
  CWorker* first = Release(Cell(8, 13), 0, CWorker::kRight);
  ASSERT_GT(CaughtAt(first), -100000);
  EXPECT_EQ(CountOf(Heard(), kSoundHazardB), 1u);
  const DWORD caught = vt::headless::Now();
  ASSERT_TRUE(RunUntil([&] { return Dead(first); }, 4000, 1));
  // 400 ms, the fall-death sound, three pictures at 166 ms, one second.
  EXPECT_GE(vt::headless::Now() - caught, 400u + 2 * 166u + 1000u);
  EXPECT_EQ(CountOf(Heard(), kSoundFallDeath), 1u);
  ASSERT_TRUE(RunUntil([&] { return b->GetWorker() == nullptr; }, 3000, 1));
  EXPECT_TRUE(b->IsEngaged()) << "it stays sprung";
  EXPECT_EQ(static_cast<CDrawObj*>(static_cast<CDrawDib*>(b))->GetLevel(), CHazard12::kSprungLevel)
      << "behind the workers";
  // Later workers, from either side, walk through.
  CWorker* second = Release(Cell(8, 13), 0, CWorker::kRight);
  CWorker* third = Release(Cell(12, 13), 0, CWorker::kLeft);
  const int c = Centre(Cell(10, 13)).x;
  ASSERT_TRUE(RunUntil([&] { return X(second) > c + Tile() && X(third) < c - Tile(); }, 5000, 1));
  EXPECT_TRUE(second->IsActive());
  EXPECT_TRUE(third->IsActive());
  // A new level sets it again.
  Reload();
  EXPECT_FALSE(b->IsEngaged());
  EXPECT_EQ(static_cast<CDrawObj*>(static_cast<CDrawDib*>(b))->GetLevel(), CHazard12::kDrawLevel);
}

// ---- C ----

struct CCase {
  const char* name;
  int engagerFrom;  // x beside the engaging cell's centre, at 40-pixel tiles
  int engagerCell;  // column on row 13
  int engagerFacing;
  bool engagerDies;
};

// Each engager on 20- and 40-pixel tiles.
class CObjectTest : public ObjectBase, public ::testing::WithParamInterface<std::tuple<CCase, int>> {
 protected:
  void SetUp() override {
    ObjectBase::SetUp();
    tile = std::get<1>(GetParam());
  }
};

TEST_P(CObjectTest, CKillsWhoeverStandsInItsRectanglesAtItsDoneEvent) {
  const CCase& k = std::get<0>(GetParam());
  // C above the corridor of row 13; its rectangles lie on that row, left and
  // right of the cell below it.
  PlayRows(With({{10, 12, 'C'}, {10, 11, '#'}}));
  CLevelObject* cObject = gOlsmere.objectsC[0];
  const int h = Tile() < 40 ? 2 : 1;
  CWorker* engager = Release(Cell(k.engagerCell, 13), k.engagerFrom / h, k.engagerFacing);
  ASSERT_TRUE(RunUntil([&] { return cObject->IsEngaged(); }, 5000, 1));
  EXPECT_EQ(cObject->GetWorker(), engager);
  EXPECT_TRUE(engager->IsActive()) << "the engaging worker walks on";
  // A bystander walking left through the rectangles and one far off are
  // there when it strikes.
  CWorker* inside = Release(Cell(11, 13), -12 / h, CWorker::kLeft);
  CWorker* far = Release(Cell(4, 13), 0, CWorker::kLeft);
  ASSERT_TRUE(RunUntil([&] { return !cObject->IsEngaged() || Caught(inside) || Caught(engager); }, 3000, 1));
  EXPECT_TRUE(Caught(inside));
  EXPECT_EQ(Caught(engager), k.engagerDies) << "the engaging worker " << (k.engagerDies ? "is" : "is not") << " inside";
  EXPECT_TRUE(far->IsActive());
  ASSERT_TRUE(RunUntil([&] { return Dead(inside); }, 3000, 1));
  EXPECT_EQ(CountOf(Heard(), kSoundHazardCDeath), k.engagerDies ? 2u : 1u);
  EXPECT_EQ(Dead(engager) || Caught(engager), k.engagerDies);
  ASSERT_TRUE(RunUntil([&] { return cObject->IsFree(); }, 3000, 1));
}

INSTANTIATE_TEST_SUITE_P(Engagers, CObjectTest,
                         ::testing::Combine(::testing::Values(CCase{"FromTheLeftStillInside", -6, 9, CWorker::kRight, true},
                                                              CCase{"AtTheFarEndWalkingOut", -8, 11, CWorker::kRight,
                                                                    false}),
                                            ::testing::Values(20, 40)),
                         [](const ::testing::TestParamInfo<std::tuple<CCase, int>>& i) {
                           return std::string(std::get<0>(i.param).name) + std::to_string(std::get<1>(i.param));
                         });

// ---- E ----

TEST_P(ObjectTest, EGivesItsPointsOnceAndIsGoneWithItsFlag) {
  PlayRows(With({{10, 13, 'E'}}));
  CLevelObject* e = gOlsmere.objectsE[0];
  const int cell = Cell(10, 13);
  EXPECT_NE(Flags(cell) & CELL_OBJECT_E, 0u);
  const int score = Score();
  CWorker* first = Release(Cell(8, 13), 0, CWorker::kRight);
  ASSERT_TRUE(RunUntil([&] { return !e->IsActive(); }, 5000, 1));
  EXPECT_TRUE(first->IsActive()) << "the worker walks on";
  EXPECT_EQ(Score(), score + 500);
  EXPECT_EQ(CountOf(Heard(), kSoundBonus), 1u);
  EXPECT_EQ(Flags(cell) & CELL_OBJECT_E, 0u);
  EXPECT_FALSE(Shown(e));
  CWorker* second = Release(Cell(8, 13), 0, CWorker::kRight);
  const int c = Centre(cell).x;
  ASSERT_TRUE(RunUntil([&] { return X(second) > c + Tile(); }, 5000, 1));
  EXPECT_EQ(Score(), score + 500) << "once";
  EXPECT_EQ(CountOf(Heard(), kSoundBonus), 1u);
}

// ---- a cell of two kinds ----

struct TwiceCase {
  const char* name;
  std::vector<Spot> tiles;  // besides an object on (6, 13) as the first tile
  char catches;             // the kind that takes the worker: 'A', 'B', 'C', 'G', or '.' for none
};

class TwiceTest : public ObjectBase, public ::testing::WithParamInterface<TwiceCase> {
 protected:
  CLevelObject* Of(char kind) {
    switch (kind) {
      case 'G': return gOlsmere.objectsG[0];
      case 'A': return gOlsmere.objectsA[0];
      case 'B': return gOlsmere.objectsB[0];
      case 'C': return gOlsmere.objectsC[0];
      case 'E': return gOlsmere.objectsE[0];
      default: return nullptr;
    }
  }
};

TEST_P(TwiceTest, ACellMarkedByTwoKindsAnswersTheFirstOfGABCE) {
  const TwiceCase& k = GetParam();
  std::vector<std::string> rows = Quiet();
  for (const Spot& t : k.tiles) rows[size_t(t.row)][size_t(t.col)] = t.code;
  PlayRows(rows);
  const int score = Score();
  // Released on the left edge of (7, 13), walking right: inside the right
  // rectangle of the object on (6, 13) (A, B; C's lie a row lower).
  CWorker* w = Release(Cell(7, 13), -Tile() / 2, CWorker::kRight);
  RunUntil([&] { return Caught(w) || X(w) > Centre(Cell(9, 13)).x; }, 5000, 1);
  for (const Spot& t : k.tiles) {
    CLevelObject* o = Of(t.code);
    ASSERT_NE(o, nullptr);
    const bool engaged = o->IsEngaged() || (t.code == 'E' && !o->IsActive());
    EXPECT_EQ(engaged, t.code == k.catches) << t.code;
  }
  EXPECT_EQ(Caught(w), k.catches != '.' && k.catches != 'C');
  if (k.catches != 'E') {
    EXPECT_EQ(Score(), score) << "no bonus while another kind is asked";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, TwiceTest,
    ::testing::Values(TwiceCase{"AAlone", {{6, 13, 'A'}}, 'A'},
                      // (7, 13): A's right rectangle and G's strip cell; G is asked and misses, then catches.
                      TwiceCase{"GBeforeA", {{6, 13, 'A'}, {8, 13, 'G'}}, 'G'},
                      TwiceCase{"ABeforeB", {{6, 13, 'A'}, {8, 13, 'B'}}, 'A'},
                      TwiceCase{"ABeforeC", {{6, 13, 'A'}, {8, 12, 'C'}}, 'A'},
                      TwiceCase{"ABeforeE", {{6, 13, 'A'}, {7, 13, 'E'}}, 'A'},
                      TwiceCase{"BBeforeC", {{6, 13, 'B'}, {8, 12, 'C'}}, 'B'},
                      // C on (6, 12) marks (7, 13) too: C is asked first, engaged, and then misses; E never.
                      TwiceCase{"CBeforeE", {{6, 12, 'C'}, {7, 13, 'E'}}, 'C'}),
    [](const ::testing::TestParamInfo<TwiceCase>& i) { return std::string(i.param.name); });

// ---- edges ----

TEST_P(ObjectTest, ObjectsAtTheGridsEdgesMarkNoCellOfAnotherRow) {
  // A in both corners of row 13, G and B on the left and right edges, C on
  // the edges above row 13 and on the bottom row, E in the bottom corner.
  PlayRows(With({{0, 13, 'A'},
             {19, 13, 'A'},
             {0, 6, 'G'},
             {19, 7, 'B'},
             {0, 12, 'C'},
             {19, 12, 'C'},
             {5, 14, 'C'},
             {19, 14, 'E'}}));
  struct Mark {
    int col, row;
    DWORD bits;
  };
  const Mark marks[] = {
      {0, 13, CELL_OBJECT_A},                   // an A's own cell by its class
      {19, 13, CELL_OBJECT_A},
      {1, 13, CELL_OBJECT_A | CELL_OBJECT_C},   // A's right, C (0, 12)'s below right
      {18, 13, CELL_OBJECT_A | CELL_OBJECT_C},  // A's left, C (19, 12)'s below left
      {18, 7, CELL_OBJECT_B},
      {19, 14, CELL_OBJECT_E},
  };
  const DWORD objectBits = CELL_OBJECT_A | CELL_OBJECT_G | CELL_OBJECT_B | CELL_OBJECT_C | CELL_OBJECT_E;
  for (int cell = 0; cell < kOlsmereCells; cell++) {
    DWORD expected = 0;
    for (const Mark& m : marks)
      if (Cell(m.col, m.row) == cell) expected = m.bits;
    EXPECT_EQ(Flags(cell) & objectBits, expected) << "cell " << cell % 20 << ", " << cell / 20;
  }
  // Each edge object has no rectangle on the side beyond the grid.
  EXPECT_EQ(gOlsmere.objectsA[0]->GetCellA(), -1);
  EXPECT_EQ(gOlsmere.objectsA[0]->GetCellB(), Cell(1, 13));
  EXPECT_EQ(gOlsmere.objectsA[1]->GetCellB(), -1);
  EXPECT_EQ(gOlsmere.objectsG[0]->GetCellA(), -1);
  EXPECT_EQ(gOlsmere.objectsB[0]->GetCellB(), -1);
  EXPECT_EQ(gOlsmere.objectsC[2]->GetCellA(), -1) << "on the bottom row";
  EXPECT_EQ(gOlsmere.objectsC[2]->GetCellB(), -1);
  // A worker walking in from (17, 13) toward the corner A is caught by it.
  CWorker* w = Release(Cell(16, 13), 0, CWorker::kRight);
  ASSERT_GT(CaughtAt(w), -100000);
  EXPECT_EQ(gOlsmere.objectsA[1]->GetWorker(), w);
}

TEST_P(ObjectTest, ANewLevelClearsEveryObjectAndItsMarks) {
  PlayRows(With({{10, 13, 'A'}, {5, 13, 'E'}, {14, 12, 'C'}}));
  CWorker* w = Release(Cell(8, 13), 0, CWorker::kRight);
  ASSERT_GT(CaughtAt(w), -100000);
  Reload();  // the same level: placed again, nothing engaged
  CLevelObject* a = gOlsmere.objectsA[0];
  EXPECT_TRUE(a->IsActive());
  EXPECT_FALSE(a->IsEngaged());
  EXPECT_TRUE(a->IsFree());
  EXPECT_TRUE(gOlsmere.objectsE[0]->IsActive());
  for (CLevelObject* const* kind : {gOlsmere.objectsG, gOlsmere.objectsA, gOlsmere.objectsB, gOlsmere.objectsC,
                                    gOlsmere.objectsE})
    for (int i = 1; i < kMaxObjectsPerKind; i++) {
      EXPECT_FALSE(kind[i]->IsActive());
      EXPECT_EQ(kind[i]->GetCell(), -1);
    }
}

// ---- pictures ----

TEST_F(ObjectBase, ShotsOfEachObjectPlacedAndAtWork) {
  // Each object on a floor of its own, a worker to set it off three cells
  // to its left.
  std::vector<std::string> rows = With({{6, 3, 'G'}, {6, 6, 'A'}, {14, 6, 'E'}, {6, 9, 'B'}, {6, 12, 'C'}});
  for (int row : {4, 7, 10}) rows[size_t(row)] = std::string(size_t(ol::kCols), '#');
  PlayRows(rows);
  Run(200);
  struct Piece {
    const char* name;
    int col, row;  // where the worker walks
    CLevelObject* object;
  };
  const Piece pieces[] = {{"g", 6, 3, gOlsmere.objectsG[0]},
                          {"a", 6, 6, gOlsmere.objectsA[0]},
                          {"b", 6, 9, gOlsmere.objectsB[0]},
                          {"c", 6, 13, gOlsmere.objectsC[0]},
                          {"e", 14, 6, gOlsmere.objectsE[0]}};
  for (const Piece& p : pieces) {
    ASSERT_TRUE(p.object->IsActive()) << p.name;
    Look(Centre(Cell(p.col, p.row)));
    Shot(std::string("object_") + p.name + "_placed");
  }
  // Each set off by its worker and shot while it works (E is gone at once).
  for (const Piece& p : pieces) {
    CWorker* w = Release(Cell(p.col - 3, p.row), 0, CWorker::kRight);
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(RunUntil([&] { return p.object->IsEngaged() || !p.object->IsActive(); }, 5000, 1)) << p.name;
    if (!p.object->IsActive()) continue;
    Look(Centre(Cell(p.col, p.row)));
    Run(150);
    Shot(std::string("object_") + p.name + "_at_work");
  }
}

}  // namespace
}  // namespace olsmere_piece_test
