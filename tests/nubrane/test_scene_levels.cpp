// Every level of the game's own level file, at difficulty 0: played by a
// small player that taps the nearest fire or flame and fetches water or
// health when low, and by a hero that stands idle, from each of ten start
// times of the virtual clock (the title opened and every later level started
// 0 to 9 ms after a whole second). Each level's time to the win and to the
// idle hero's death is printed; the player wins every level, each later level
// taking it longer than the one before, and the idle hero loses every level.
#include <cstdio>
#include <cstdlib>

#include "bot_cases.h"
#include "flame.h"
#include "furniture.h"
#include "hero.h"
#include "nubrane_level.h"
#include "pickups.h"
#include "test_scene_fixture.h"

namespace nubrane_scene_test {
namespace {

constexpr DWORD kWinLimit = 20 * 60 * 1000;   // virtual ms a level may take
constexpr DWORD kIdleLimit = 15 * 60 * 1000;

POINT WorldOf(CDrawObj* obj) {
  POINT p = *obj->GetPosition();
  gNubrane.level->ViewToWorld(&p);
  return p;
}

long long Distance2(POINT a, POINT b) {
  const long long dx = a.x - b.x, dy = a.y - b.y;
  return dx * dx + dy * dy;
}

CFurniture* Furniture(CObjectPool* pool, UINT i) {
  void* p = pool->GetUsed(i);
  if (pool == gNubrane.desks) return static_cast<CDesk*>(p);
  if (pool == gNubrane.cabinets) return static_cast<CFileCabinet*>(p);
  return static_cast<CWasteBasket*>(p);
}

// The small player: one decision whenever the hero stands still.
void Decide(CNubranePlayer* p) {
  CHero* hero = gNubrane.hero;
  if (!hero || !hero->IsAlive() || hero->IsBusy()) return;
  const POINT me = WorldOf(static_cast<CDrawObj*>(static_cast<CDrawDib*>(hero)));
  // Low on water or health: the nearest pickup that refills it.
  auto fetch = [&](CObjectPool* pool, auto cast) {
    CDrawObj* best = nullptr;
    long long bestD = 0;
    for (UINT i = 0; pool && i < pool->GetUsedCount(); i++) {
      CDrawObj* d = cast(pool->GetUsed(i));
      const long long dd = Distance2(me, WorldOf(d));
      if (!best || dd < bestD) best = d, bestD = dd;
    }
    if (!best) return false;
    const POINT w = WorldOf(best);
    int col = 0, row = 0;
    WorldToCell(w.x, w.y, &col, &row);
    return hero->WalkTo(col, row) != FALSE;
  };
  if (p->GetPropertyValue(PLAYERPROP_WATER) < 4 &&
      fetch(gNubrane.extinguishers, [](void* o) { return static_cast<CDrawObj*>(static_cast<CExtinguisher*>(o)); }))
    return;
  if (p->GetPropertyValue(PLAYERPROP_HEALTH) < 4 &&
      fetch(gNubrane.medikits, [](void* o) { return static_cast<CDrawObj*>(static_cast<CMedikit*>(o)); }))
    return;
  // Else the nearest fire or flame.
  CDrawObj* target = nullptr;
  long long best = 0;
  auto consider = [&](CDrawObj* d) {
    const long long dd = Distance2(me, WorldOf(d));
    if (!target || dd < best) target = d, best = dd;
  };
  for (CObjectPool* pool : std::initializer_list<CObjectPool*>{gNubrane.desks, gNubrane.cabinets, gNubrane.baskets}) {
    for (UINT i = 0; i < pool->GetUsedCount(); i++) {
      CFurniture* f = Furniture(pool, i);
      if (f->IsBurning()) consider(f->GetPieceDrawObj());
    }
  }
  for (UINT i = 0; i < gNubrane.flames->GetUsedCount(); i++)
    consider(static_cast<CDrawObj*>(static_cast<CDrawDib*>(static_cast<CFlame*>(gNubrane.flames->GetUsed(i)))));
  if (target && !hero->CanSprayAt(target)) hero->Approach(target);
}

class LevelsTest : public SceneTest, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    vt::headless::Advance(Offset());
    ASSERT_TRUE(Open());
    ASSERT_TRUE(RunToPlay());
    ASSERT_GE(gNubrane.levelCount, 10);
  }
  DWORD Offset() const { return DWORD(GetParam()); }
  // Level n (from 1) at difficulty 0, from its start. Levels 1 and 2 play
  // on from the title's fixed seed, as the end-to-end script plays them; every
  // later level starts at the offset after a whole second of the clock and
  // from a seed of its own, so its run does not move with the earlier levels'
  // lengths and a change to one level's grid keeps the start fires of the
  // levels after it.
  void StartAt(int n) {
    if (n > 2) {
      Run((1000 - vt::headless::Now() % 1000) % 1000 + Offset());
      std::srand(100 + unsigned(n));
    }
    CNubranePlayer* p = Current();
    p->SetDifficulty(0);
    p->SetPropertyValue(p->PLAYERPROP_LEVEL, n);
    p->OnActivate(TRUE);
    Controller()->StartLevel();
    Controller()->StartPlay();
  }
};

