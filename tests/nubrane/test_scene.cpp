// The real scene's levels and turns: which map a level plays, what a turn
// sets up, how a level is won and lost, and what happens when the pack has no
// map or a map is refused.
#include "flame.h"
#include "furniture.h"
#include "hero.h"
#include "level_format.h"
#include "nubrane_level.h"
#include "test_scene_fixture.h"

#include <gamekit/level_code.h>

namespace nubrane_scene_test {
namespace {

// Three maps told apart by their widths (6, 7, 8 cells), one desk each.
std::vector<Bytes> ThreeMaps() {
  return {Grid({"#....#", "#.H.D#", "######"}), Grid({"#.....#", "#.H..D#", "#######"}),
          Grid({"#......#", "#.H...D#", "########"})};
}

class LevelChoiceTest : public SceneTest {};

struct LevelCase {
  int level;
  int width;  // of the map it plays
};

class LevelChoiceTable : public SceneTest, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(LevelChoiceTable, LevelNPlaysMapNModuloTheCount) {
  UseLevelPack(ThreeMaps());
  ASSERT_TRUE(Open());
  ASSERT_TRUE(RunToPlay());
  EXPECT_EQ(gNubrane.levelCount, 3);
  CNubranePlayer* p = Current();
  ASSERT_NE(p, nullptr);
  p->SetPropertyValue(p->PLAYERPROP_LEVEL, GetParam().level);
  Controller()->StartLevel();
  EXPECT_EQ(MapWidth(), GetParam().width);
  EXPECT_EQ(InPlay(gNubrane.desks), 1u);
  EXPECT_TRUE(gNubrane.hero->IsAlive());
}

INSTANTIATE_TEST_SUITE_P(Maps, LevelChoiceTable,
                         ::testing::Values(LevelCase{1, 6}, LevelCase{2, 7}, LevelCase{3, 8}, LevelCase{4, 6},
                                           LevelCase{6, 8}, LevelCase{7, 6}),
                         [](const ::testing::TestParamInfo<LevelCase>& i) {
                           return "Level" + std::to_string(i.param.level);
                         });

// A pack the game cannot play is refused when the scene opens: one message
// naming the file and the first level that cannot be used, no retry, and the
// title ends with a non-zero status.
struct BadPackCase {
  const char* name;
  std::vector<Bytes> records;
  int level;  // named by the message
};

class BadPackTable : public SceneTest, public ::testing::WithParamInterface<BadPackCase> {};

Bytes TooBig() {
  // 41 x 40 cells, the bytes of its size all there.
  Bytes big = {41, 0, 40, 0};
  big.resize(4 + 41 * 40 * 6, 0);
  return big;
}

Bytes CutShort() {
  Bytes cut = Grid({"#....#", "#.H.D#", "######"});
  cut.resize(cut.size() - 1);
  return cut;
}

TEST_P(BadPackTable, IsReportedOnceAndEndsTheTitleWithAFailure) {
  UseLevelPack(GetParam().records);
  EXPECT_FALSE(Open());
  const std::vector<std::string> messages = TakeMessages();
  ASSERT_EQ(messages.size(), 1u);
  const std::string& m = messages[0];
  EXPECT_EQ(m.rfind("The level file ", 0), 0u) << m;
  const std::string tail = "Test.LVL cannot be used (level " + std::to_string(GetParam().level) + ").";
  ASSERT_GE(m.size(), tail.size());
  EXPECT_EQ(m.substr(m.size() - tail.size()), tail) << m;
  EXPECT_FALSE(CTitle::IsRunning());
  EXPECT_NE(title->GetExitStatus(), 0);
  EXPECT_EQ(pScene, nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Packs, BadPackTable,
    ::testing::Values(BadPackCase{"Empty", {}, 0}, BadPackCase{"OnlyLevelTooBig", {TooBig()}, 1},
                      BadPackCase{"SecondLevelTooBig", {Grid({"#....#", "#.H.D#", "######"}), TooBig()}, 2},
                      BadPackCase{"ThirdLevelCutShort", {Grid({"#....#", "#.H.D#", "######"}),
                                                         Grid({"#....#", "#.H.D#", "######"}), CutShort()}, 3},
                      BadPackCase{"SizeOnly", {Bytes{6, 0}}, 1}),
    [](const ::testing::TestParamInfo<BadPackCase>& i) { return std::string(i.param.name); });

// A map that passes the pack's check (its size) and that the level reader
// still refuses when its turn starts: the reader's message, then the pack's
// report for that level; nothing is placed and the title ends with a
// non-zero status (no play over an empty field).
TEST_F(LevelChoiceTest, AMapTheLevelReaderRefusesInPlaySaysWhyReportsThePackAndEndsTheTitleWithAFailure) {
  const Bytes good = Grid({"#....#", "#.H.D#", "######"});
  Bytes unknownType = good;
  unknownType[nubrane_level::TileCodesOffset() + 2 * 7] = 100;
  Bytes unknownImage = good;
  unknownImage.back() = 255;  // a floor image past the group
  // A row of water coolers, more than the pool holds.
  Bytes coolers = Grid({std::string(32, '.'), "#.H.D" + std::string(26, '.') + "#", std::string(32, '#')});
  for (int cell = 0; cell < 32; cell++) {
    coolers[nubrane_level::TileCodesOffset() + 2 * size_t(cell)] = uint8_t(TILE_TYPE_COOLER);
    coolers[nubrane_level::TileCodesOffset() + 2 * size_t(cell) + 1] = 0;
  }
  struct Case {
    const char* name;
    Bytes record;
    const char* message;
  };
  const Case cases[] = {
      {"a cell of no type", unknownType, "Unknown tile type"},
      {"a floor image past the group", unknownImage, "Unknown tile image"},
      {"more coolers than the pool", coolers, "Failed to get Water Cooler"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UseLevelPack({good, c.record});
    ASSERT_TRUE(Open());
    ASSERT_TRUE(RunToPlay());
    EXPECT_EQ(InPlay(gNubrane.desks), 1u);
    TakeMessages();
    CNubranePlayer* p = Current();
    p->SetPropertyValue(p->PLAYERPROP_LEVEL, 2);
    Controller()->StartLevel();
    const std::vector<std::string> messages = TakeMessages();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0], c.message);
    const std::string tail = "Test.LVL cannot be used (level 2).";
    EXPECT_EQ(messages[1].rfind("The level file ", 0), 0u) << messages[1];
    ASSERT_GE(messages[1].size(), tail.size());
    EXPECT_EQ(messages[1].substr(messages[1].size() - tail.size()), tail) << messages[1];
    EXPECT_TRUE(NothingPlaced());
    EXPECT_TRUE(RunUntil([] { return !CTitle::IsRunning(); }, 5000));
    EXPECT_NE(title->GetExitStatus(), 0);
    TearDown();
    SetUp();
  }
}

// ---- a turn ----

class TurnTest : public SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    // A hall wider and higher than the view, the hero far from the origin.
    std::vector<std::string> rows(20, std::string(20, '.'));
    rows[15][15] = 'H';
    rows[2][2] = 'D';
    rows[17][3] = 'F';
    UseLevelPack({Grid(rows), Grid({"#.......#", "#.H...D.#", "#########"})});
    ASSERT_TRUE(Open());
    ASSERT_TRUE(RunToPlay());
  }
};

