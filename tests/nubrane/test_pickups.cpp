// Pickups and the water cooler on a loaded level with stand-in actors: what
// the actor is offered, what a taken pickup leaves, the cooler's spill and
// the puddle drying up.
#include "nubrane_fixture.h"
#include "pickups.h"

using namespace nubrane_test;

namespace {

// Each test loads a small grid of one-letter cells, finds the placed object through the map or its
// pool, and drives it either by walking an actor onto it or by calling its handlers directly. The
// checks then compare picture ids, presence and pool counts. Walks and picture changes advance
// only through Run, so a check comes after the Run that brings its change about.
class PickupTest : public NubraneTest {
 protected:
  // Null stands both for a missing cell and for a tile of another type, so callers test the result
  // before using it.
  static CTileObject* PieceAt(int col, int row) {
    MAPCELL* c = GetMapCell(col, row);
    return c ? dynamic_cast<CTileObject*>(c->tile) : nullptr;
  }
  // Raw addresses are compared, so the pointer passed in must have the very address the pool
  // stored.
  static bool InFree(CObjectPool* pool, void* obj) {
    for (UINT i = 0; i < pool->GetFreeCount(); i++)
      if (pool->GetFree(i) == obj) return true;
    return false;
  }
  static std::vector<UINT> Ids(CDrawDib* d) {
    UINT ids[8] = {};
    const UINT n = d->GetIds(ids);
    return std::vector<UINT>(ids, ids + n);
  }
  // Walks a to (col, row) and waits until it stands.
  void WalkTo(StandInActor* a, int col, int row) {
    // A failed ASSERT leaves only this helper, not the calling test, which goes on and checks
    // where the actor stands.
    ASSERT_TRUE(a->WalkTo(col, row));
    // The wait is bounded at 300 steps of 10, so a walk that never ends shows up as a failed check
    // and not as a hang.
    for (int t = 0; t < 300 && (a->IsBusy() || a->InQueue()); t++) Run(10);
  }
};

struct Kind {
  const char* name;
  char cell;
  int event;
  // A function, so that the pool pointer is read while a test runs and not when this table is
  // initialised.
  CObjectPool* (*pool)();
  UINT normal, highlighted;
};

// The order matters: the picture test pairs entry c with column c of the grid "EMA".
const Kind kKinds[] = {
    {"extinguisher", 'E', TILE_EV_WATER, []() -> CObjectPool* { return gNubrane.extinguishers; }, 0x008200C9, 0x008800CB},
    {"medikit", 'M', TILE_EV_HEALTH, []() -> CObjectPool* { return gNubrane.medikits; }, 0x008200CD, 0x008800CF},
    {"automatic spray", 'A', TILE_EV_AUTOSHOOT, []() -> CObjectPool* { return gNubrane.autoShoots; }, 0x008200D1, 0x008800D3},
};

TEST_F(PickupTest, ARefusedPickupStaysATakenOneGoesBackToItsPoolAtOnce) {
  for (const Kind& k : kKinds) {
    for (bool takes : {false, true}) {
      SCOPED_TRACE(std::string(k.name) + (takes ? ", taken" : ", refused"));
      ResetLevel();
      ASSERT_TRUE(Load(Grid({std::string(".") + k.cell + "."})));
      CObjectPool* pool = k.pool();
      CTileObject* piece = PieceAt(1, 0);
      ASSERT_NE(piece, nullptr);
      // Counted after loading, when the piece is already out of the pool; a taken one therefore
      // gives exactly one more.
      const UINT freeBefore = pool->GetFreeCount();
      StandInActor* hero = MakeActor(ACTOR_KIND_HERO, 0, 0);
      StandInActor* enemy = MakeActor(ACTOR_KIND_ENEMY, 2, 0);
      hero->takes = takes;
      EXPECT_FALSE(piece->CanEnter(enemy, TILE_QUERY_WALK, 1, 2, 0)) << "a present pickup blocks the enemies";
      WalkTo(hero, 1, 0);
      EXPECT_EQ(hero->GetCol(), 1);
      EXPECT_EQ(hero->events, std::vector<int>{k.event});
      if (takes) {
        EXPECT_FALSE(piece->IsPresent());
        EXPECT_FALSE(piece->IsVisible());
        EXPECT_EQ(pool->GetFreeCount(), freeBefore + 1);
        EXPECT_TRUE(InFree(pool, static_cast<void*>(piece)));
        // The piece can still be asked after it went back, because the pool keeps the object.
        EXPECT_TRUE(piece->CanEnter(enemy, TILE_QUERY_WALK, 1, 2, 0)) << "the cell is open to everyone";
      } else {
        EXPECT_TRUE(piece->IsPresent());
        EXPECT_TRUE(piece->IsVisible());
        EXPECT_EQ(pool->GetFreeCount(), freeBefore);
        EXPECT_FALSE(piece->CanEnter(enemy, TILE_QUERY_WALK, 1, 2, 0));
      }
      // All six rounds share one fixture, so the actors go before the next round and the list must
      // not keep their dead pointers.
      for (CElement* a : actors) delete a;
      actors.clear();
    }
  }
}

TEST_F(PickupTest, APickupShowsItsNormalAndHighlightedPicture) {
  ASSERT_TRUE(Load(Grid({"EMA"})));
  for (int c = 0; c < 3; c++) {
    const Kind& k = kKinds[c];
    SCOPED_TRACE(k.name);
    CTileObject* piece = PieceAt(c, 0);
    ASSERT_NE(piece, nullptr);
    EXPECT_EQ(Ids(piece), std::vector<UINT>{k.normal});
    piece->OnBrowse(TRUE);
    EXPECT_EQ(Ids(piece), std::vector<UINT>{k.highlighted});
    piece->OnBrowse(FALSE);
    EXPECT_EQ(Ids(piece), std::vector<UINT>{k.normal});
  }
}

TEST_F(PickupTest, TheHeroSpillsTheCoolerWhichThenLetsEveryoneIn) {
  ASSERT_TRUE(Load(Grid({".C."})));
  CWaterCooler* cooler = static_cast<CWaterCooler*>(gNubrane.coolers->GetUsed(0));
  ASSERT_EQ(PieceAt(1, 0), static_cast<CTileObject*>(cooler));
  EXPECT_TRUE(cooler->IsPresent());
  EXPECT_EQ(Ids(cooler), std::vector<UINT>{CWaterCooler::kFull});
  cooler->OnBrowse(TRUE);
  EXPECT_EQ(Ids(cooler), std::vector<UINT>{CWaterCooler::kFullHighlight});
  cooler->OnBrowse(FALSE);
  ASSERT_NE(cooler->GetWaterSprite(), nullptr);
  EXPECT_FALSE(cooler->GetWaterSprite()->IsVisible());
  StandInActor* hero = MakeActor(ACTOR_KIND_HERO, 0, 0);
  StandInActor* enemy = MakeActor(ACTOR_KIND_ENEMY, 2, 0);
  EXPECT_FALSE(cooler->CanEnter(enemy, TILE_QUERY_WALK, 1, 2, 0));
  // Drops what was recorded before the walk, so the spill sound found below comes from the walk or
  // the wait after it.
  TakeSounds();
  WalkTo(hero, 1, 0);
  Run(1000);
  EXPECT_TRUE(hero->events.empty()) << "the hero is not asked anything";
  EXPECT_FALSE(cooler->IsPresent());
  const std::vector<UINT> sounds = TakeSounds();
  EXPECT_NE(std::find(sounds.begin(), sounds.end(), CWaterCooler::kSpillSound), sounds.end());
  EXPECT_TRUE(cooler->GetWaterSprite()->IsVisible());
  EXPECT_EQ(Ids(cooler->GetWaterSprite()), (std::vector<UINT>{0x0082002C, 0x00820032}));
  EXPECT_TRUE(cooler->CanEnter(enemy, TILE_QUERY_WALK, 1, 2, 0));
  // Spilled: the spilled picture, no highlight.
  cooler->OnBrowse(FALSE);
  EXPECT_EQ(Ids(cooler), std::vector<UINT>{CWaterCooler::kSpilled});
  cooler->OnBrowse(TRUE);
  EXPECT_EQ(Ids(cooler), std::vector<UINT>{CWaterCooler::kSpilled});
  // Removed, it goes back to its pool.
  EXPECT_TRUE(cooler->OnEvent(TILE_EV_REMOVE));
  EXPECT_FALSE(cooler->IsVisible());
  EXPECT_FALSE(cooler->GetWaterSprite()->IsVisible()) << "the puddle goes with it";
  EXPECT_EQ(gNubrane.coolers->GetUsedCount(), 0u);
}

TEST_F(PickupTest, ThePuddlePutsOutElevenFlamesDryingEverySecondOne) {
  ASSERT_TRUE(Load(Grid({".C."})));
  CWaterCooler* cooler = static_cast<CWaterCooler*>(gNubrane.coolers->GetUsed(0));
  // Entering with no actor is enough to spill the cooler.
  cooler->OnEnter(nullptr);
  Run(1000);
  // Entry u is the picture after use u + 1. The first id moves on at uses 1, 3, 5, 7 and 9, so use
  // 3 shows 0x0082002E, and use 11 leaves 0x00820032 alone.
  const std::vector<std::vector<UINT>> levels = {
      {0x0082002D, 0x00820032}, {0x0082002D, 0x00820032}, {0x0082002E, 0x00820032}, {0x0082002E, 0x00820032},
      {0x0082002F, 0x00820032}, {0x0082002F, 0x00820032}, {0x00820030, 0x00820032}, {0x00820030, 0x00820032},
      {0x00820031, 0x00820032}, {0x00820031, 0x00820032}, {0x00820032}};
  for (size_t u = 0; u < levels.size(); u++) {
    SCOPED_TRACE(u);
    EXPECT_TRUE(cooler->UseOnce());
    Run(100);
    EXPECT_EQ(Ids(cooler->GetWaterSprite()), levels[u]);
  }
  // Uses twelve and thirteen are refused and leave the picture as the eleventh left it.
  EXPECT_FALSE(cooler->UseOnce());
  EXPECT_FALSE(cooler->UseOnce());
  Run(100);
  EXPECT_EQ(Ids(cooler->GetWaterSprite()), levels.back());
  // Placed again, it is full with its uses back to 0.
  ResetLevel();
  // Draws other coolers until this one is next in the free list, so that the load below places the
  // same object again. Those drawn stay in use, which is why the last used entry is checked and
  // not the first.
  while (gNubrane.coolers->GetFreeCount() && gNubrane.coolers->GetFree(0) != static_cast<void*>(cooler))
    gNubrane.coolers->Take();
  ASSERT_TRUE(Load(Grid({".C."})));
  ASSERT_EQ(gNubrane.coolers->GetUsed(gNubrane.coolers->GetUsedCount() - 1), static_cast<void*>(cooler));
  EXPECT_TRUE(cooler->IsPresent());
  EXPECT_FALSE(cooler->GetWaterSprite()->IsVisible());
  EXPECT_EQ(cooler->GetUses(), 0);
}

}  // namespace