TEST_P(LevelsTest, EveryLevelIsWonByASmallPlayerAndLostByAnIdleHero) {
  std::printf("the title opened %u ms after the clock's start\n", unsigned(Offset()));
  std::vector<DWORD> times;
  int wins = 0, idleLosses = 0;
  for (int n = 1; n <= gNubrane.levelCount; n++) {
    StartAt(n);
    CNubranePlayer* p = Current();
    const DWORD t0 = vt::headless::Now();
    bool won = false;
    while (vt::headless::Now() - t0 < kWinLimit) {
      p->SetPropertyValue(p->PLAYERPROP_LIVES, 5);
      if (Controller()->IsLevelOver()) {
        won = true;
        break;
      }
      if (!gNubrane.hero->IsAlive()) break;
      Decide(p);
      Run(100, 20);
      vt::headless::ClearTrace();
      TakeSounds();
    }
    wins += won;
    times.push_back(vt::headless::Now() - t0);
    std::printf("level %2d %s in %6.1f s\n", n, won ? "won" : gNubrane.hero->IsAlive() ? "not won" : "lost by the player",
                (vt::headless::Now() - t0) / 1000.0);
    // Back to the same level: the hero stands idle until it dies.
    Run(1000);
    if (!Scene()->IsPlaying()) {
      ASSERT_TRUE(RunToPlay());
    }
    StartAt(n);
    const DWORD t1 = vt::headless::Now();
    while (gNubrane.hero->IsAlive() && vt::headless::Now() - t1 < kIdleLimit) {
      Run(1000, 20);
      vt::headless::ClearTrace();
      TakeSounds();
    }
    idleLosses += !gNubrane.hero->IsAlive();
    std::printf("level %2d idle hero %s after %6.1f s\n", n, gNubrane.hero->IsAlive() ? "still alive" : "dead",
                (vt::headless::Now() - t1) / 1000.0);
    Run(2000);
    ASSERT_TRUE(RunToPlay());
  }
  // The run is deterministic: the virtual clock and the seeds above fix it.
  // The expectations hold by the levels' make, not by a lucky draw: from
  // level 3 on a level has four pieces of furniture, as many as burn at the
  // start at difficulty 0, one at the far end of each of four wings, so every
  // draw sets the same four burning and a level's length comes from the walk
  // through its wings, which grows from level to level. The idle hero stands
  // in the hall where the wings' doors open, in the way of the flames that
  // leave them.
  EXPECT_EQ(wins, gNubrane.levelCount);
  EXPECT_EQ(idleLosses, gNubrane.levelCount);
  // The winning times grow with the level number.
  for (size_t i = 1; i < times.size(); i++)
    EXPECT_GT(times[i], times[i - 1]) << "level " << i + 1 << " is won in " << times[i] << " ms, level " << i
                                      << " in " << times[i - 1] << " ms";
}

INSTANTIATE_TEST_SUITE_P(StartOffsets, LevelsTest, ::testing::Range(0, vttest::kBotStartOffsets),
                         [](const ::testing::TestParamInfo<int>& i) { return "From" + std::to_string(i.param) + "ms"; });

}  // namespace
}  // namespace nubrane_scene_test
