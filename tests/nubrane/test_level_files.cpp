// The game's own levels: every record of Nubrane.LVL loads whole, with the
// real hero on its start and its furniture, pickups and first fires, and
// each leaves a screenshot.
#include <cstdio>

#include "furniture.h"
#include "hero.h"
#include "nubrane_fixture.h"
#include "nubrane_level.h"

using namespace nubrane_test;

namespace {

class LevelFileTest : public NubraneTest {};

TEST_F(LevelFileTest, EveryGeneratedLevelLoadsWithItsHeroPiecesAndFires) {
  CHero* hero = MakeHero();
  ASSERT_NE(hero, nullptr);
  SetDifficulty(1);
  const int count = int(scene->GetNumGroupResources(kLevelGroup));
  ASSERT_GE(count, 1);
  for (int i = 0; i < count; i++) {
    SCOPED_TRACE("level " + std::to_string(i + 1));
    ResetLevel();
    ASSERT_TRUE(gNubrane.level->LoadLevel(GameLevelId(i)));
    EXPECT_TRUE(TakeMessages().empty());
    EXPECT_GE(gNubrane.map.width, 1);
    EXPECT_GE(gNubrane.map.height, 1);
    // The hero stands on its start; every cell has a behaviour.
    int heroes = 0;
    for (int c = 0; c < gNubrane.map.width * gNubrane.map.height; c++) {
      ASSERT_NE(GetMapCellAt(c)->tile, nullptr) << c;
      heroes += GetMapCellAt(c)->occupant == static_cast<CTileActor*>(hero);
    }
    EXPECT_EQ(heroes, 1);
    const UINT pieces = InPlay(gNubrane.desks) + InPlay(gNubrane.cabinets) + InPlay(gNubrane.baskets);
    EXPECT_GE(pieces, 1u);
    EXPECT_EQ(gNubrane.burning, std::min(int(pieces), NubraneStartFires(1)));
    StartLevel();
    char name[32];
    std::snprintf(name, sizeof name, "level_%02d", i + 1);
    Shot(name);
  }
}

}  // namespace
