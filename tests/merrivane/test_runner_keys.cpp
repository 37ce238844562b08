// The keys a player holds while the runner cannot move (falling, or hidden
// in a spot) on the real scene, headless: the input control reports a key
// only when it changes, so what is held when the runner can move again is
// what it does. And a spot that opens after the runner went on hides nobody.
#include <vt/headless.h>

#include "enemy_fixture.h"

namespace merrivane_scene_test {
namespace {

class MerrivaneHeldKeyTest : public MerrivaneFigureTest {
 protected:
  // The runner on a brick ledge (columns 0-3 of row 4) at column 2; right
  // of the ledge a drop of nine cells to the floor of row 13.
  bool PlayOnLedge() {
    std::vector<std::string> rows = Rows({{4, "BBBB................"}});
    rows[3][2] = 'R';
    return Play(rows) && RunToRunnerStanding() && Runner()->GetCell() == At(2, 3);
  }
  // The runner on the hide spot at column 9 of row 13.
  bool PlayOnSpot() {
    std::vector<std::string> rows = Rows({{13, ".........S.........."}});
    rows[11][9] = 'R';
    return Play(rows) && RunToRunnerStanding() && Runner()->GetCell() == At(9, 13);
  }
  int Column() const { return Runner()->GetCell() % kBoardCols; }
};

// A key change is a key let go (the one held before) and one pressed.
struct KeyChange {
  UINT up, down;  // 0: none
};

void Apply(const KeyChange& k) {
  if (k.up) vt::headless::KeyUp(k.up);
  if (k.down) vt::headless::KeyDown(k.down);
}

enum class After { Stands, WalksLeft, WalksRight, Crouches };

struct FallCase {
  const char* what;
  std::vector<KeyChange> duringFall;  // 300 ms apart
  After after;
};

// Right walks the runner off the ledge; what the keys say when it lands on
// the floor (column 4) is what it does.
TEST_F(MerrivaneHeldKeyTest, TheKeysHeldAtTheLandingAreCarriedOut) {
  const FallCase cases[] = {
      {"let go during the fall", {{VK_RIGHT, 0}}, After::Stands},
      {"held through the fall", {}, After::WalksRight},
      {"left pressed during the fall and held", {{VK_RIGHT, VK_LEFT}}, After::WalksLeft},
      {"changed twice during the fall", {{VK_RIGHT, VK_LEFT}, {VK_LEFT, VK_DOWN}}, After::Crouches},
  };
  for (const FallCase& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(PlayOnLedge());
    vt::headless::KeyDown(VK_RIGHT);
    ASSERT_TRUE(RunUntil([&] { return Runner()->IsFalling(); }, 2000, 1));
    for (const KeyChange& k : c.duringFall) {
      Run(300, 1);
      ASSERT_TRUE(Runner()->IsFalling());
      Apply(k);
    }
    ASSERT_TRUE(RunUntil([&] { return !Runner()->IsFalling(); }, 5000, 1));
    EXPECT_EQ(Runner()->GetCell(), At(4, 13)) << "landed";
    Run(1500, 1);
    switch (c.after) {
      case After::Stands:
        EXPECT_EQ(Runner()->GetCell(), At(4, 13));
        EXPECT_EQ(Pos(Runner()).x, CellCentre(At(4, 13)).x);
        break;
      case After::WalksLeft: EXPECT_LT(Column(), 3); break;
      case After::WalksRight: EXPECT_GT(Column(), 5); break;
      case After::Crouches:
        EXPECT_EQ(Runner()->GetCell(), At(4, 13));
        EXPECT_TRUE(Runner()->IsCrouching());
        break;
    }
    for (UINT k : {VK_RIGHT, VK_LEFT, VK_DOWN}) vt::headless::KeyUp(k);
    EXPECT_TRUE(Runner()->IsAlive());
  }
}

struct HideCase {
  const char* what;
  bool letGoInside;  // Right pressed inside and let go before the way out
  After after;
};

// Right pressed while the runner is hidden: held as the spot lets it out,
// the runner walks on; let go inside, it stays on the spot.
TEST_F(MerrivaneHeldKeyTest, TheKeyHeldAsTheSpotLetsTheRunnerOutIsCarriedOut) {
  const HideCase cases[] = {
      {"pressed inside and held", false, After::WalksRight},
      {"pressed and let go inside", true, After::Stands},
  };
  for (const HideCase& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(PlayOnSpot());
    vt::headless::KeyPress(VK_UP);
    ASSERT_TRUE(RunUntil([&] { return Runner()->IsHidden(); }, 1000, 1));
    Run(1000, 1);
    vt::headless::KeyDown(VK_RIGHT);
    Run(1000, 1);
    if (c.letGoInside) vt::headless::KeyUp(VK_RIGHT);
    ASSERT_TRUE(Runner()->IsHidden());
    ASSERT_TRUE(RunUntil([&] { return !Runner()->IsHidden(); }, 8000, 1));
    Run(1000, 1);
    if (c.after == After::WalksRight)
      EXPECT_GT(Column(), 10);
    else
      EXPECT_EQ(Runner()->GetCell(), At(9, 13));
    EXPECT_TRUE(Runner()->CDrawObj::IsVisible());
    vt::headless::KeyUp(VK_RIGHT);
  }
}

// Up on the spot's centre, then Right soon after: the spot opens 249 ms
// later with the runner gone on; it opens and closes empty, and the runner
// is neither hidden nor deaf to the keys.
TEST_F(MerrivaneHeldKeyTest, ASpotOpeningAfterTheRunnerWentOnHidesNobody) {
  for (const DWORD after : {DWORD(1), DWORD(20), DWORD(100)}) {
    SCOPED_TRACE(testing::Message() << "right " << after << " ms after up");
    ASSERT_TRUE(PlayOnSpot());
    CHideSpot* spot = Hider(0);
    TakeSounds();
    vt::headless::KeyPress(VK_UP);
    Run(after, 1);
    vt::headless::KeyDown(VK_RIGHT);
    bool hidden = false;
    ASSERT_TRUE(RunUntil(
        [&] {
          hidden = hidden || Runner()->IsHidden();
          return spot->IsFree();
        },
        9000, 1));
    EXPECT_FALSE(hidden);
    EXPECT_FALSE(spot->IsRunnerInside());
    const std::vector<UINT> sounds = TakeSounds();
    EXPECT_EQ(Count(sounds, kSoundHideOpen), 1);
    EXPECT_EQ(Count(sounds, kSoundHideClose), 1);
    EXPECT_EQ(Count(sounds, kSoundHideRefused), 0);
    EXPECT_EQ(Column(), 19) << "walked on to the wall";
    // Left goes back at once.
    vt::headless::KeyUp(VK_RIGHT);
    vt::headless::KeyDown(VK_LEFT);
    Run(500, 1);
    EXPECT_LT(Column(), 19);
    vt::headless::KeyUp(VK_LEFT);
    EXPECT_TRUE(Runner()->IsAlive());
    EXPECT_TRUE(Runner()->CDrawObj::IsVisible());
  }
}

}  // namespace
}  // namespace merrivane_scene_test
