// The hero and the flames inside the real game: stylus taps through the
// scene's input, the automatic spray started by its pickup, the last flame
// dying at a cooler ending the level, and shots of the first generated level
// with flames leaving their fires and lighting other pieces.
#include <gamekit/scroll_view.h>
#include <vt/headless.h>

#include <set>

#include "flame.h"
#include "furniture.h"
#include "hero.h"
#include "level_format.h"
#include "nubrane_level.h"
#include "pickups.h"
#include "test_scene_fixture.h"

namespace nubrane_scene_test {
namespace {

// A level record from rows: '.' floor, 'H' the hero's start, '#' wall,
// 'D' desk, 'C' water cooler, 'A' automatic spray.
Bytes Level(const std::vector<std::string>& rows) {
  const int h = int(rows.size()), w = h ? int(rows[0].size()) : 0;
  std::vector<uint16_t> codes;
  for (const std::string& row : rows) {
    for (char c : row) {
      int type = TILE_TYPE_FLOOR;
      switch (c) {
        case 'H': type = TILE_TYPE_HERO; break;
        case '#': type = TILE_TYPE_WALL_FIRST; break;
        case 'D': type = TILE_TYPE_DESK_FIRST; break;
        case 'C': type = TILE_TYPE_COOLER; break;
        case 'A': type = TILE_TYPE_AUTOSHOOT; break;
        default: break;
      }
      codes.push_back(nubrane_level::MakeTileCode(type, 0));
    }
  }
  const std::vector<uint8_t> floor(size_t(w) * size_t(h) * nubrane_level::kFloorPerCell, 0);
  return nubrane_level::WriteRecord(w, h, codes, floor);
}

CFurniture* Piece(CObjectPool* pool, UINT i) {
  void* p = pool->GetUsed(i);
  if (pool == gNubrane.desks) return static_cast<CDesk*>(p);
  if (pool == gNubrane.cabinets) return static_cast<CFileCabinet*>(p);
  return static_cast<CWasteBasket*>(p);
}

std::vector<CFurniture*> Pieces() {
  std::vector<CFurniture*> out;
  for (CObjectPool* pool : std::initializer_list<CObjectPool*>{gNubrane.desks, gNubrane.cabinets, gNubrane.baskets})
    for (UINT i = 0; i < pool->GetUsedCount(); i++) out.push_back(Piece(pool, i));
  return out;
}

// Put out without a show and without the controller's check.
void Quench(CFurniture* piece) {
  if (!piece->IsBurning()) return;
  piece->SetBurnState(BURN_NONE);
  gNubrane.burning--;
}

class HeroSceneTest : public SceneTest {
 protected:
  // A stylus tap on the screen at a cell's centre.
  void TapCell(int col, int row) {
    POINT p;
    CellToWorld(col, row, &p);
    gNubrane.level->WorldToView(&p);
    vt::headless::Tap(p.x + int(GetSystemMetrics(SM_CXSCREEN)) / 2, p.y + int(GetSystemMetrics(SM_CYSCREEN)) / 2);
    Run(30);
  }

  // A flame on a cell that stays there (its birth script stopped once its
  // first frame shows).
  CFlame* StillFlame(int col, int row) {
    CFlame* f = PlaceFlame(col, row);
    if (!f) return nullptr;
    Run(10);
    f->CAnimObj::Stop();
    return f;
  }

