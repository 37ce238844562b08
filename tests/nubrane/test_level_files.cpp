// The game's own levels: every record of Nubrane.LVL loads whole, with the
// real hero on its start and its furniture, pickups and first fires, and
// each leaves a screenshot.
#include <cstdio>

#include "flame.h"
#include "furniture.h"
#include "hero.h"
#include "nubrane_fixture.h"
#include "nubrane_level.h"

using namespace nubrane_test;

namespace {

class LevelFileTest : public NubraneTest {};

TEST_F(LevelFileTest, EveryGeneratedLevelLoadsWithItsHeroPiecesAndFires) {
  CHero* hero = Hero();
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

// No wall cell of the game's levels lets a flame in, nor the hero while
// every piece of furniture burns (a desk's chair side beside it included).
TEST_F(LevelFileTest, NoWallOfAShippedLevelLetsAFlameOrAHeroIn) {
  CHero* hero = Hero();
  CFlame* flame = static_cast<CFlame*>(gNubrane.flames->GetFree(0));  // asks, never placed
  ASSERT_TRUE(hero && flame);
  const int count = int(scene->GetNumGroupResources(kLevelGroup));
  ASSERT_GE(count, 12);
  int walls = 0;
  for (int i = 0; i < count; i++) {
    SCOPED_TRACE("level " + std::to_string(i + 1));
    ResetLevel();
    ASSERT_TRUE(gNubrane.level->LoadLevel(GameLevelId(i)));
    for (CObjectPool* pool : std::initializer_list<CObjectPool*>{gNubrane.desks, gNubrane.cabinets, gNubrane.baskets})
      for (UINT k = 0; k < pool->GetUsedCount(); k++) static_cast<CFurniture*>(pool->GetUsed(k))->SetBurnState(BURN_SMALL);
    const int w = gNubrane.map.width, h = gNubrane.map.height;
    for (int cell = 0; cell < w * h; cell++) {
      const int type = nubrane_level::TileType(gNubrane.level->GetTileCode(cell));
      if (!(type >= TILE_TYPE_WALL_FIRST && type <= TILE_TYPE_WALL_LAST) && type != TILE_TYPE_SOLID) continue;
      walls++;
      CTile* tile = GetMapCellAt(cell)->tile;
      ASSERT_NE(tile, nullptr) << cell;
      const int col = cell % w, row = cell / w;
      for (int d = 0; d < 8; d++) {
        int dc = 0, dr = 0;
        GetDirectionOffset(d, &dc, &dr);
        if (!GetMapCell(col + dc, row + dr)) continue;
        const int from = (row + dr) * w + col + dc;
        EXPECT_FALSE(tile->CanEnter(flame, TILE_QUERY_WALK, cell, from, 0)) << "a flame into (" << col << ", " << row << ")";
        EXPECT_FALSE(tile->CanEnter(hero, TILE_QUERY_WALK, cell, from, 0)) << "the hero into (" << col << ", " << row << ")";
      }
    }
  }
  EXPECT_GT(walls, 0);
  ResetLevel();
}

}  // namespace
