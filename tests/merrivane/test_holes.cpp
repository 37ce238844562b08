// The holes: the dig's timeline from the first frame to the brick's return,
// the closing messages of the refill, and a new level stopping them all.
#include <algorithm>

#include "figure_fixture.h"
#include "merrivane_game.h"
#include "merrivane_level.h"

namespace merrivane_figure_test {
namespace {

// How late a frame may come after its time (the scene's passes).
constexpr DWORD kFrame = 20;

class HoleTest : public FigureTest {
 protected:
  void SetUp() override {
    FigureTest::SetUp();
    Play(merrivane_scene_test::Floor());
  }
  CHole* HoleOn(int cell) const {
    for (CHole* h : gWorld.holes)
      if (h->GetCell() == cell) return h;
    return nullptr;
  }
  static bool Shown(CHole* h) { return static_cast<CDrawObj*>(static_cast<CDrawDib*>(h))->IsVisible() != FALSE; }
};

TEST_F(HoleTest, DigOpenRefillAndCloseOnTheClock) {
  const int cell = Cell(1, 14);
  Put(Runner(), Cell(2, 13));
  const DWORD begin = vt::headless::Now();
  Press(ACTOR_CMD_DIG_LEFT);
  CHole* hole = HoleOn(cell);
  ASSERT_NE(hole, nullptr);
  EXPECT_EQ(Flags(cell), DWORD(CELL_DUG)) << "an open hole before the first image";
  EXPECT_EQ(FreeHoles(), 19);
  Listener listener;
  hole->SetAdvise(&listener);
  Put(Runner(), Cell(6, 13));  // out of the way

  Run(10, 1);
  EXPECT_EQ(TakeSounds(), std::vector<UINT>{0x01850007});
  EXPECT_TRUE(vt::headless::SaveShot("merrivane_hole_digging.png"));
  EXPECT_TRUE(Shown(hole)) << "the dig images";
  // Four images of 83 ms, then the brick leaves the picture and the hole
  // sprite hides.
  ASSERT_TRUE(RunUntil([&] { return !Shown(hole); }, 500, 1));
  const DWORD opened = vt::headless::Now() - begin;
  EXPECT_GE(opened, 3u * 83u);
  EXPECT_LE(opened, 4u * 83u + kFrame);
  EXPECT_EQ(Flags(cell), DWORD(CELL_DUG));
  Run(20);
  EXPECT_TRUE(vt::headless::SaveShot("merrivane_hole_open.png"));

  // Six seconds open, quiet.
  Run(6000 - 40, 5);
  EXPECT_EQ(listener.Count(MSG_HOLE_CLOSING), 0);
  EXPECT_TRUE(TakeSounds().empty());
  ASSERT_TRUE(RunUntil([&] { return !Scene()->sounds.empty(); }, 100, 1));
  EXPECT_EQ(TakeSounds(), std::vector<UINT>{0x01850008});
  const DWORD refill = vt::headless::Now();
  // The refill: the closing message on every drawn frame, for 332 ms.
  std::vector<DWORD> heardAt;
  size_t seen = 0;
  RunUntil(
      [&] {
        for (; seen < listener.heard.size(); seen++) heardAt.push_back(vt::headless::Now() - refill);
        return hole->IsFree();
      },
      1000, 1);
  ASSERT_TRUE(hole->IsFree());
  EXPECT_GE(heardAt.size(), 4u) << "one a refill image at least, and the close";
  for (const Listener::Heard& h : listener.heard) {
    EXPECT_EQ(h.msg, MSG_HOLE_CLOSING);
    EXPECT_EQ(h.wParam, cell);
  }
  ASSERT_FALSE(heardAt.empty());
  EXPECT_LE(heardAt.front(), kFrame);
  EXPECT_GE(heardAt.back(), 3u * 83u);
  EXPECT_LE(heardAt.back(), 4u * 83u + kFrame);
  EXPECT_EQ(Flags(cell), DWORD(CELL_BRICK));
  EXPECT_EQ(hole->GetCell(), -1);
  EXPECT_FALSE(Shown(hole));
  EXPECT_EQ(FreeHoles(), 20);
}

TEST_F(HoleTest, ANewLevelStopsEveryHole) {
  Put(Runner(), Cell(2, 13));
  Press(ACTOR_CMD_DIG_LEFT);
  Run(400);
  Put(Runner(), Cell(6, 13));
  Press(ACTOR_CMD_DIG_RIGHT);
  Run(100);
  ASSERT_EQ(FreeHoles(), 18);
  Restart(1);
  EXPECT_EQ(FreeHoles(), 20);
  for (CHole* h : gWorld.holes) {
    EXPECT_EQ(h->GetCell(), -1);
    EXPECT_FALSE(Shown(h));
  }
  EXPECT_EQ(Flags(Cell(1, 14)), DWORD(CELL_BRICK));
  EXPECT_EQ(Flags(Cell(7, 14)), DWORD(CELL_BRICK));
  Run(7000);
  EXPECT_EQ(FreeHoles(), 20) << "nothing comes back";
}

}  // namespace
}  // namespace merrivane_figure_test