TEST_F(TurnTest, ATurnStartsWithTheViewOnTheHeroAndFullGauges) {
  CHero* hero = gNubrane.hero;
  EXPECT_TRUE(hero->IsAlive());
  EXPECT_EQ(hero->GetCol(), 15);
  EXPECT_EQ(hero->GetRow(), 15);
  EXPECT_EQ(hero->GetFacing(), DIR_DOWN);
  // The view is on the hero's cell, held inside the scroll limits.
  POINT centre;
  CellToWorld(15, 15, &centre);
  gNubrane.level->Clamp(&centre);
  POINT scroll;
  gNubrane.level->GetScrollPos(&scroll);
  EXPECT_EQ(scroll.x, centre.x);
  EXPECT_EQ(scroll.y, centre.y);
  CNubranePlayer* p = Current();
  EXPECT_EQ(p->GetPropertyValue(p->PLAYERPROP_LIVES), 3);
  EXPECT_EQ(p->GetPropertyValue(PLAYERPROP_WATER), 30);
  EXPECT_EQ(p->GetPropertyValue(PLAYERPROP_HEALTH), NubraneHealth(p->GetPropertyValue(p->PLAYERPROP_DIFFICULTY)));
  // Both pieces burn (difficulty 1 lights up to 7).
  EXPECT_EQ(gNubrane.burning, 2);
  EXPECT_TRUE(Controller()->GetLevelElement()->IsEnabled());
  EXPECT_TRUE(Controller()->GetArrowsTimer()->IsRunning());
}

