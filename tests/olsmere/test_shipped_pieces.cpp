// The shipped levels' elevators and objects: every level places one for
// each of its tiles (four of a kind at most), and level 2 (an elevator, a
// trap and a fatal drop) is won by its plan, given by the stylus as a
// player gives it: the skill's button, then a tap on the worker.
#include <vt/headless.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "olsmere_controller.h"
#include "piece_fixture.h"

namespace olsmere_piece_test {
namespace {

namespace ol = olsmere_level;

class ShippedTest : public PieceTest {
 protected:
  void SetUp() override {
    PieceTest::SetUp();
    ASSERT_TRUE(Open());  // the game's own pack
    ASSERT_TRUE(RunToPlay());
  }
  // The plan stored with member index of the pack.
  std::vector<ol::PLANSTEP> PlanOf(int index) {
    const UINT id = pScene->GetIndexedResourceID(kLevelGroup, WORD(index));
    const BYTE* map = static_cast<const BYTE*>(pScene->LoadResourcePtr(id));
    if (!map) return {};
    std::vector<ol::PLANSTEP> plan = ol::ReadPlan(map, pScene->GetResourceSize(id));
    pScene->FreeResource(id);
    return plan;
  }
};

TEST_F(ShippedTest, EveryLevelPlacesItsElevatorsAndObjects) {
  ASSERT_EQ(gOlsmere.levelCount, 12);
  for (int n = 1; n <= gOlsmere.levelCount; n++) {
    Restart(n);
    int homes = 0;
    int objects[5] = {};  // G, A, B, C, E as the block keeps them
    CLevelObject* const* slots[5] = {gOlsmere.objectsG, gOlsmere.objectsA, gOlsmere.objectsB, gOlsmere.objectsC,
                                     gOlsmere.objectsE};
    for (int cell = 0; cell < kOlsmereCells; cell++) {
      const int kind = ol::kTileCodes[Level()->GetCode(cell)].kind;
      if (kind == ol::KIND_LIFT_UP || kind == ol::KIND_LIFT_DOWN) {
        // The shipped levels give every home a stop: each is placed there.
        CElevator* e = gOlsmere.elevators[homes++];
        EXPECT_TRUE(e->IsActive()) << "level " << n << ", cell " << cell;
        EXPECT_EQ(e->GetHomeCell(), cell) << "level " << n;
        EXPECT_EQ(e->GetCallCell(nullptr), cell) << "level " << n;
        EXPECT_NE(Flags(cell) & CELL_ELEVATOR_CALL, 0u) << "level " << n;
      }
      const int k = kind == ol::KIND_OBJECT_G   ? 0
                    : kind == ol::KIND_OBJECT_A ? 1
                    : kind == ol::KIND_OBJECT_B ? 2
                    : kind == ol::KIND_OBJECT_C ? 3
                    : kind == ol::KIND_OBJECT_E ? 4
                                                : -1;
      if (k < 0) continue;
      ASSERT_LT(objects[k], kMaxObjectsPerKind) << "level " << n;
      CLevelObject* o = slots[k][objects[k]++];
      EXPECT_TRUE(o->IsActive()) << "level " << n << ", cell " << cell;
      EXPECT_EQ(o->GetCell(), cell) << "level " << n;
      EXPECT_FALSE(o->IsEngaged()) << "level " << n;
      EXPECT_NE(Flags(o->GetCellA() != -1 ? o->GetCellA() : cell) & o->GetBits(), 0u) << "level " << n;
    }
    EXPECT_EQ(Level()->GetElevatorCount(), homes) << "level " << n;
    for (int i = homes; i < kMaxElevators; i++) EXPECT_FALSE(gOlsmere.elevators[i]->IsActive()) << "level " << n;
    for (int k = 0; k < 5; k++)
      for (int i = objects[k]; i < kMaxObjectsPerKind; i++) EXPECT_FALSE(slots[k][i]->IsActive()) << "level " << n;
  }
}

TEST_F(ShippedTest, LevelTwoIsWonByItsPlan) {
  const std::vector<ol::PLANSTEP> plan = PlanOf(1);
  ASSERT_FALSE(plan.empty());
  Restart(2);
  const DWORD start = vt::headless::Now();
  const int workers = Controller()->GetWorkers();
  size_t next = 0;
  int rode = 0;  // most workers seen aboard an elevator at once
  bool won = false;
  RunUntil(
      [&] {
        for (CElevator* e : gOlsmere.elevators)
          if (e->GetCount() > rode) rode = e->GetCount();
        if (next < plan.size() && Controller()->GetSaved() >= plan[next].saved) {
          const ol::PLANSTEP& s = plan[next];
          for (CWorker* w : gOlsmere.workers) {
            if (!w->IsActive() || w->GetMaskX() != s.mx || w->GetMaskY() != s.my) continue;
            // The skill's button, the worker brought into view, a tap on it.
            Controller()->OnToolbarCommand(UINT(1000 + s.skill));
            Look(Where(w));
            const POINT v = View(Where(w));
            const int before = Controller()->GetCount(s.skill);
            Tap(v.x, v.y - 2);
            EXPECT_TRUE(w->GetSkill() == s.skill ? Controller()->GetCount(s.skill) == before - 1
                                                  : w->GetSkill() == SKILL_NONE)
                << "step " << next << " taken";
            next++;
            break;
          }
        }
        won = Controller()->GetSaved() == workers;
        return won || !Scene()->IsPlaying();
      },
      400000, 1);
  EXPECT_TRUE(won) << "saved " << Controller()->GetSaved() << " of " << workers << ", " << next << " of "
                   << plan.size() << " steps given";
  // A step comes due only when a worker reaches its cell: with the elevator
  // at home whenever workers come to it, nobody walks back toward the trap
  // and the level is won before the blocker is needed.
  EXPECT_TRUE(next == plan.size() || (next == 0 && Controller()->GetLost() == 0))
      << next << " of " << plan.size() << " steps given";
  EXPECT_GT(rode, 0) << "the elevator carried workers";
  std::printf("level 2 won by its plan in %lu ms of play (%zu of %zu steps given), workers lost on the way: %d\n",
              (unsigned long)(vt::headless::Now() - start), next, plan.size(), Controller()->GetLost());
  ASSERT_TRUE(RunToStop());
  const std::vector<UINT> sounds = TakeSounds();
  EXPECT_NE(std::find(sounds.begin(), sounds.end(), kSoundLevelWon), sounds.end());
}

}  // namespace
}  // namespace olsmere_piece_test
