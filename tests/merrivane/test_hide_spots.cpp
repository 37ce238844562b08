// The hide spots on the real scene, headless: hiding (the open and close
// scripts, out after 7 s, free after about 15 s), refusals, when hiding is
// not possible, and a runner that dies hidden.
#include <vt/headless.h>

#include "board_fixture.h"
#include "enemy_fixture.h"

namespace merrivane_scene_test {
namespace {

class MerrivaneHideSpotTest : public MerrivaneFigureTest {
 protected:
  // The runner falls onto the hide spot ('S' or 'Z') at column 9 of row 13.
  bool PlayOnSpot(char kind) {
    std::vector<std::string> rows = Rows({{13, "........." + std::string(1, kind) + ".........."}});
    rows[11][9] = 'R';
    return Play(rows) && RunToRunnerStanding() && Runner()->GetCell() == At(9, 13);
  }
};

// Random(0, 100) draws one of 101 values: a refusing spot turns the runner
// away (0x0185000B) when the draw is below 33 (from both sides of the
// bound), a plain one never.
TEST_F(MerrivaneHideSpotTest, ARefusingSpotRefusesBelow33Of101Draws) {
  struct Case {
    char kind;
    int draw;
    bool refused;
  } const cases[] = {{'Z', 0, true}, {'Z', 32, true}, {'Z', 33, false}, {'Z', 100, false}, {'S', 0, false}, {'S', 32, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.kind << " draw " << c.draw);
    ASSERT_TRUE(PlayOnSpot(c.kind));
    CHideSpot* spot = Hider(0);
    EXPECT_EQ(spot->IsRefusing(), c.kind == 'Z');
    TakeSounds();
    SeedDrawOf(101, c.draw);
    spot->Toggle();
    EXPECT_EQ(Count(TakeSounds(), kSoundHideRefused), c.refused ? 1 : 0);
    EXPECT_EQ(spot->IsRunnerInside() != FALSE, !c.refused);
    EXPECT_EQ(Runner()->IsHidden() != FALSE, !c.refused);
  }
}

// Pressing up on a refusing spot until it refuses: the runner stays out, the
// refusal's sound plays and the spot is busy for its close script, about 7 s.
// The draws are chosen so that it refuses within the level's time: each hide
// it lets through takes 15 s.
TEST_F(MerrivaneHideSpotTest, ARefusedRunnerStaysOutAndTheSpotIsBusySevenSeconds) {
  ASSERT_TRUE(PlayOnSpot('Z'));
  SeedDraws(4, 101, CHideSpot::kRefuseBelow, true);
  CHideSpot* spot = Hider(0);
  bool refused = false;
  for (int tries = 0; tries < 20 && !refused; tries++) {
    ASSERT_TRUE(Board()->CanHide(At(9, 13)));
    TakeSounds();
    Runner()->InputStep(ACTOR_CMD_UP, 0, 0);
    EXPECT_FALSE(spot->IsFree());
    Run(300, 1);
    refused = !Runner()->IsHidden();
    if (!refused) {
      ASSERT_TRUE(RunUntil([&] { return spot->IsFree(); }, 16000, 1));
      continue;
    }
    const DWORD toggled = GetTickCount();
    EXPECT_EQ(Count(TakeSounds(), kSoundHideRefused), 1);
    ASSERT_TRUE(RunUntil([&] { return spot->IsFree(); }, 8000, 1));
    EXPECT_NEAR(double(GetTickCount() - toggled), 1000.0 + 249.0 + 6000.0, 60.0);
    EXPECT_FALSE(Runner()->IsHidden());
    EXPECT_TRUE(Runner()->IsAlive());
  }
  EXPECT_TRUE(refused);
}

// A whole hide: the open script (0x01850003) and the runner hidden, the close
// script (0x01850004); 7 s later the second open lets it out; the spot is
// free again after about 15 s.
TEST_F(MerrivaneHideSpotTest, AFullHideLetsTheRunnerOutAfterSevenSecondsAndFreesTheSpot) {
  ASSERT_TRUE(PlayOnSpot('S'));
  CHideSpot* spot = Hider(0);
  TakeSounds();
  const DWORD pressed = GetTickCount();
  Runner()->InputStep(ACTOR_CMD_UP, 0, 0);
  Runner()->InputStep(ACTOR_CMD_STOP, 0, 0);
  EXPECT_FALSE(spot->IsFree());
  ASSERT_TRUE(RunUntil([&] { return Runner()->IsHidden(); }, 1000, 1));
  const DWORD in = GetTickCount();
  EXPECT_NEAR(double(in - pressed), 249.0, 30.0);
  EXPECT_EQ(Count(TakeSounds(), kSoundHideOpen), 1);
  EXPECT_EQ(Runner()->GetAnimation(), int(ActorAnim::Hide));
  Run(1500, 1);
  EXPECT_EQ(Count(TakeSounds(), kSoundHideClose), 1);
  EXPECT_FALSE(Board()->CanHide(At(9, 13)));
  ASSERT_TRUE(RunUntil([&] { return !Runner()->IsHidden(); }, 8000, 1));
  EXPECT_NEAR(double(GetTickCount() - in), 7500.0, 60.0);
  EXPECT_EQ(Runner()->GetAnimation(), int(ActorAnim::Unhide));
  EXPECT_EQ(Pos(Runner()).x, CellCentre(At(9, 13)).x);
  EXPECT_EQ(Count(TakeSounds(), kSoundHideOpen), 1);
  ASSERT_TRUE(RunUntil([&] { return spot->IsFree(); }, 9000, 1));
  EXPECT_NEAR(double(GetTickCount() - pressed), 15000.0, 100.0);
  EXPECT_TRUE(Runner()->IsAlive());
}

// Coming out the runner is drawn from the first picture on and walks on
// when an arrow is pressed at once, with or without one pressed inside and
// held through the hide: the walk that replaces the coming out must not
// leave it unseen, its cell never updated and stuck short of the next one.
TEST_F(MerrivaneHideSpotTest, OutOfTheSpotTheRunnerIsSeenAndWalksOn) {
  for (const UINT heldKey : {UINT(0), UINT(VK_LEFT), UINT(VK_RIGHT)}) {
    SCOPED_TRACE(heldKey == 0 ? "no key held" : heldKey == VK_LEFT ? "left held" : "right held");
    ASSERT_TRUE(PlayOnSpot('S'));
    vt::headless::KeyPress(VK_UP);
    ASSERT_TRUE(RunUntil([&] { return Runner()->IsHidden(); }, 1000, 1));
    if (heldKey) vt::headless::KeyDown(heldKey);
    Run(600, 1);
    EXPECT_FALSE(Runner()->CDrawObj::IsVisible()) << "unseen inside";
    ASSERT_TRUE(RunUntil([&] { return !Runner()->IsHidden(); }, 8000, 1));
    // Right pressed as it comes out (the held key let go first).
    if (heldKey) vt::headless::KeyUp(heldKey);
    vt::headless::KeyDown(VK_RIGHT);
    Run(100, 1);
    EXPECT_TRUE(Runner()->CDrawObj::IsVisible()) << "seen as it comes out";
    EXPECT_TRUE(RunUntil([&] { return Runner()->GetCell() == At(11, 13); }, 2000, 1))
        << "stuck in column " << Runner()->GetCell() % kBoardCols;
    vt::headless::KeyUp(VK_RIGHT);
    EXPECT_TRUE(Runner()->CDrawObj::IsVisible());
  }
}

// The runner dies hidden (the level's time out, or given up) shortly before
// the spot would let it out: its death is shown to the end and the level is
// lost.
TEST_F(MerrivaneHideSpotTest, ARunnerDyingHiddenLosesTheLevel) {
  for (const bool giveUp : {false, true}) {
    SCOPED_TRACE(giveUp ? "given up" : "time out");
    ASSERT_TRUE(PlayOnSpot('S'));
    const int lives = Lives();
    Runner()->InputStep(ACTOR_CMD_UP, 0, 0);
    ASSERT_TRUE(RunUntil([&] { return Runner()->IsHidden(); }, 1000, 1));
    Run(6200, 5);
    if (giveUp)
      Confirm(AskGiveUp());
    else
      Scene()->OnCommand(CMD_LEVEL_TIMEOUT, 0);
    ASSERT_FALSE(Runner()->IsAlive());
    bool unhidden = false;
    EXPECT_TRUE(RunUntil(
        [&] {
          unhidden = unhidden || Runner()->GetAnimation() == int(ActorAnim::Unhide);
          return !Scene()->IsPlaying();
        },
        5000, 1));
    EXPECT_FALSE(unhidden);
    EXPECT_EQ(Lives(), lives - 1);
  }
}

}  // namespace
}  // namespace merrivane_scene_test