  bool RunUntilStill(DWORD ms = 10000) {
    return RunUntil([] { return !gNubrane.hero->IsBusy(); }, ms);
  }
};

TEST_F(HeroSceneTest, AStylusTapOnABurningDeskReachesTheHeroThroughThePiecesOnIt) {
  UseLevelPack({Level({"#########",  //
                       "#H......#",  //
                       "#.......#",  //
                       "#.......#",  //
                       "#.....D.#",  //
                       "#########"})});
  ASSERT_TRUE(Open());
  ASSERT_TRUE(RunToPlay());
  CHero* hero = gNubrane.hero;
  ASSERT_EQ(InPlay(gNubrane.desks), 1u);
  CFurniture* desk = Piece(gNubrane.desks, 0);
  ASSERT_TRUE(desk->IsBurning()) << "the level lit it";
  TapCell(6, 4);
  EXPECT_EQ(hero->GetTargetObject(), desk->GetPieceDrawObj());
  EXPECT_TRUE(hero->IsBusy()) << "on its way to spray";
  ASSERT_TRUE(RunUntil([&] { return !desk->IsBurning(); }, 20000));
  EXPECT_LT(Current()->GetPropertyValue(PLAYERPROP_WATER), 30);
}

TEST_F(HeroSceneTest, TheAutomaticSprayPickupSendsTheHeroSprayingEveryReachableFlameOnItsWay) {
  UseLevelPack({Level({"#########",  //
                       "#.......#",  //
                       "#.......#",  //
                       "#HA.....#",  //
                       "#.......#",  //
                       "#.......#",  //
                       "#......D#",  //
                       "#########"})});
  ASSERT_TRUE(Open());
  ASSERT_TRUE(RunToPlay());
  CHero* hero = gNubrane.hero;
  ASSERT_TRUE(hero->IsAlive());
  EXPECT_FALSE(hero->IsAutoShoot());
  TakeSounds();
  TapCell(2, 3);
  ASSERT_TRUE(RunUntilStill());
  EXPECT_EQ(hero->GetCol(), 2);
  EXPECT_TRUE(hero->IsAutoShoot()) << "the pickup went through the controller";
  EXPECT_EQ(InPlay(gNubrane.autoShoots), 0u);
  const std::vector<UINT> sounds = TakeSounds();
  EXPECT_NE(std::find(sounds.begin(), sounds.end(), CHero::kPickupSound), sounds.end());

  CFlame* up = StillFlame(4, 1);
  CFlame* diagonal = StillFlame(5, 4);
  ASSERT_TRUE(up && diagonal);
  CNubranePlayer* p = Current();
  const int water = p->GetPropertyValue(PLAYERPROP_WATER);
  TapCell(6, 3);  // inside the view
  ASSERT_TRUE(RunUntil([&] { return !hero->IsBusy() && hero->GetCol() == 6; }, 20000));
  EXPECT_FALSE(up->IsAlive());
  EXPECT_FALSE(diagonal->IsAlive());
  EXPECT_EQ(p->GetPropertyValue(PLAYERPROP_WATER), water - 2);
  EXPECT_EQ(hero->GetRow(), 3);

  // About 30 s after the pickup the scene clears the mark.
  EXPECT_TRUE(RunUntil([&] { return !hero->IsAutoShoot(); }, 40000));
}

TEST_F(HeroSceneTest, TheLastFlameDyingAtACoolerWhileNothingBurnsEndsTheLevel) {
  UseLevelPack({Level({"#########",  //
                       "#H......#",  //
                       "#.......#",  //
                       "#..C....#",  //
                       "#.......#",  //
                       "#......D#",  //
                       "#########"}),
                Level({"#######",  //
                       "#H...D#",  //
                       "#######"})});
  ASSERT_TRUE(Open());
  ASSERT_TRUE(RunToPlay());
  ASSERT_EQ(InPlay(gNubrane.coolers), 1u);
  auto* cooler = static_cast<CWaterCooler*>(gNubrane.coolers->GetUsed(0));
  cooler->OnEnter(gNubrane.hero);  // spilled
  Run(1200);
  CFlame* flame = PlaceFlame(2, 3);
  ASSERT_NE(flame, nullptr);
  flame->SetHeading(DIR_RIGHT);
  for (CFurniture* piece : Pieces()) Quench(piece);
  ASSERT_EQ(gNubrane.burning, 0);
  EXPECT_FALSE(Controller()->IsLevelOver());
  CNubranePlayer* p = Current();
  const int score = p->GetPropertyValue(p->PLAYERPROP_SCORE);
  ASSERT_TRUE(RunUntil([&] { return !flame->IsAlive(); }, 5000));
  EXPECT_EQ(cooler->GetUses(), 1);
  EXPECT_EQ(p->GetPropertyValue(p->PLAYERPROP_SCORE), score) << "no points at a cooler";
  EXPECT_TRUE(Controller()->IsLevelOver());
  EXPECT_TRUE(Scene()->IsPlaying());
  Run(600);
  EXPECT_FALSE(Scene()->IsPlaying()) << "won 500 ms later";
  EXPECT_EQ(p->GetPropertyValue(p->PLAYERPROP_LEVEL), 2);
}

TEST_F(HeroSceneTest, OnTheFirstLevelFlamesLeaveTheirFireAndLightOtherPieces) {
  ASSERT_TRUE(Open());
  ASSERT_TRUE(RunToPlay());
  std::vector<CFurniture*> pieces = Pieces();
  ASSERT_GE(pieces.size(), 2u);
  // One big fire; the rest put out, for the flames to find.
  CFurniture* fire = pieces[0];
  for (CFurniture* piece : pieces) Quench(piece);
  fire->SetBurnState(BURN_BIG);
  gNubrane.burning++;
  CNubranePlayer* p = Current();
  bool flameShot = false;
  std::set<CFurniture*> lit;
  for (DWORD t = 0; t < 120000 && lit.empty(); t += 100) {
    Run(100);
    // The hero stands in the flames' way unharmed for this run.
    p->SetPropertyValue(PLAYERPROP_HEALTH, p->GetPropertyMax(PLAYERPROP_HEALTH));
    if (!flameShot && InPlay(gNubrane.flames) > 0) {
      Run(3500);  // out of the fire's picture, a cell on its way
      EXPECT_TRUE(vt::headless::SaveShot("nubrane_flames_leave_a_fire.png"));
      flameShot = true;
    }
    for (CFurniture* piece : pieces)
      if (piece != fire && piece->IsBurning()) lit.insert(piece);
  }
  EXPECT_TRUE(flameShot) << "the big fire released a flame";
  ASSERT_FALSE(lit.empty()) << "a flame lit another piece";
  Run(1000);
  EXPECT_TRUE(vt::headless::SaveShot("nubrane_flames_light_a_piece.png"));
}

}  // namespace
}  // namespace nubrane_scene_test