TEST_F(TurnTest, TheLastFireOutWinsAfterHalfASecondWithTheBonusAndTheNextMap) {
  CNubranePlayer* p = Current();
  const int score = p->GetPropertyValue(p->PLAYERPROP_SCORE);
  PutOutEverything();
  EXPECT_TRUE(Controller()->IsLevelOver());
  ASSERT_NE(Controller()->GetEndTimer(), nullptr);
  // A second check makes no second timer.
  CETimer* timer = Controller()->GetEndTimer();
  Controller()->CheckLevelEnd();
  EXPECT_EQ(Controller()->GetEndTimer(), timer);
  Run(450);
  EXPECT_TRUE(Scene()->IsPlaying());
  Run(100);
  EXPECT_FALSE(Scene()->IsPlaying());
  EXPECT_EQ(Controller()->GetEndTimer(), nullptr);
  EXPECT_EQ(p->GetPropertyValue(p->PLAYERPROP_LEVEL), 2);
  // The tally counts the bonus into the score in 8 steps of 125.
  std::vector<int> steps;
  int last = score;
  const DWORD end = vt::headless::Now() + 3000;
  while (int(end - vt::headless::Now()) > 0) {
    Run(10);
    const int now = p->GetPropertyValue(p->PLAYERPROP_SCORE);
    if (now != last) steps.push_back(now - last);
    last = now;
  }
  EXPECT_EQ(steps, std::vector<int>(8, 125));
  EXPECT_EQ(p->GetPropertyValue(p->PLAYERPROP_SCORE), score + 1000);
  EXPECT_EQ(GetLevelCode(2), gNubraneLevelCodes[0]);
  ASSERT_TRUE(RunToPlay());
  EXPECT_EQ(MapWidth(), 9);
  EXPECT_FALSE(Controller()->IsLevelOver());
}

TEST_F(TurnTest, HealthGoneCostsALifeAndPlaysTheSameMapAgain) {
  CNubranePlayer* p = Current();
  const int lives = p->GetPropertyValue(p->PLAYERPROP_LIVES);
  KillHero();
  ASSERT_TRUE(RunUntil([this] { return !Scene()->IsPlaying(); }, 5000));
  EXPECT_EQ(p->GetPropertyValue(p->PLAYERPROP_LIVES), lives - 1);
  EXPECT_EQ(InPlay(gNubrane.flames), 0u);
  ASSERT_TRUE(RunToPlay());
  EXPECT_EQ(p->GetPropertyValue(p->PLAYERPROP_LEVEL), 1);
  EXPECT_EQ(MapWidth(), 20);
  EXPECT_TRUE(gNubrane.hero->IsAlive());
  EXPECT_EQ(p->GetPropertyValue(PLAYERPROP_HEALTH), NubraneHealth(p->GetPropertyValue(p->PLAYERPROP_DIFFICULTY)));
}

TEST_F(TurnTest, TheLastLifeGoneEndsTheGame) {
  CNubranePlayer* p = Current();
  p->SetPropertyValue(p->PLAYERPROP_LIVES, 1);
  KillHero();
  ASSERT_TRUE(RunUntil([this] { return !Scene()->IsPlaying(); }, 5000));
  EXPECT_EQ(p->GetPropertyValue(p->PLAYERPROP_LIVES), 0);
  EXPECT_TRUE(p->IsGameOver());
  Run(10000);
  EXPECT_FALSE(Scene()->IsPlaying());
  // The lost level's map stays as play left it: every flame gone, the
  // furniture in place with its fires silenced (out of sight, no timer).
  EXPECT_EQ(InPlay(gNubrane.flames), 0u);
  ASSERT_EQ(InPlay(gNubrane.desks), 1u);
  ASSERT_EQ(InPlay(gNubrane.cabinets), 1u);
  CFurniture* pieces[] = {static_cast<CDesk*>(gNubrane.desks->GetUsed(0)),
                          static_cast<CFileCabinet*>(gNubrane.cabinets->GetUsed(0))};
  for (CFurniture* f : pieces) {
    EXPECT_TRUE(f->IsVisible());
    EXPECT_FALSE(f->GetFlameSprite()->IsVisible());
    EXPECT_FALSE(f->GetBurnTimer()->IsRunning());
  }
}

}  // namespace
}  // namespace nubrane_scene_test