namespace merrivane_test {
namespace {

class HideSpotBoardTest : public BoardTest {};

// On tiles of 32 pixels: 7 pixels beside the spot's centre the runner may
// hide, 8 or more not; a busy spot or a cell without one never.
TEST_F(HideSpotBoardTest, OnTilesOf32PixelsHidingEndsEightPixelsBesideTheCentre) {
  std::vector<std::string> rows(15, std::string(20, '.'));
  rows[13] = "..R......h.r........";
  rows[14] = std::string(20, '=');
  ASSERT_TRUE(Load(Map(rows), SpotsAt({0}), nullptr, WriteSquareTiles(32), kTileImages));
  ASSERT_EQ(gWorld.tileWidth, 32);
  const int spot = 13 * 20 + 9;
  ASSERT_EQ(Board()->FindHideSpot(spot), 0);
  ASSERT_EQ(Board()->FindHideSpot(13 * 20 + 11), 1);
  EXPECT_TRUE(gWorld.hideSpots[1]->IsRefusing());
  struct {
    int dx, dy;
    bool hides;
  } const cases[] = {{0, 0, true}, {7, 0, true}, {-7, 7, true}, {8, 0, false}, {-8, 0, false}, {0, 8, false}, {0, -8, false}};
  const POINT centre = CellCentre(spot);
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dx << ", " << c.dy);
    POINT at{centre.x + c.dx, centre.y + c.dy};
    Board()->WorldToView(&at);
    gWorld.runner->CDrawObj::SetPosition(at.x, at.y, 0);
    EXPECT_EQ(Board()->CanHide(spot) != FALSE, c.hides);
  }
  EXPECT_FALSE(Board()->CanHide(spot + 1));
  POINT at = centre;
  Board()->WorldToView(&at);
  gWorld.runner->CDrawObj::SetPosition(at.x, at.y, 0);
  ASSERT_TRUE(Board()->EnterHideSpot(spot));
  EXPECT_FALSE(gWorld.hideSpots[0]->IsFree());
  EXPECT_FALSE(Board()->CanHide(spot));
}

}  // namespace
}  // namespace merrivane_test
